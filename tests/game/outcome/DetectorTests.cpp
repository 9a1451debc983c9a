// The domino detector on a real trigger volume: dominoes leaving it are counted with a sound and a log line
// that says so, the count that equals domCount wins, and the ball and chain timers lose the level.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/flow/LoseReason.h"
#include "game/flow/MirrorLine.h"
#include "game/outcome/Detector.h"
#include "game/outcome/GameUI.h"
#include "game/props/ShadowLifeTime.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

using Tamber::Manager::GameEvent;

// Puts the detector on a trigger box, moves kinematic dominoes in and out of it by code and steps
// frames, so that the exits arrive through the physics step. Counters on the win and lose events
// record how often each was raised and what the UI's flag held at that moment. Tests set the
// detector's count and timers directly, then read them back after a known number of frames. Some
// tests call TearDown and SetUp themselves to get a fresh level, so both must work more than once
// within a test.
class DetectorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject& uiObject = Begin("GameUI", {0, 0, 0});
        ui = &uiObject.AddComponent<GameUI>();
        Finish(uiObject, 0);
        GameObject& volume = Begin("Detector", {0, 0.5f, 0});
        volume.SetLayer(engine::Physics::IgnoreRaycastLayer);
        auto& trigger = volume.AddComponent<engine::BoxCollider>();
        // Centred at a height of 0.5, the box reaches from -2 to 2 in x and z and from 0 to 1 in
        // height. A domino placed outside that range would never produce an exit.
        trigger.size = {4, 1, 4};
        trigger.SetTrigger(true);
        detector = &volume.AddComponent<Detector>();
        detector->hitClip = Clip("hit", 0.3);
        Finish(volume, 0);
        won = std::make_unique<Counter>(GameEvent::GameWin, [this] { return ui->gameWin; });
        lost = std::make_unique<Counter>(GameEvent::GameLose, [this] { return ui->gameLose; });
    }
    void TearDown() override {
        // The counters read the UI when an event is raised, so they go before the base class takes
        // the world down.
        won.reset();
        lost.reset();
        GameTest::TearDown();
    }

    // A standing domino inside the volume, moved by code (kinematic).
    GameObject& Domino(const std::string& name, float x, const std::string& tag = "Dom") {
        GameObject& object = Begin(name, {x, 0.25f, 0}, tag);
        object.AddComponent<engine::BoxCollider>().size = {0.1f, 0.5f, 0.25f};
        return Finish(object, 1, true);
    }
    // Out of the volume (or back in); the physics step of the next frame reports it.
    static void Out(GameObject& domino) {
        // The box ends at z 2, so z 6 is well clear of it. The x is kept, so In puts the domino
        // back in its own place.
        domino.transform().SetPosition({domino.transform().position().x, 0.25f, 6});
    }
    static void In(GameObject& domino) {
        domino.transform().SetPosition({domino.transform().position().x, 0.25f, 0});
    }

    // Log lines that are exactly the text.
    static int Lines(const engine::LogCapture& log, const std::string& text) {
        return int(std::count_if(log.lines().begin(), log.lines().end(),
                                 [&](const engine::LogCapture::Line& l) { return l.text == text; }));
    }

    using Counter = EventCounter<std::function<bool()>>;
    GameUI* ui = nullptr;
    Detector* detector = nullptr;
    std::unique_ptr<Counter> won, lost;
};

TEST_F(DetectorTest, EachDominoLeavingCountsAndTheOneThatReachesDomCountWins) {
    SoundPlayer();
    detector->domCount = 3;
    std::vector<GameObject*> dominoes;
    // There is one domino more than domCount asks for, to show what an exit after the win does.
    for (int i = 0; i < 4; ++i) dominoes.push_back(&Domino("Domino " + std::to_string(i), -1.5f + i));
    GameObject& ball = Domino("Ball", 1.8f, "Player");
    // The dominoes must be inside the volume for a physics step before leaving it can be reported
    // as an exit.
    Frames(2);
    engine::LogCapture log;

    Out(ball);
    Frames(1);
    EXPECT_EQ(detector->counted(), 0) << "only dominoes count";
    EXPECT_FALSE(detector->test);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Out(*dominoes[size_t(i)]);
        Frames(1);
        EXPECT_EQ(detector->counted(), i + 1);
        EXPECT_EQ(Lines(log, "Detector: " + std::to_string(i + 1) + " of 3 dominoes fallen"), 1)
            << "the log line says what it counts";
        ASSERT_EQ(SoundCount("hit"), i + 1);
        EXPECT_GE(PitchOf(sounds.back()), 0.8f);
        EXPECT_LE(PitchOf(sounds.back()), 1.0f);
        EXPECT_TRUE(detector->test);
        EXPECT_EQ(detector->time, 2.0f);
        // The third exit, at i = 2, brings the count to 3 and wins. The fourth brings it to 4,
        // which no longer equals domCount, so the event is not raised again.
        EXPECT_EQ(won->count, i >= 2 ? 1 : 0);
        Frames(30);  // the pool's sources are free again
    }
    EXPECT_EQ(won->flagsSeen, std::vector<bool>{false}) << "raised before the flag is set";
    EXPECT_TRUE(ui->gameWin);
    EXPECT_FALSE(ui->gameLose);

    // Three seconds outlast the chain timer's two, so a timer still running would raise the loss
    // by now.
    Run(3);
    EXPECT_EQ(lost->count, 0) << "a won level's timers no longer count";
    EXPECT_EQ(detector->time, 2.0f);
}

TEST_F(DetectorTest, AMirroredLineMustFallTooBeforeTheLevelIsWon) {
    // The level as counted before its mirror line is switched on: one domino in the source line.
    detector->domCount = 1;
    GameObject& source = world().CreateObject("DominoLine");
    GameObject& mirror = world().CreateObject("DominoLine (1)");
    GameObject& first = Domino("S0", 1);
    first.transform().SetParent(&source.transform(), true);
    GameObject& image = Domino("M0", 0);
    image.SetActive(false);
    image.transform().SetParent(&mirror.transform(), true);
    // The source stands at x 1, so the image is laid out at x -1, still inside the volume. It is
    // switched on and raises domCount from 1 to 2.
    MirrorDominoLine();
    ASSERT_TRUE(image.activeInHierarchy());
    EXPECT_EQ(detector->domCount, 2);
    Frames(2);

    Out(first);
    Frames(1);
    EXPECT_EQ(won->count, 0) << "the mirrored domino still stands";
    Out(image);
    Frames(1);
    EXPECT_EQ(won->count, 1);
}

TEST_F(DetectorTest, WithDomCountZeroTheChainTimerLosesTwoSecondsAfterTheLastExit) {
    // The first exit already makes the count 1, so it never equals zero and no win can cut the
    // chain timer short.
    detector->domCount = 0;
    GameObject& first = Domino("First", -1);
    GameObject& second = Domino("Second", 1);
    Frames(2);
    Out(first);
    Frames(1);
    Run(1.0f);
    Out(second);
    Frames(1);
    EXPECT_EQ(detector->counted(), 2);
    EXPECT_EQ(detector->time, 2.0f) << "each exit sets the chain timer back";
    EXPECT_TRUE(sounds.empty()) << "no sound player, no sound";

    // Together the two runs last 2.1 seconds, just past the timer's 2.0, with the loss expected
    // between them.
    Run(1.9f);
    EXPECT_EQ(lost->count, 0);
    Run(0.2f);
    EXPECT_EQ(lost->count, 1);
    EXPECT_EQ(won->count, 0);
    EXPECT_EQ(lost->flagsSeen, std::vector<bool>{false});
    EXPECT_TRUE(ui->gameLose);
    EXPECT_FALSE(detector->test);
}

TEST_F(DetectorTest, EachDominoCountsOnceHoweverOftenItLeaves) {
    // Two dominoes; the first bounces back in and out twice before the second falls.
    detector->domCount = 2;
    GameObject& first = Domino("First", 0);
    GameObject& second = Domino("Second", 1);
    Frames(2);
    Out(first);
    Frames(1);
    // Taken just after the first exit. A bounce that set the timer back would bring it up to this
    // value again.
    const float left = detector->time;
    for (int bounce = 0; bounce < 2; ++bounce) {
        In(first);
        Frames(1);
        Out(first);
        Frames(1);
    }
    EXPECT_EQ(detector->counted(), 1) << "one domino, however often it leaves";
    EXPECT_EQ(won->count, 0) << "no win with a domino still standing";
    EXPECT_LT(detector->time, left) << "the bounces do not refill the chain timer";
    Out(second);
    Frames(1);
    EXPECT_EQ(detector->counted(), 2);
    EXPECT_EQ(won->count, 1);
}

TEST_F(DetectorTest, ATimerThatReachesExactlyZeroLoses) {
    {
        SCOPED_TRACE("ball timer");
        detector->balltime = 0.5f;
        detector->ballTest = true;  // as the release does
        // An eighth of a second is exact in binary, so three frames take 0.5 to exactly 0.125 and
        // the fourth to exactly zero. A step such as 0.1 would not test the boundary.
        Frames(3, 0.125f);
        EXPECT_EQ(detector->balltime, 0.125f);
        EXPECT_EQ(lost->count, 0);
        Frames(1, 0.125f);
        EXPECT_EQ(detector->balltime, 0.0f);
        EXPECT_EQ(lost->count, 1);
        EXPECT_FALSE(detector->ballTest);
    }
    // The loss above ended this level, and a lost level does not lose again, so the chain timer
    // needs a fresh one.
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("chain timer");
        GameObject& domino = Domino("Domino", 0);
        Frames(2, 0.5f);
        Out(domino);
        Frames(1, 0.5f);
        // The frame that reports the exit leaves the timer at its full 2.0. Three frames of 0.5
        // then leave 0.5, and the fourth reaches zero.
        ASSERT_EQ(detector->time, 2.0f);
        Frames(3, 0.5f);
        EXPECT_EQ(detector->time, 0.5f);
        EXPECT_EQ(lost->count, 0);
        Frames(1, 0.5f);
        EXPECT_EQ(detector->time, 0.0f);
        EXPECT_EQ(lost->count, 1);
        EXPECT_FALSE(detector->test);
    }
}

TEST_F(DetectorTest, AnExitStopsTheBallTimerAndBothTimersNeverLoseTwiceInOneFrame) {
    GameObject& domino = Domino("Domino", 0);
    Frames(1, 0.25f);
    detector->ballTest = true;  // first release
    Frames(3, 0.25f);
    Out(domino);
    Frames(1, 0.25f);
    EXPECT_EQ(detector->balltime, 1.0f);
    EXPECT_FALSE(detector->ballTest) << "the first domino out stops the ball timer";
    Frames(4, 0.25f);
    EXPECT_EQ(detector->balltime, 1.0f) << "stopped, not counting";
    EXPECT_EQ(detector->time, 1.0f);

    detector->ballTest = true;  // second release: both timers now run out in the same frame
    // Both timers stand at 1.0, so three frames of 0.25 leave each at 0.25. In the fourth the
    // chain timer reaches zero and loses, and the ball timer keeps its 0.25.
    Frames(3, 0.25f);
    EXPECT_EQ(lost->count, 0);
    Frames(1, 0.25f);
    EXPECT_EQ(lost->count, 1);
    EXPECT_FALSE(detector->test) << "the chain timer failed the level";
    EXPECT_TRUE(detector->ballTest) << "the ball timer was skipped";
    EXPECT_EQ(detector->balltime, 0.25f);
    // The ball timer's flag is still set, so this run shows that it cannot lose the level a second
    // time.
    Run(1);
    EXPECT_EQ(lost->count, 1);
}

TEST_F(DetectorTest, ALostLevelKeepsCountingButCannotBeWon) {
    SoundPlayer();
    detector->domCount = 1;
    // The timer is shorter than the run below, so the level is lost before the domino moves.
    detector->balltime = 0.1f;
    detector->ballTest = true;
    GameObject& domino = Domino("Domino", 0);
    Run(0.2f);
    ASSERT_EQ(lost->count, 1);
    engine::LogCapture log;
    Out(domino);
    // The count now equals domCount, which would win a level still in play. Here only the count,
    // the log line and the sound follow.
    Frames(1);
    EXPECT_EQ(detector->counted(), 1);
    EXPECT_EQ(Lines(log, "Detector: 1 of 1 dominoes fallen"), 1);
    EXPECT_EQ(SoundCount("hit"), 1);
    EXPECT_EQ(won->count, 0);
    EXPECT_FALSE(ui->gameWin);
    Run(3);
    EXPECT_EQ(lost->count, 1) << "the chain timer does not lose it again";
}

TEST_F(DetectorTest, TheLoseScreenSaysHowTheShotFailed) {
    struct Case {
        const char* what;
        bool dominoFalls;  // one of the two leaves the volume, then the chain stalls
        bool intoShadow;   // the ball went into a shadow trap (it turned solid)
        Detector::Loss loss;
        const char* key;
    };
    const Case cases[] = {
        {"no domino fell", false, false, Detector::Loss::BallTimer, "lose_no_domino"},
        {"the chain stopped", true, false, Detector::Loss::ChainTimer, "lose_chain_stopped"},
        {"the ball in a shadow", false, true, Detector::Loss::BallTimer, "lose_shadow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With two dominoes asked for, the single one that may fall cannot win the level.
        detector->domCount = 2;
        GameObject& reasonObject = world().CreateObject("Reason");
        engine::Text& line = reasonObject.AddComponent<engine::Text>();
        // The line starts switched off, so finding it on later shows that the loss turned it on.
        reasonObject.SetActive(false);
        GameObject& fallback = world().CreateObject("Try Again");
        GameObject& flow = world().CreateObject("Flow");
        LoseReason& reason = flow.AddComponent<LoseReason>();
        reason.reason = &line;
        reason.fallback = &fallback;
        GameObject& shadow = Begin("Shadow", {8, 0.5f, 8}, "Shadow");
        // A shadow that caught the ball is set up directly as a solid collider, with no ball
        // involved. It stands outside the detector's volume.
        shadow.AddComponent<engine::BoxCollider>().SetTrigger(!c.intoShadow);
        shadow.AddComponent<ShadowLifeTime>();
        Finish(shadow, 0);
        GameObject& domino = Domino("Domino", 0);
        Domino("Other", 1);
        Frames(2);
        detector->ballTest = true;  // as the release does
        // An exit stops the ball timer, so this case ends by the chain timer and the other two by
        // the ball timer.
        if (c.dominoFalls) Out(domino);
        Frames(200);
        EXPECT_EQ(lost->count, 1);
        EXPECT_EQ(detector->loss(), c.loss);
        EXPECT_EQ(reason.reasonKey(), c.key);
        EXPECT_TRUE(reasonObject.activeSelf());
        EXPECT_FALSE(fallback.activeSelf()) << "the reason takes the place of the plain line";
        // Without text tables the line is the key, the numbers put in where it has places for them.
        EXPECT_EQ(line.text, c.key);
        world().Destroy(flow);  // leaves the loss event before the world goes
        Frames(1);
        // Each case loses its level, so the next one starts from a new world, detector and pair of
        // counters.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace gametest
