// The kit's typed Android calls over the real JNI activity: each method's name, argument order and types,
// its answer, the trace of every call, and the defaults when there is no activity or Java throws.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/AndroidActivity.h"
#include "kit/bridge/AndroidCalls.h"
#include "kit/bridge/TamberUtils.h"
#include "tests/engine/jni/JvmSupport.h"

namespace jnitest {
namespace {

namespace Android = Tamber::Bridge::AndroidCalls;
using Strings = std::vector<std::string>;

// One row per typed call. The tests below loop over these rows, so a new call is covered by adding
// a row and raising the count in the first test. `fallback` matters for queries alone: a void
// row's call gives nullopt, and its fallback is then not compared.
struct CallCase {
    const char* method;
    std::function<std::optional<bool>()> call;  // the answer of a query, nullopt for a void method
    const char* recorded;                       // what the Java side saw
    const char* traced;                         // the trace line
    bool fallback = false;                      // a query's answer without an activity
};

// Gives a void call the same signature as a query, so both kinds fit in one table. The nullopt it
// returns is what makes the `if (answer)` checks below skip the comparison.
std::function<std::optional<bool>()> Void(std::function<void()> call) {
    return [call] {
        call();
        return std::optional<bool>();
    };
}

// Built once, on the first call, and shared by the tests. The two expected texts differ in form:
// the Java side names each argument's type and leaves texts unquoted, while the trace quotes texts
// without escaping the quotes inside them, as in refresh("{"version":2}"). isNoAdsEnabled is the
// one query whose fallback is true.
const std::vector<CallCase>& Cases() {
    static const std::vector<CallCase> cases = {
        {"initAds", Void([] { Android::InitAds(R"({"adsDatas":[]})"); }),
         R"(initAds(String:{"adsDatas":[]}))", R"(bridge: call initAds("{"adsDatas":[]}"))"},
        {"refresh", Void([] { Android::Refresh(R"({"version":2})"); }), R"(refresh(String:{"version":2}))",
         R"(bridge: call refresh("{"version":2}"))"},
        {"isBannerAdShown", [] { return Android::IsBannerAdShown(); }, "isBannerAdShown()",
         "bridge: call isBannerAdShown()"},
        {"showBannerAd", Void([] { Android::ShowBannerAd("admob", 1); }), "showBannerAd(String:admob, int:1)",
         R"(bridge: call showBannerAd("admob", 1))"},
        {"hideBannerAd", Void([] { Android::HideBannerAd(); }), "hideBannerAd()",
         "bridge: call hideBannerAd()"},
        {"isInterstitialAdReady", [] { return Android::IsInterstitialAdReady("facebook", 2); },
         "isInterstitialAdReady(String:facebook, int:2)",
         R"(bridge: call isInterstitialAdReady("facebook", 2))"},
        {"showInterstitialAd", Void([] { Android::ShowInterstitialAd("facebook", 3); }),
         "showInterstitialAd(String:facebook, int:3)", R"(bridge: call showInterstitialAd("facebook", 3))"},
        {"isRewardedVideoAdReady", [] { return Android::IsRewardedVideoAdReady("unity", 4); },
         "isRewardedVideoAdReady(String:unity, int:4)", R"(bridge: call isRewardedVideoAdReady("unity", 4))"},
        {"showRewardedVideoAd", Void([] { Android::ShowRewardedVideoAd("unity", 5); }),
         "showRewardedVideoAd(String:unity, int:5)", R"(bridge: call showRewardedVideoAd("unity", 5))"},
        {"showNativeAd", Void([] { Android::ShowNativeAd(6); }), "showNativeAd(int:6)",
         "bridge: call showNativeAd(6)"},
        {"hideNativeAd", Void([] { Android::HideNativeAd(7); }), "hideNativeAd(int:7)",
         "bridge: call hideNativeAd(7)"},
        {"isNoAdsEnabled", [] { return Android::IsNoAdsEnabled(); }, "isNoAdsEnabled()",
         "bridge: call isNoAdsEnabled()", true},
        {"missionBegin", Void([] { Android::MissionBegin("level_8"); }), "missionBegin(String:level_8)",
         R"(bridge: call missionBegin("level_8"))"},
        {"missionComplete", Void([] { Android::MissionComplete("level_8"); }),
         "missionComplete(String:level_8)", R"(bridge: call missionComplete("level_8"))"},
        {"missionFail", Void([] { Android::MissionFail("level_9", "time out"); }),
         "missionFail(String:level_9, String:time out)",
         R"(bridge: call missionFail("level_9", "time out"))"},
        {"customEvent", Void([] { Android::CustomEvent("playTimes", R"({"times":"3"})"); }),
         R"(customEvent(String:playTimes, String:{"times":"3"}))",
         R"(bridge: call customEvent("playTimes", "{"times":"3"}"))"},
        {"removeSlash", Void([] { Android::RemoveSlash(); }), "removeSlash()", "bridge: call removeSlash()"},
        {"isPackageInstalled", [] { return Android::IsPackageInstalled("com.example.other"); },
         "isPackageInstalled(String:com.example.other)",
         R"(bridge: call isPackageInstalled("com.example.other"))"},
    };
    return cases;
}

using AndroidCallsTest = JniTest;

TEST_F(AndroidCallsTest, EachMethodReachesJavaWithItsArgumentsAndIsTraced) {
    // Pins the size of the table, so that a row lost by accident fails here and does not quietly
    // shrink what the loops cover.
    ASSERT_EQ(Cases().size(), 18u);
    engine::AndroidActivity::Install(MakeActivity());
    TraceRecorder trace;
    for (const CallCase& c : Cases()) {
        SCOPED_TRACE(c.method);
        // Made anew for each row, so an error is counted against the call that logged it.
        engine::LogCapture log;
        c.call();
        // Taking empties the record, so equality with a one-element list shows that this row made
        // exactly one call and that nothing was left over from the row before.
        EXPECT_EQ(TakeCalls(), Strings{c.recorded});
        EXPECT_EQ(trace.Take(), Strings{c.traced});
        EXPECT_EQ(log.ErrorCount(), 0);
    }
}

TEST_F(AndroidCallsTest, QueriesGiveJavasAnswer) {
    engine::AndroidActivity::Install(MakeActivity());
    for (const CallCase& c : Cases()) {
        // The table has no flag for queries; the name prefix decides. The void names, initAds
        // included, do not start with "is". A query named otherwise would be skipped here without
        // a failure.
        if (!std::string_view(c.method).starts_with("is")) continue;  // not a query
        SCOPED_TRACE(c.method);
        // Told the opposite of the default, so an answer that never crossed over shows.
        Answer(c.method, !c.fallback);
        EXPECT_EQ(c.call(), !c.fallback);
        // The second round rules out a constant answer. For isNoAdsEnabled the Java side says
        // false and then true, and the call has to follow both times.
        Answer(c.method, c.fallback);
        EXPECT_EQ(c.call(), c.fallback);
    }
}

TEST_F(AndroidCallsTest, AJavaExceptionGivesTheDefault) {
    engine::AndroidActivity::Install(MakeActivity());
    for (const CallCase& c : Cases()) {
        SCOPED_TRACE(c.method);
        // The throw and the opposite answer are set together, so a query that ignored the
        // exception and passed on the Java side's answer would give !fallback and fail.
        ThrowOn(c.method);
        Answer(c.method, !c.fallback);
        engine::LogCapture log;
        const std::optional<bool> answer = c.call();
        // Void rows have no answer to compare; for them the logged error and the cleared exception
        // are the whole check.
        if (answer) {
            EXPECT_EQ(*answer, c.fallback);
        }
        EXPECT_TRUE(
            log.Contains(std::string("java.lang.IllegalStateException: ") + c.method + " failed on purpose",
                         engine::LogLevel::Error));
        // A Java exception left pending would make most of the JNI calls that follow illegal,
        // beginning with the controls used for the next row.
        EXPECT_FALSE(Env()->ExceptionCheck());
    }
    EXPECT_EQ(TakeCalls().size(), Cases().size());
}

TEST_F(AndroidCallsTest, WithoutAnActivityNothingIsSentAndQueriesGiveTheDefaults) {
    // The player class's slot is empty: no activity is made, so none is installed.
    engine::AndroidActivity::Install(engine::JniActivity::Create(Vm(), "com/chainshot/engine/NullPlayer"));
    // The rest of the test means something only with no activity in place, so it stops here if
    // there is one.
    ASSERT_EQ(TamberUtils::GetAndroidActivity(), nullptr);
    TraceRecorder trace;
    for (const CallCase& c : Cases()) {
        SCOPED_TRACE(c.method);
        // The Java side is ready with the opposite answer, so a query that reached it by some
        // other way would show.
        Answer(c.method, !c.fallback);
        const std::optional<bool> answer = c.call();
        if (answer) {
            EXPECT_EQ(*answer, c.fallback);
        }
    }
    EXPECT_EQ(TakeCalls(), Strings{});
    // A call that has no activity to go to leaves no trace line either: the trace shows what was
    // sent, not what was asked for.
    EXPECT_EQ(trace.Take(), Strings{});
}

TEST_F(AndroidCallsTest, TheKitReachesTheInstalledActivity) {
    // Holds at the start because the fixture's TearDown uninstalls whatever activity the test
    // before had installed.
    EXPECT_EQ(TamberUtils::GetAndroidActivity(), nullptr);
    engine::AndroidActivity::Install(MakeActivity());
    ASSERT_NE(TamberUtils::GetAndroidActivity(), nullptr);
    // The kit hands out the very object that was installed, not a wrapper or a second activity.
    EXPECT_EQ(TamberUtils::GetAndroidActivity(), engine::AndroidActivity::Current());
    engine::AndroidActivity::Uninstall();
    EXPECT_EQ(TamberUtils::GetAndroidActivity(), nullptr);
}

TEST_F(AndroidCallsTest, ALongConfigurationIsTracedWhole) {
    engine::AndroidActivity::Install(MakeActivity());
    std::string json = R"({"adsDatas":[)";
    // Builds 400 network entries of roughly 70 characters each, nearly 30000 in all, with a comma
    // before each entry but the first so that the text stays valid JSON.
    for (int i = 0; i < 400; ++i) {
        if (i > 0) json += ',';
        json += R"({"key":"network)" + std::to_string(i) +
                R"(","bannerWeight":1,"bannerUnitId":"ca-app-pub-0000/)" + std::to_string(i) + R"("})";
    }
    json += "]}";
    // Guards the premise of the test: if the entries were made shorter, a limit on the line length
    // could go unnoticed.
    ASSERT_GT(json.size(), 20000u);
    TraceRecorder trace;
    Android::InitAds(json);
    // The whole text is compared, so a cut at any length or an added ellipsis fails. The same text
    // must also reach Java whole, which the next check covers.
    EXPECT_EQ(trace.Take(), Strings{"bridge: call initAds(\"" + json + "\")"});
    EXPECT_EQ(TakeCalls(), Strings{"initAds(String:" + json + ")"});
}

}  // namespace
}  // namespace jnitest
