// Analytics and services: the custom-event JSON, mission marks on the Android side, the trace, and the
// services facade's fixed answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/scene/World.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/bridge/ServicesManager.h"
#include "tests/kit/bridge/ActivityRecorder.h"

namespace {

using Tamber::Analytics::AnalyticsManager;
using Tamber::Analytics::EventData;

// Drives the analytics calls and compares two records of them: the calls logged by a recorder on
// the Android side, and the texts the trace receives under the kind "analytics". The fixture sets
// up both records before a test runs, so one call can be checked at both ends. The JSON and
// services tests need neither record and run without the fixture.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        world.MakeCurrent();
        engine::Trace::SetSink([this](std::string_view kind, std::string_view text) {
            if (kind == "analytics") traced.emplace_back(text);
        });
    }
    // The sink writes to traced through this, so it has to go before the members are destroyed.
    ~AnalyticsTest() override { engine::Trace::SetSink(nullptr); }

    // Members are built in this order and before the constructor's body: the world has to exist
    // before the manager's object can be created in it.
    engine::World world;
    AnalyticsManager& analytics = world.CreateObject("Analytics").AddComponent<AnalyticsManager>();
    std::shared_ptr<kittest::ActivityLog> android = kittest::ActivityRecorder::Install();
    std::vector<std::string> traced;
};

TEST(EventDataJson, PairsAreWrittenInInsertionOrder) {
    struct Case {
        EventData::Dictionary pairs;
        std::string json;
    };
    // The keys z, a, m would come out as a, m, z from a sorted map; the quotes inside a value must
    // be escaped, and no pairs still give an empty array.
    const std::vector<Case> cases = {
        {{{"adType", "Banner"}}, R"({"eventData":[{"key":"adType","value":"Banner"}]})"},
        {{}, R"({"eventData":[]})"},
        {{{"z", "1"}, {"a", "2"}, {"m", "\"q\""}},
         R"({"eventData":[{"key":"z","value":"1"},{"key":"a","value":"2"},{"key":"m","value":"\"q\""}]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventData(c.pairs).eventData.size(), c.pairs.size());
        EXPECT_EQ(AnalyticsManager::EventJson(c.pairs), c.json);
    }
}

TEST_F(AnalyticsTest, CallsReachTheAndroidSideWithTheirArgumentsAndAreTraced) {
    analytics.MissionBegin("level_3");
    analytics.MissionComplete("level_3");
    analytics.MissionFail("level_4", "time out");
    analytics.CustomEvent("playTimes", {{"playTimes", "1"}});
    // The recorder puts quotes around each argument without escaping those inside it, so the JSON
    // shows up raw between two quotes.
    EXPECT_EQ(android->calls,
              (std::vector<std::string>{
                  R"(missionBegin("level_3"))", R"(missionComplete("level_3"))",
                  R"(missionFail("level_4", "time out"))",
                  R"(customEvent("playTimes", "{"eventData":[{"key":"playTimes","value":"1"}]}"))"}));
    EXPECT_EQ(traced, (std::vector<std::string>{
                          "missionBegin level_3", "missionComplete level_3", "missionFail level_4 time out",
                          R"(customEvent playTimes {"eventData":[{"key":"playTimes","value":"1"}]})"}));
}

TEST_F(AnalyticsTest, OffAndroidCallsAreDroppedQuietly) {
    // The log is shared with the fixture, so it can still be read once the activity is gone. It
    // stays empty, while the trace gets both calls.
    engine::AndroidActivity::Uninstall();
    analytics.CustomEvent("spread", {{"type", "view"}, {"name", "Other"}});
    analytics.MissionFail("level_1", "stall");
    EXPECT_TRUE(android->calls.empty());
    EXPECT_EQ(traced.size(), 2u);
    EXPECT_TRUE(AnalyticsManager::IsInstanceExists());
}

TEST(ServicesManagerAnswers, AreFixed) {
    engine::World world;
    world.MakeCurrent();
    auto& services = world.CreateObject("Services").AddComponent<Tamber::Bridge::ServicesManager>();
    services.Initialize();
    services.OpenURL("https://example.com");
    services.SubmitScore(10, 0);
    EXPECT_FALSE(services.ConfirmQuit());
    EXPECT_FALSE(services.IsBlack());
    EXPECT_TRUE(services.IsWeixinInstalled());
    EXPECT_EQ(Tamber::Bridge::ServicesManager::instance(), &services);
}

}  // namespace
