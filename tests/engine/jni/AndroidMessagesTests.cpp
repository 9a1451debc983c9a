// Messages from the Java side: sent through the native entry point from Java threads, queued, and delivered
// by name on the next frame to the components of the named object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "kit/bridge/AndroidCalls.h"
#include "tests/engine/jni/JvmSupport.h"

namespace jnitest {
namespace {

using Strings = std::vector<std::string>;

// Notes each callback as "<label> <method> <text>".
class AdsReceiver : public engine::Component {
public:
    // Tells apart two receivers on the same object. A test that adds a second one must give it
    // another label, or both lists would hold the same lines.
    std::string label = "ads";
    // Lines stand in the order of delivery. Tests compare the whole list, so a repeated or extra
    // delivery fails as surely as a lost one.
    Strings received;

    void OnAdsDismissed(const std::string& text) { received.push_back(label + " OnAdsDismissed " + text); }
    void OnInterstitialAdClicked(const std::string& text) {
        received.push_back(label + " OnInterstitialAdClicked " + text);
    }
    // Answers with a message of its own, which waits for the frame after.
    void Echo(const std::string& text) {
        received.push_back(label + " Echo " + text);
        // This runs inside the delivery of the message being answered, so the send must be allowed
        // while the queue is being emptied. It is addressed by name, so the answer goes to each
        // component with the method on an active object of that name.
        engine::AndroidMessages::Send(gameObject().name(), "OnAdsDismissed", "echo of " + text);
    }
};

// Runs while the executable's globals are initialised, before the tests. The texts are the names
// messages are matched against, not the C++ identifiers, so a new callback needs its own entry
// here.
const bool registered = engine::Register<AdsReceiver>("JniTestAdsReceiver")
                            .Method("OnAdsDismissed", &AdsReceiver::OnAdsDismissed)
                            .Method("OnInterstitialAdClicked", &AdsReceiver::OnInterstitialAdClicked)
                            .Method("Echo", &AdsReceiver::Echo);

class AndroidMessagesTest : public JniTest {
protected:
    void SetUp() override {
        JniTest::SetUp();
        // A failed assertion in SetUp skips the test body, so a missing registration shows up here
        // and not as empty lists later.
        ASSERT_TRUE(registered);
        world.MakeCurrent();
        world.AddModule(bridge);
        // The object's name is the address the tests send to. The world owns the component, and
        // the pointer is only borrowed.
        receiver = &world.CreateObject("AdsManager").AddComponent<AdsReceiver>();
    }
    void TearDown() override {
        // The bridge is declared after the world and is therefore destroyed first, so it has to be
        // taken out of the world before the fixture's members go.
        world.RemoveModule(bridge);
        JniTest::TearDown();
    }
    void Frame() { world.Frame(1 / 60.0f); }

    engine::World world;
    engine::AndroidBridgeModule bridge;
    AdsReceiver* receiver = nullptr;
};

TEST_F(AndroidMessagesTest, ACallbackFromAJavaThreadArrivesOnTheNextFrame) {
    engine::AndroidActivity::Install(MakeActivity());
    const std::string outcome = R"({"clicked":false,"rewarded":true})";
    // Has to be set up before the call below, because the Java thread starts once the named method
    // has run.
    CallbackOn("showRewardedVideoAd", "AdsManager", "OnAdsDismissed", outcome);
    TraceRecorder trace;
    Tamber::Bridge::AndroidCalls::ShowRewardedVideoAd("unity", 0);
    // The Java thread has sent it and finished; the game has not seen it yet.
    EXPECT_EQ(engine::AndroidMessages::Pending(), 1u);
    EXPECT_EQ(receiver->received, Strings{});
    Frame();
    EXPECT_EQ(receiver->received, Strings{"ads OnAdsDismissed " + outcome});
    EXPECT_EQ(engine::AndroidMessages::Pending(), 0u);
    // The call is traced at once and the message only when it is delivered, which fixes the order
    // of the two lines.
    EXPECT_EQ(trace.Take(), (Strings{R"(bridge: call showRewardedVideoAd("unity", 0))",
                                     "bridge: message AdsManager.OnAdsDismissed(" + outcome + ")"}));
    // A second frame shows that delivery used the message up.
    Frame();
    EXPECT_EQ(receiver->received.size(), 1u);
}

TEST_F(AndroidMessagesTest, TextArrivesUnchanged) {
    engine::AndroidActivity::Install(MakeActivity());
    // The emoji and the zero byte are the hard cases: JNI's modified UTF-8 spells both differently
    // from standard UTF-8. The zero is added as a one-character string because a literal would end
    // at it.
    const std::string texts[] = {"", "关卡完成 😀", "line\nbreak \"quoted\" " + std::string(1, '\0') + " nul"};
    for (const std::string& text : texts) {
        CallbackOn("hideBannerAd", "AdsManager", "OnInterstitialAdClicked", text);
        Tamber::Bridge::AndroidCalls::HideBannerAd();
        Frame();
        EXPECT_EQ(receiver->received, Strings{"ads OnInterstitialAdClicked " + text});
        receiver->received.clear();
    }
}

TEST_F(AndroidMessagesTest, MessagesFromManyJavaThreadsAllArriveInTheirOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    Flood(kThreads, kPerThread, "AdsManager", "OnAdsDismissed");
    // All 8 * 500 = 4000 messages are already queued, and the single frame below must deliver the
    // lot.
    EXPECT_EQ(engine::AndroidMessages::Pending(), static_cast<size_t>(kThreads * kPerThread));
    Frame();
    ASSERT_EQ(receiver->received.size(), static_cast<size_t>(kThreads * kPerThread));
    // The index expected next from each thread. Threads may interleave freely, so order is checked
    // only within one thread.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : receiver->received) {
        const std::string text = line.substr(std::string("ads OnAdsDismissed ").size());
        // In "t3:17" the colon is at position 2, so one character from position 1 gives thread 3,
        // and what follows the colon gives index 17.
        const int thread = std::stoi(text.substr(1, text.find(':') - 1));
        const int index = std::stoi(text.substr(text.find(':') + 1));
        ASSERT_EQ(index, next[thread]) << "out of order: " << text;
        ++next[thread];
    }
}

TEST_F(AndroidMessagesTest, EveryComponentWithTheMethodHearsIt) {
    AdsReceiver& second = receiver->gameObject().AddComponent<AdsReceiver>();
    second.label = "second";
    engine::AndroidMessages::Send("AdsManager", "OnAdsDismissed", "{}");
    Frame();
    EXPECT_EQ(receiver->received, Strings{"ads OnAdsDismissed {}"});
    EXPECT_EQ(second.received, Strings{"second OnAdsDismissed {}"});
}

TEST_F(AndroidMessagesTest, AMessageWithNoReceiverIsLoggedAndDropped) {
    engine::GameObject& hidden = world.CreateObject("Hidden");
    // It has the method, so being inactive is the only thing that can keep the message from it.
    hidden.AddComponent<AdsReceiver>();
    hidden.SetActive(false);
    struct Case {
        // A std::string and not a char pointer, since one case has a zero byte inside the name.
        std::string object;
        std::string method;
        // Any part of the error line will do, so a case may leave out its beginning or end.
        const char* logged;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"Nobody", "OnAdsDismissed",
         "Android message Nobody.OnAdsDismissed dropped: no active object named \"Nobody\""},
        {"Hidden", "OnAdsDismissed", "Android message Hidden.OnAdsDismissed dropped: no active object"},
        {"AdsManager", "OnRewardedVideoAdClicked",
         "AdsManager.OnRewardedVideoAdClicked dropped: no component of \"AdsManager\" has the method"},
        // Control bytes from the Android side reach the log escaped, never raw.
        {"Ads\0Manager"s, "On\x1b[2JAds",
         R"(Android message Ads\x00Manager.On\x1b[2JAds dropped: no active object named "Ads\x00Manager")"},
        {"AdsManager", "On\nAds\x7f",
         R"(AdsManager.On\x0aAds\x7f dropped: no component of "AdsManager" has the method "On\x0aAds\x7f")"},
    };
    TraceRecorder trace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // A new capture for each case, so an earlier case's line cannot satisfy this one.
        engine::LogCapture log;
        engine::AndroidMessages::Send(c.object, c.method, "x");
        Frame();
        EXPECT_TRUE(log.Contains(c.logged, engine::LogLevel::Error))
            << (log.lines().empty() ? "" : log.lines().front().text);
        // The cast to unsigned matters where char is signed: bytes of 0x80 and above would be
        // negative and count as control bytes.
        for (const auto& line : log.lines())
            EXPECT_EQ(std::count_if(line.text.begin(), line.text.end(),
                                    [](char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7f; }),
                      0);
        EXPECT_EQ(engine::AndroidMessages::Pending(), 0u);
    }
    // Dropped, not kept for later: an object that turns up afterwards hears nothing.
    hidden.SetActive(true);
    Frame();
    EXPECT_EQ(hidden.GetComponent<AdsReceiver>()->received, Strings{});
    EXPECT_EQ(receiver->received, Strings{});
    EXPECT_EQ(trace.Take(), Strings{});
}

TEST_F(AndroidMessagesTest, AMessageSentWhileDeliveringWaitsForTheNextFrame) {
    // The first frame delivers "ping" and leaves the answer queued; the second delivers the
    // answer. An answer therefore cannot prolong the frame that caused it.
    engine::AndroidMessages::Send("AdsManager", "Echo", "ping");
    Frame();
    EXPECT_EQ(receiver->received, Strings{"ads Echo ping"});
    EXPECT_EQ(engine::AndroidMessages::Pending(), 1u);
    Frame();
    EXPECT_EQ(receiver->received, (Strings{"ads Echo ping", "ads OnAdsDismissed echo of ping"}));
}

}  // namespace
}  // namespace jnitest
