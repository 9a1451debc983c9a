// The activity over JNI against a real VM: finding it, argument kinds and text, Java exceptions, threads
// the VM does not know yet, and local references.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/JniActivity.h"
#include "tests/engine/jni/JvmSupport.h"

namespace jnitest {
namespace {

using engine::JniActivity;
using engine::LogCapture;
using Strings = std::vector<std::string>;

using JniActivityTest = JniTest;

TEST_F(JniActivityTest, PlayerClassesWithoutAnActivityGiveNone) {
    struct Case {
        const char* playerClass;
        const char* logged;
    };
    // Each row fails one step later than the row before: the class cannot be loaded, it has no
    // such field, the field is not static, and the field is there but null.
    const Case cases[] = {
        {"com/chainshot/engine/MissingPlayer",
         "java.lang.NoClassDefFoundError: com/chainshot/engine/MissingPlayer"},
        {"com/chainshot/engine/FieldlessPlayer", "java.lang.NoSuchFieldException: currentActivity"},
        {"com/chainshot/engine/InstancePlayer", "InstancePlayer.currentActivity is not a static field"},
        {"com/chainshot/engine/NullPlayer", "com/chainshot/engine/NullPlayer.currentActivity holds null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerClass);
        LogCapture log;
        EXPECT_EQ(JniActivity::Create(Vm(), c.playerClass), nullptr);
        // On a mismatch the last captured line is printed; the check for an empty log keeps back()
        // from being called on nothing.
        EXPECT_TRUE(log.Contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back().text);
        // The failed class and field lookups raise Java errors inside the VM, which Create must
        // clear before it returns, or the next lookup would run with one pending.
        EXPECT_FALSE(Env()->ExceptionCheck());
    }
    LogCapture log;
    // Without a VM there is nothing to ask, so Create has to give up before its first JNI call.
    EXPECT_EQ(JniActivity::Create(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("No Java VM"));
}

TEST_F(JniActivityTest, ThePlayerClassIsASetting) {
    auto activity = JniActivity::Create(Vm(), "com/chainshot/engine/OtherPlayer");
    ASSERT_NE(activity, nullptr);
    // The activity held by this other class reports to the same record as the default one, which
    // is how TakeCalls can see the call.
    EXPECT_TRUE(activity->Call("removeSlash", {}));
    EXPECT_EQ(TakeCalls(), Strings{"removeSlash()"});
}

TEST_F(JniActivityTest, ArgumentsOfEveryKindArriveInOrder) {
    auto activity = MakeActivity();
    ASSERT_NE(activity, nullptr);
    // None of the kit's typed calls takes a boolean, so setFlag is what covers that kind here. It
    // is sent with both values, and once with an empty text, which must arrive as a text and not
    // go missing.
    EXPECT_TRUE(activity->Call("setFlag", {std::string("sound"), true}));
    EXPECT_TRUE(activity->Call("setFlag", {std::string(""), false}));
    // A negative number shows that the sign survives the crossing.
    EXPECT_TRUE(activity->Call("showBannerAd", {std::string("admob"), -7}));
    // Text outside the basic plane and a NUL travel as UTF-16, not as JNI's modified UTF-8.
    const std::string text = "{\"name\":\"关卡 😀\",\"nul\":\"a" + std::string(1, '\0') + "b\"}";
    EXPECT_TRUE(activity->Call("customEvent", {std::string("ünïcode"), text}));
    EXPECT_EQ(TakeCalls(), (Strings{"setFlag(String:sound, boolean:true)", "setFlag(String:, boolean:false)",
                                    "showBannerAd(String:admob, int:-7)",
                                    "customEvent(String:ünïcode, String:" + text + ")"}));
}

TEST_F(JniActivityTest, BooleanAnswersComeBack) {
    auto activity = MakeActivity();
    ASSERT_NE(activity, nullptr);
    Answer("isInterstitialAdReady", true);
    // The fallback is the opposite of the answer both times, so returning the fallback by mistake
    // would fail.
    EXPECT_TRUE(activity->CallBool("isInterstitialAdReady", {std::string("admob"), 0}, false));
    Answer("isInterstitialAdReady", false);
    EXPECT_FALSE(activity->CallBool("isInterstitialAdReady", {std::string("admob"), 0}, true));
    // Round brackets on purpose: this is a list of two equal entries, one for each call.
    EXPECT_EQ(TakeCalls(), Strings(2, "isInterstitialAdReady(String:admob, int:0)"));
}

TEST_F(JniActivityTest, AJavaExceptionIsLoggedClearedAndGivesTheFallback) {
    auto activity = MakeActivity();
    ASSERT_NE(activity, nullptr);
    ThrowOn("showBannerAd");
    ThrowOn("isBannerAdShown");
    // Without the exception the answer would be true, so the round below with a false fallback
    // shows that the exception wins.
    Answer("isBannerAdShown", true);
    {
        LogCapture log;
        // Call returns whether the method ran to its end, so a Java exception gives false. The
        // logged signature follows from the arguments: a String, then an int (I), with void (V) as
        // the result.
        EXPECT_FALSE(activity->Call("showBannerAd", {std::string("admob"), 0}));
        EXPECT_FALSE(Env()->ExceptionCheck());
        EXPECT_TRUE(
            log.Contains("Android call showBannerAd(Ljava/lang/String;I)V failed: it threw "
                         "java.lang.IllegalStateException: showBannerAd failed on purpose",
                         engine::LogLevel::Error));
    }
    // Both values are tried, since with a single one a fixed answer could pass for the fallback.
    for (const bool fallback : {false, true}) {
        LogCapture log;
        EXPECT_EQ(activity->CallBool("isBannerAdShown", {}, fallback), fallback);
        EXPECT_FALSE(Env()->ExceptionCheck());
        EXPECT_TRUE(log.Contains("isBannerAdShown()Z failed: it threw java.lang.IllegalStateException"));
    }
    // The VM is fine afterwards.
    EXPECT_TRUE(activity->Call("hideBannerAd", {}));
    // The calls that threw were recorded too: they did reach Java, and hideBannerAd after them
    // shows that the activity still works.
    EXPECT_EQ(TakeCalls(), (Strings{"showBannerAd(String:admob, int:0)", "isBannerAdShown()",
                                    "isBannerAdShown()", "hideBannerAd()"}));
}

TEST_F(JniActivityTest, AMethodThatIsNotThereIsLoggedAndGivesTheFallback) {
    auto activity = MakeActivity();
    ASSERT_NE(activity, nullptr);
    struct Case {
        const char* method;
        std::vector<engine::JavaArgument> arguments;
        const char* logged;
    };
    // A method is looked up by its name and by the signature made from the arguments, so the right
    // name with swapped arguments is as missing as an invented one: {7, "admob"} asks for
    // (ILjava/lang/String;)V while the method takes the String first.
    const Case cases[] = {
        {"showFireworks",
         {},
         "showFireworks()V failed: no such method on the activity: java.lang.NoSuchMethodError"},
        // Right name, arguments of the wrong kinds or order.
        {"showBannerAd",
         {7, std::string("admob")},
         "showBannerAd(ILjava/lang/String;)V failed: no such method"},
        {"showNativeAd", {true}, "showNativeAd(Z)V failed: no such method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        LogCapture log;
        EXPECT_FALSE(activity->Call(c.method, c.arguments));
        // The same lookup with a boolean result, Z in place of V. The fallback is true, so a
        // default of false would show.
        EXPECT_TRUE(activity->CallBool(c.method, c.arguments, true));
        // The fragments ending in V match what Call logged. Call runs first, hence front() when
        // printing a mismatch.
        EXPECT_TRUE(log.Contains(c.logged)) << (log.lines().empty() ? "" : log.lines().front().text);
        EXPECT_FALSE(Env()->ExceptionCheck());
    }
    // A void method asked for a boolean answer is another signature, so it is not found either.
    EXPECT_TRUE(activity->CallBool("hideBannerAd", {}, true));
    // No lookup above succeeded, so nothing at all was run on the Java side.
    EXPECT_EQ(TakeCalls(), Strings{});
}

TEST_F(JniActivityTest, AThreadTheVmDoesNotKnowIsAttachedForTheCall) {
    auto activity = MakeActivity();
    ASSERT_NE(activity, nullptr);
    // This thread made the VM; detached, it stands for a thread the VM has never seen.
    ASSERT_EQ(Vm()->DetachCurrentThread(), JNI_OK);
    const bool made = activity->Call("missionBegin", {std::string("level 3")});
    void* env = nullptr;
    // The state is read before attaching again, since afterwards there would be no telling whether
    // the call had detached the thread.
    const jint state = Vm()->GetEnv(&env, JNI_VERSION_1_6);
    // Must come before the checks: the controls, TearDown and the later tests use Env(), which
    // fails on a detached thread. So the results are kept in variables first and looked at once
    // the thread is back.
    ASSERT_EQ(Vm()->AttachCurrentThread(&env, nullptr), JNI_OK);
    EXPECT_TRUE(made);
    EXPECT_EQ(state, JNI_EDETACHED) << "the thread was left attached";
    EXPECT_EQ(TakeCalls(), Strings{"missionBegin(String:level 3)"});
}

// The checker the next test relies on: a frame that holds more local references than it declared (give or
// take the checker's slack of 32) is reported by the VM.
TEST_F(JniActivityTest, TheVmReportsAFrameThatOutgrowsItsCapacity) {
    JNIEnv* env = Env();
    ASSERT_EQ(env->PushLocalFrame(4), 0);
    // The frame declares 4 references and the slack is 32, so the warning is due past 36; 40 goes
    // over it.
    for (int i = 0; i < 40; ++i) env->NewStringUTF("leak");
    env->PopLocalFrame(nullptr);
    // Taking the output also empties it, which keeps the expected warning from failing the check
    // in TearDown.
    EXPECT_NE(TakeVmOutput().find("capacity"), std::string::npos);
}

TEST_F(JniActivityTest, CallsLeaveNoLocalReferencesBehind) {
    auto activity = MakeActivity();
    ASSERT_NE(activity, nullptr);
    JNIEnv* env = Env();
    // With the same small frame, even one reference left behind per call would pass the limit of
    // 36 within the first twenty rounds.
    ASSERT_EQ(env->PushLocalFrame(4), 0);
    LogCapture log;
    // The path through an exception makes references of its own, such as the throwable and its
    // text, so it has to be part of the loop.
    ThrowOn("missionFail");
    int made = 0;
    for (int i = 0; i < 10000; ++i) {
        made += activity->Call("customEvent", {std::string("event"), std::to_string(i)});
        // The answer is expected to be false, so false counts as one. Together with Call's true
        // this gives 2 per round, 20000 in all.
        made += activity->CallBool("isRewardedVideoAdReady", {std::string("unity"), i}, false) ? 0 : 1;
        if (i % 100 == 0) activity->Call("missionFail", {std::string("m"), std::string("thrown")});
    }
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(made, 20000);
    // missionFail runs at rounds 0, 100, up to 9900, which makes 100 errors; any other failing
    // call would raise the count.
    EXPECT_EQ(log.ErrorCount(), 100);
    // Silence here means that no frame outgrew its capacity; the test above shows that the VM
    // would have said so.
    EXPECT_EQ(TakeVmOutput(), "");
    ResetFake();
}

}  // namespace
}  // namespace jnitest
