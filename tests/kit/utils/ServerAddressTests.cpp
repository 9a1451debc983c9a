// The maker's server address: one setting for both endpoints, from the shipped file or the launcher.
#include <gtest/gtest.h>

#include "kit/bridge/AdsManager.h"
#include "kit/spread/SpreadManager.h"
#include "kit/utils/ServerAddress.h"

namespace {
using Tamber::Utils::ServerAddress;

struct ServerAddressTest : testing::Test {
    void TearDown() override { ServerAddress::Override(""); }
};

TEST_F(ServerAddressTest, BothEndpointsFollowTheOneSetting) {
    EXPECT_EQ(ServerAddress::Get(), "https://chainshot.example.com");  // shipped config/server.json
    Tamber::Bridge::AdsManager ads;
    EXPECT_EQ(ads.UpdateUrl(), "https://chainshot.example.com/ads/update.php");

    ServerAddress::Override("http://127.0.0.1:8080/");
    EXPECT_EQ(ServerAddress::Url("/spread/update.php"), "http://127.0.0.1:8080/spread/update.php");
    EXPECT_EQ(ads.UpdateUrl(), "http://127.0.0.1:8080/ads/update.php");

    // An address set on the manager in a scene still wins over the shared setting.
    ads.updateHostUrl = "https://other.example.org/update";
    EXPECT_EQ(ads.UpdateUrl(), "https://other.example.org/update");

    ServerAddress::Override("");
    EXPECT_EQ(ServerAddress::Get(), "https://chainshot.example.com");
}

}  // namespace
