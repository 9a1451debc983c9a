// The maker's server address: one setting for both endpoints, from the shipped file or the launcher, and
// none by default.
#include <gtest/gtest.h>

#include "kit/bridge/AdsManager.h"
#include "kit/spread/SpreadManager.h"
#include "kit/utils/ServerAddress.h"

namespace {
using Tamber::Utils::ServerAddress;

struct ServerAddressTest : testing::Test {
    void TearDown() override { ServerAddress::Override(""); }
};

TEST_F(ServerAddressTest, BothEndpointsFollowTheOneSettingAndTheShippedOneNamesNone) {
    // The shipped config/server.json names no server: no endpoint, so nothing is asked.
    EXPECT_EQ(ServerAddress::Get(), "");
    EXPECT_FALSE(ServerAddress::Configured());
    Tamber::Bridge::AdsManager ads;
    EXPECT_EQ(ads.UpdateUrl(), "");
    EXPECT_EQ(ServerAddress::Url("spread/update.php"), "");

    ServerAddress::Override("http://127.0.0.1:8080/");
    EXPECT_TRUE(ServerAddress::Configured());
    EXPECT_EQ(ServerAddress::Url("/spread/update.php"), "http://127.0.0.1:8080/spread/update.php");
    EXPECT_EQ(ads.UpdateUrl(), "http://127.0.0.1:8080/ads/update.php");

    // An address set on the manager in a scene still wins over the shared setting.
    ads.updateHostUrl = "https://other.example.org/update";
    EXPECT_EQ(ads.UpdateUrl(), "https://other.example.org/update");

    ServerAddress::Override("");
    EXPECT_EQ(ServerAddress::Get(), "");
}

TEST_F(ServerAddressTest, OnlyAnHttpOrHttpsAddressWithAHostIsAServer) {
    for (const char* good : {"http://127.0.0.1:8080", "https://games.example.org/chainshot/"}) {
        EXPECT_EQ(ServerAddress::Problem(good), std::nullopt) << good;
    }
    for (const char* bad : {"", "127.0.0.1:8080", "ftp://host", "http://", "https:///path", "http://:80",
                            "http://host/a b", "http://host/?q=1", "file:///etc/passwd", "HTTP://host"}) {
        EXPECT_NE(ServerAddress::Problem(bad), std::nullopt) << bad;
    }
}

}  // namespace
