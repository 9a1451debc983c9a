// The global notification hub: handlers run at once in the order they were added, duplicates run twice,
// removal takes one registration, and handlers may change the lists while an event is being raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "kit/KitState.h"
#include "kit/manager/GameEvent.h"
#include "kit/spread/SpreadManager.h"

namespace {

using Tamber::Manager::Event;
using Tamber::Manager::GameEvent;

// A listener with member handlers, as the game's components subscribe.
struct Listener {
    std::string name;
    // Points at the fixture's vector, so the entries of several listeners land in one list in the
    // order they ran.
    std::vector<std::string>* calls;
    void OnWin() { calls->push_back(name + ":win"); }
    void OnLose() { calls->push_back(name + ":lose"); }
    void OnCategory(int index) { calls->push_back(name + ":category " + std::to_string(index)); }
    void OnMessage(std::string a, std::string b) { calls->push_back(name + ":" + a + "/" + b); }
};

class GameEventTest : public ::testing::Test {
protected:
    // The lists are global and live for the whole run: every test leaves them as it found them.
    void TearDown() override {
        // Only events without arguments fit this array. The three below carry arguments and so
        // have other types; they are cleared with no check for leftovers.
        for (Event<>* e : {&GameEvent::GameStarted, &GameEvent::GamePaused, &GameEvent::GameResumed,
                           &GameEvent::GameRestarted, &GameEvent::GameWin, &GameEvent::GameLose}) {
            EXPECT_TRUE(e->empty()) << "a test left a handler behind";
            // EXPECT_TRUE does not end the function, so a leftover handler is still dropped here
            // and cannot call into a dead listener during the next test.
            e->Clear();
        }
        GameEvent::CategorySelected.Clear();
        GameEvent::ListSelected.Clear();
        GameEvent::MessagePoped.Clear();
    }
    std::vector<std::string> calls;
};

TEST_F(GameEventTest, HandlersRunAtOnceInTheOrderTheyWereAdded) {
    Listener a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
    // Added as b, a, c, so an order by name or by declaration would not pass for the order of
    // adding.
    GameEvent::CategorySelected.Add(&b, &Listener::OnCategory);
    GameEvent::CategorySelected.Add(&a, &Listener::OnCategory);
    GameEvent::CategorySelected.Add(&c, &Listener::OnCategory);
    GameEvent::MessagePoped.Add(&a, &Listener::OnMessage);

    GameEvent::CategorySelected.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:category 4", "a:category 4", "c:category 4"}))
        << "all ran before Raise returned";
    calls.clear();
    GameEvent::MessagePoped.Raise("title", "body");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:title/body"}));

    GameEvent::CategorySelected.Remove(&a, &Listener::OnCategory);
    GameEvent::CategorySelected.Remove(&b, &Listener::OnCategory);
    GameEvent::CategorySelected.Remove(&c, &Listener::OnCategory);
    GameEvent::MessagePoped.Remove(&a, &Listener::OnMessage);
}

TEST_F(GameEventTest, RaisingWithNoHandlersDoesNothingAndReportsNothing) {
    engine::LogCapture log;
    GameEvent::GameWin.Raise();
    GameEvent::ListSelected.Raise(2);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(GameEventTest, AHandlerAddedTwiceRunsTwiceAndRemovingItOnceLeavesOne) {
    Listener a{"a", &calls}, b{"b", &calls};
    GameEvent::GameWin.Add(&a, &Listener::OnWin);
    GameEvent::GameWin.Add(&b, &Listener::OnWin);
    GameEvent::GameWin.Add(&a, &Listener::OnWin);
    GameEvent::GameWin.Add(&a, &Listener::OnLose);
    GameEvent::GameWin.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:win", "b:win", "a:win", "a:lose"}));

    calls.clear();
    // The list holds a:win, b:win, a:win, a:lose. The result below starts with a:win before b:win,
    // so the registration that goes is the later of the two equal ones.
    GameEvent::GameWin.Remove(&a, &Listener::OnWin);
    GameEvent::GameWin.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:win", "b:win", "a:lose"}))
        << "one registration of that very object and method goes; the same method of another object and "
           "another method of the same object stay";

    calls.clear();
    // Takes a's remaining OnWin; the repeat after it finds no match.
    GameEvent::GameWin.Remove(&a, &Listener::OnWin);
    GameEvent::GameWin.Remove(&a, &Listener::OnWin);  // no longer there: nothing happens
    // GameLose has no handlers in this test, so this covers removal from an empty list.
    GameEvent::GameLose.Remove(&b, &Listener::OnWin);
    GameEvent::GameWin.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b:win", "a:lose"}));

    GameEvent::GameWin.Remove(&b, &Listener::OnWin);
    GameEvent::GameWin.Remove(&a, &Listener::OnLose);
    EXPECT_TRUE(GameEvent::GameWin.empty());
}

TEST_F(GameEventTest, HandlersMayRaiseAndChangeSubscriptionsDuringARaise) {
    Listener late{"late", &calls};
    // Only the address matters: it is the key under which the lambda is added and later removed.
    int token = 0;
    // The first handler removes itself, adds another listener and raises a second event.
    GameEvent::GameWin.Add(&token, [&] {
        calls.push_back("first");
        // The handler removes itself while it is running and then goes on to use its captures, so
        // the callable has to outlive its own registration.
        GameEvent::GameWin.Remove(&token);
        GameEvent::GameWin.Add(&late, &Listener::OnWin);
        // A nested raise finishes before this call returns, which puts "late:lose" ahead of
        // "second".
        GameEvent::GameLose.Raise();
    });
    GameEvent::GameLose.Add(&late, &Listener::OnLose);
    // The vector's address serves as another key, distinct from the token's.
    GameEvent::GameWin.Add(&calls, [&] { calls.push_back("second"); });

    GameEvent::GameWin.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:lose", "second"}))
        << "the raise runs the handlers it started with";
    calls.clear();
    GameEvent::GameWin.Raise();
    // The first handler is gone, and late was appended behind the second one during the previous
    // raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late:win"}));

    // The lambda and the listener refer to locals and fixture members, so they must leave the
    // global lists before the test ends.
    GameEvent::GameWin.Remove(&calls);
    GameEvent::GameWin.Remove(&late, &Listener::OnWin);
    GameEvent::GameLose.Remove(&late, &Listener::OnLose);
}

// The reset before every test: no handler of an earlier test is left on any of the kit's static events.
TEST(KitState, TheResetEmptiesEveryStaticEvent) {
    int calls = 0;
    int owner = 0;
    GameEvent::GameWin.Add(&owner, [&] { ++calls; });
    GameEvent::ListSelected.Add(&owner, [&](int) { ++calls; });
    GameEvent::MessagePoped.Add(&owner, [&](std::string, std::string) { ++calls; });
    Tamber::Spread::SpreadManager::SpreadPictureCached.Add(&owner, [&] { ++calls; });
    Tamber::ResetKitState();
    EXPECT_TRUE(GameEvent::GameWin.empty());
    EXPECT_TRUE(GameEvent::ListSelected.empty());
    EXPECT_TRUE(GameEvent::MessagePoped.empty());
    EXPECT_TRUE(Tamber::Spread::SpreadManager::SpreadPictureCached.empty());
    GameEvent::GameWin.Raise();
    EXPECT_EQ(calls, 0);
}

}  // namespace
