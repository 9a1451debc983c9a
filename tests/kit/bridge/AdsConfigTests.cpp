// The ads configuration: its JSON records, the shipped text, and the start-up path against real local
// servers (local copy, update check, cache, "initAds" in every outcome).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/reflect/Registry.h"
#include "kit/utils/ServerAddress.h"
#include "tests/kit/bridge/AdsTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace kittest {
namespace {

using Tamber::Bridge::AdsConfig;
using Tamber::Bridge::AdsManager;

// Follows an ads configuration from JSON text to the text recorded for "initAds". The first tests
// parse records and look up registrations with no network involved. The fixture tests point a
// manager at a local server, call Initialize and run frames until "initAds" is recorded, then
// compare three places: the manager's adsConfig, the settings store and the recorded call. The
// store and the call log outlive a single manager, so loops that start several managers have to
// reset what the next start would read.
std::string VersionConfig(int version, std::string key = "fresh") {
    return R"({"version":)" + std::to_string(version) + R"(,"adsDatas":[{"key":")" + key +
           R"(","bannerAds":{"weight":5,"adsIds":["x"]}}]})";
}

// Puts the JSON between plain quotes with no escaping, because DescribeCall writes string
// arguments that way. The text {"version":0} becomes initAds("{"version":0}"), and the comparisons
// need that exact form.
std::string InitAdsWith(const std::string& json) {
    return "initAds(\"" + json + "\")";
}

// The input has an unknown member, puts "version" last and lists "adsIds" before "weight". The
// output drops the unknown member, fills in the absent ones with 0, "" or [] and uses its own
// order, so the expected text changes whenever a field is added or moved.
TEST(AdsConfigRecord, ReadsForgivinglyAndWritesEveryFieldInDeclaredOrder) {
    const auto config = engine::FromJson<AdsConfig>(
        R"({"extra":1,"adsDatas":[{"key":"admob","interstitialAds":{"adsIds":["i"],"weight":7}}],"version":4})");
    ASSERT_TRUE(config) << config.error;
    EXPECT_EQ(config->version, 4);
    ASSERT_EQ(config->adsDatas.size(), 1u);
    EXPECT_EQ(config->adsDatas[0].interstitialAds.weight, 7);
    EXPECT_EQ(config->adsDatas[0].bannerAds.weight, 0);
    EXPECT_TRUE(config->adsDatas[0].bannerAds.adsIds.empty());
    EXPECT_EQ(engine::ToJson(*config),
              R"({"version":4,"adsDatas":[{"key":"admob","appid":"",)"
              R"("bannerAds":{"weight":0,"adsIds":[]},"interstitialAds":{"weight":7,"adsIds":["i"]},)"
              R"("rewardedVideoAds":{"weight":0,"adsIds":[]},"nativeAds":{"weight":0,"adsIds":[]}}]})");
    EXPECT_EQ(engine::ToJson(AdsConfig{}), R"({"version":0,"adsDatas":[]})");
}

// Weights are summed per kind of ad over all networks, and the sum has to fit an int. Two of
// 2000000000 make 4000000000 and are refused, while 2147483000 + 647 = 2147483647 is exactly the
// limit and passes.
TEST(AdsConfigRecord, WeightsThatCannotBeAddedUpAreRefusedNamingTheField) {
    // Pairs an input with a fragment its error must contain. The fragment is a path from the outer
    // field inwards, with [0] for the array position, so a bad value can be found in a long
    // configuration.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"adsDatas":[{"key":"a","nativeAds":{"weight":2000000000}},)"
         R"({"key":"b","nativeAds":{"weight":2000000000}}]})",
         "\"adsDatas\": the \"nativeAds\" weights add up to 4000000000"},
        {R"({"adsDatas":[{"key":"a","bannerAds":{"weight":-1}}]})",
         "\"adsDatas\": [0]: \"bannerAds\": \"weight\": must be 0 or more"},
        {R"({"adsDatas":[{"key":"a","bannerAds":{"weight":1e12}}]})",
         "\"adsDatas\": [0]: \"bannerAds\": \"weight\""},
        {R"({"version":"4"})", "\"version\""},
    };
    for (const auto& [text, named] : cases) {
        const auto config = engine::FromJson<AdsConfig>(text);
        ASSERT_FALSE(config) << text;
        // Looks for the fragment anywhere in the error, which leaves the wording around it free to
        // change.
        EXPECT_NE(config.error.find(named), std::string::npos) << config.error;
    }
    // Up to the integer limit in all is still a configuration.
    EXPECT_TRUE(engine::FromJson<AdsConfig>(R"({"adsDatas":[{"bannerAds":{"weight":2147483000}},)"
                                            R"({"bannerAds":{"weight":647}}]})"));
}

TEST(AdsConfigRecord, TheShippedConfigurationParsesWithWeightedNetworks) {
    const auto text = engine::Assets::ReadText("config/ads_config.json");
    ASSERT_TRUE(text);
    const auto config = engine::FromJson<AdsConfig>(*text);
    ASSERT_TRUE(config) << config.error;
    EXPECT_GE(config->version, 1);
    ASSERT_GE(config->adsDatas.size(), 2u);
    int bannerWeight = 0;
    for (const auto& network : config->adsDatas) {
        EXPECT_FALSE(network.key.empty());
        // A network without banner ids cannot be chosen for a banner, so its weight is left out. A
        // total of 0 would mean that the shipped file can show no banner at all.
        if (!network.bannerAds.adsIds.empty()) bannerWeight += network.bannerAds.weight;
    }
    EXPECT_GT(bannerWeight, 0);
}

TEST(AdsManagerSetup, IsRegisteredWithItsSceneFieldsAndADefaultEndpoint) {
    const engine::TypeInfo* type = engine::Registry::Find("Tamber.Bridge.AdsManager");
    ASSERT_NE(type, nullptr);
    // The fields are looked up by text, so a field left out of the registration shows up here and
    // not as a compile error.
    for (const char* field : {"configFile", "updateHostUrl", "appid", "channel"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    // These methods are found by name when the Android side sends a message, so the registered
    // spelling is part of the contract with it.
    for (const char* method : {"OnInterstitialAdClicked", "OnAdsDismissed", "OnRewardedVideoAdDismissed"})
        EXPECT_NE(type->FindMethod(method), nullptr) << method;
    AdsManager fresh;
    EXPECT_TRUE(fresh.updateHostUrl.empty());
    // An empty updateHostUrl selects the default address; the field itself stays empty.
    EXPECT_EQ(fresh.UpdateUrl(), Tamber::Utils::ServerAddress::Url("ads/update.php"));
    EXPECT_TRUE(fresh.appid.empty());
    EXPECT_TRUE(fresh.channel.empty());
    EXPECT_FALSE(fresh.adsConfig.has_value());
}

// The ads tests with a local server whose update address answers what each test sets.
class AdsUpdateTest : public AdsTest {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against a server that is not there.
    void SetUp() override { ASSERT_TRUE(server.running()) << "the local HTTP server did not start"; }
    // From now on the update address answers `status` and `body`; returns the address.
    std::string ServeUpdate(int status, const std::string& body) {
        server.Set("/ads/update.php", status, body);
        return server.Url("/ads/update.php");
    }

    testsupport::HttpTestServer server;
};

TEST_F(AdsUpdateTest, TheQueryNamesTheAppThePlatformAndAChannelWhenSet) {
    struct Case {
        std::string appid, channel, requestLine;
    };
    // An empty appid still goes out as "appid=", whereas an empty channel removes its parameter
    // altogether.
    const std::vector<Case> cases = {
        {"chainshot", "", "GET /ads/update.php?appid=chainshot&platform=android HTTP/1.1"},
        {"", "", "GET /ads/update.php?appid=&platform=android HTTP/1.1"},
        {"chainshot", "google",
         "GET /ads/update.php?appid=chainshot&platform=android&channel=google HTTP/1.1"},
    };
    AddWebHelper();
    AdsManager& ads = AddAdsManager(ServeUpdate(200, VersionConfig(1)));
    for (const Case& c : cases) {
        ads.appid = c.appid;
        ads.channel = c.channel;
        // Counts calls instead of setting a flag, so that a callback run twice before the wait
        // ends would be noticed.
        int done = 0;
        ads.CheckUpdateConfig([&] { ++done; });
        RunUntil([&] { return done > 0; });
        EXPECT_EQ(done, 1);
        ASSERT_FALSE(server.RequestLines().empty());
        // The request list keeps growing over the cases, so the last entry is the one that belongs
        // to this case.
        EXPECT_EQ(server.RequestLines().back(), c.requestLine);
    }
}

TEST_F(AdsUpdateTest, OnlyAStrictlyNewerDownloadIsStoredUsedAndSent) {
    struct Case {
        const char* name;
        int version;
        bool taken;
    };
    // Parsed and written again because the manager sends the record's own JSON, which need not
    // match the spacing or the set of fields in the source text.
    const std::string shipped = engine::ToJson(*engine::FromJson<AdsConfig>(kShippedConfig));
    for (const Case c : {Case{"newer", 4, true}, Case{"equal", 3, false}, Case{"lower", 2, false}}) {
        SCOPED_TRACE(c.name);
        // Without this, the version 4 stored by the "newer" case would be the local configuration
        // of the "equal" case, and the comparison would no longer be against version 3.
        settings->DeleteAll();
        // An "initAds" left from the case before would end the wait below before this case's
        // download had arrived.
        android->calls.clear();
        // Spacing and an unknown key: the store keeps the text as received, the Android side gets the record.
        const std::string body = "{ \"version\": " + std::to_string(c.version) +
                                 ", \"note\": \"x\", \"adsDatas\": [ {\"key\": \"fresh\"} ] }";
        AddWebHelper();
        AdsManager& ads = AddAdsManager(ServeUpdate(200, body));
        ads.Initialize();
        RunUntil([&] { return !android->Named("initAds").empty(); });
        ASSERT_EQ(android->Named("initAds").size(), 1u);
        if (c.taken) {
            EXPECT_EQ(ads.adsConfig->version, c.version);
            EXPECT_EQ(Stored(), body);
            EXPECT_EQ(
                android->Named("initAds")[0],
                InitAdsWith(
                    R"({"version":4,"adsDatas":[{"key":"fresh","appid":"",)"
                    R"("bannerAds":{"weight":0,"adsIds":[]},"interstitialAds":{"weight":0,"adsIds":[]},)"
                    R"("rewardedVideoAds":{"weight":0,"adsIds":[]},"nativeAds":{"weight":0,"adsIds":[]}}]})"));
        } else {
            EXPECT_EQ(ads.adsConfig->version, 3);
            EXPECT_FALSE(settings->HasKey(AdsManager::PLAYER_PREF_ADS_CONFIG_KEY));
            EXPECT_EQ(android->Named("initAds")[0], InitAdsWith(shipped));
        }
        // Walks a copy of the root list, so a change to the list while objects are being destroyed
        // cannot upset the loop.
        for (engine::GameObject* root : std::vector<engine::GameObject*>(world.roots()))
            engine::Destroy(*root);
        // Gives the engine a frame to deal with the destroyed objects before the next case adds
        // its own manager.
        world.Frame(1 / 60.0f);
    }
}

TEST_F(AdsUpdateTest, EveryFailedUpdateKeepsTheLocalConfigurationAndStillSendsIt) {
    const std::string shipped = engine::ToJson(*engine::FromJson<AdsConfig>(kShippedConfig));
    // The defaults let a case name just the limit it is about: 0.3 s for the time-out, 1000 bytes
    // for the cap.
    struct Case {
        const char* name;
        std::string url;
        float timeout = engine::WebModule::kDefaultTimeoutSeconds;
        size_t maxBody = engine::WebModule::kDefaultMaxBodyBytes;
    };
    const std::vector<Case> cases = {
        {"an HTTP error page", server.Url("/missing")},
        {"an HTTP error whose body is a newer configuration", ServeUpdate(500, VersionConfig(9))},
        {"a body that is not JSON", server.Url("/hello")},
        {"an empty body", server.Url("/big/0")},
        {"connection refused", "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/ads"},
        {"a time-out", server.Url("/hang"), 0.3f},
        {"a body over the cap", server.Url("/big/5000"), engine::WebModule::kDefaultTimeoutSeconds, 1000},
        {"a newer configuration whose weights overflow when added up",
         ServeUpdate(200, R"({"version":9,"adsDatas":[)"
                          R"({"key":"a","bannerAds":{"weight":2000000000,"adsIds":["x"]}},)"
                          R"({"key":"b","bannerAds":{"weight":2000000000,"adsIds":["y"]}}]})")},
        {"a newer configuration with a weight of the wrong kind",
         ServeUpdate(200, R"({"version":9,"adsDatas":[{"key":"a","bannerAds":{"weight":"5"}}]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android->calls.clear();
        // Both limits are set globally and outlast a case, so they are set again on each pass;
        // otherwise the 0.3 s time-out would also apply to the cases after it. The last cases use
        // the defaults, which is what remains afterwards.
        engine::WebModule::SetTimeoutSeconds(c.timeout);
        engine::WebModule::SetMaxBodyBytes(c.maxBody);
        engine::LogCapture log;
        AddWebHelper();
        AdsManager& ads = AddAdsManager(c.url);
        ads.Initialize();
        RunUntil([&] { return !android->Named("initAds").empty(); });
        ASSERT_EQ(android->Named("initAds").size(), 1u);
        EXPECT_EQ(android->Named("initAds")[0], InitAdsWith(shipped));
        EXPECT_EQ(ads.adsConfig->version, 3);
        EXPECT_FALSE(settings->HasKey(AdsManager::PLAYER_PREF_ADS_CONFIG_KEY));
        for (engine::GameObject* root : std::vector<engine::GameObject*>(world.roots()))
            engine::Destroy(*root);
        world.Frame(1 / 60.0f);
    }
}

TEST_F(AdsUpdateTest, AStoredDownloadWinsAtTheNextStartOverAHigherShippedVersion) {
    AddWebHelper();
    // Version 7 is newer than the local 3, so it goes into the store, which is the precondition
    // for the second half of the test.
    AddAdsManager(ServeUpdate(200, VersionConfig(7))).Initialize();
    RunUntil([&] { return !android->Named("initAds").empty(); });
    EXPECT_EQ(Stored(), VersionConfig(7));
    for (engine::GameObject* root : std::vector<engine::GameObject*>(world.roots())) engine::Destroy(*root);
    world.Frame(1 / 60.0f);

    OpenSettings();  // a new start reads the store back from its file
    // The address is not contacted, because just the local load is run on this manager. The
    // shipped version 50 is there to lose.
    AdsManager& next = AddAdsManager("http://127.0.0.1:1/", VersionConfig(50, "shipped"));
    next.LoadLocalConfig();
    ASSERT_TRUE(next.adsConfig);
    // The stored text is preferred without comparing versions: 7 is used although 50 ships. The
    // strictly-newer rule applies to downloads, not to the choice between stored and shipped text.
    EXPECT_EQ(next.adsConfig->version, 7);
    EXPECT_EQ(next.adsConfig->adsDatas[0].key, "fresh");
}

TEST_F(AdsUpdateTest, LocalLoadFallsBackAndKeepsWhatItHasWhenThereIsNothingToRead) {
    engine::LogCapture log;
    // Unparsable stored text is reported as an error and then passed over in favour of the shipped
    // version 3, so a damaged store does not leave the game without ads.
    settings->SetString(AdsManager::PLAYER_PREF_ADS_CONFIG_KEY, "not json");
    AdsManager& ads = AddAdsManager("", kShippedConfig);
    ads.LoadLocalConfig();
    ASSERT_TRUE(ads.adsConfig);
    EXPECT_EQ(ads.adsConfig->version, 3);
    EXPECT_TRUE(log.Contains("stored ads configuration does not parse", engine::LogLevel::Error));

    // No stored text and no shipped file: the current configuration stays as it was.
    settings->DeleteAll();
    // The manager still holds version 3 from the first load, which is what the second load must
    // leave in place.
    ads.configFile = nullptr;
    ads.LoadLocalConfig();
    EXPECT_EQ(ads.adsConfig->version, 3);
}

TEST_F(AdsUpdateTest, WithNothingLocalAnyParsedDownloadIsTaken) {
    AddWebHelper();
    // The empty last argument leaves no local configuration to compare with. Version 0 shows that
    // this is a case of its own: treating "none" as version 0 would refuse the download, since 0
    // is not greater than 0.
    AdsManager& ads = AddAdsManager(ServeUpdate(200, VersionConfig(0)), "");
    ads.Initialize();
    RunUntil([&] { return !android->Named("initAds").empty(); });
    ASSERT_TRUE(ads.adsConfig);
    EXPECT_EQ(ads.adsConfig->adsDatas[0].key, "fresh");
    EXPECT_EQ(Stored(), VersionConfig(0));
}

// No web helper is added and no frame is run, so the call must have been made inside Initialize
// itself.
TEST_F(AdsUpdateTest, WithoutTheWebHelperInitAdsGoesOutBeforeInitializeReturns) {
    AdsManager& ads = AddAdsManager("http://127.0.0.1:1/");
    ads.Initialize();
    ASSERT_EQ(android->Named("initAds").size(), 1u);
    EXPECT_EQ(android->Named("initAds")[0], InitAdsWith(ads.ConfigJson()));
    // With no helper the callback runs during the call. The second call passes null, which must be
    // accepted, and the count stays at 1.
    int done = 0;
    ads.CheckUpdateConfig([&] { ++done; });
    ads.CheckUpdateConfig(nullptr);
    EXPECT_EQ(done, 1);
}

TEST_F(AdsUpdateTest, OffAndroidTheConfigurationIsStillUpdatedButNothingIsSent) {
    // The log is shared with the test, so it can still be read once the recorder is gone.
    engine::AndroidActivity::Uninstall();
    AddWebHelper();
    AdsManager& ads = AddAdsManager(ServeUpdate(200, VersionConfig(8)));
    ads.Initialize();
    // There is no "initAds" to wait for here, so the wait watches the version. It reads adsConfig
    // from its first check, which relies on Initialize having loaded the local configuration
    // before it returns.
    RunUntil([&] { return ads.adsConfig->version == 8; });
    EXPECT_EQ(ads.adsConfig->version, 8);
    EXPECT_EQ(Stored(), VersionConfig(8));
    EXPECT_TRUE(android->calls.empty());
}

}  // namespace
}  // namespace kittest
