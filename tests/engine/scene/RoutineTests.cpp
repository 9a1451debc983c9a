// Routines (coroutines on components) and delayed calls: each kind of wait, child routines, stopping,
// ending with the object, and Invoke by name on game time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Routine.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::Routine;
using engine::RoutineId;
using engine::Time;

// Goes into the notes so that a test can state the frame in which a step ran. Time::Reset() starts
// the count again, which lets StopFromInsideTheRoutineItself expect the same numbers in both of
// its passes.
std::string FrameText() {
    return std::to_string(Time::frameCount());
}

// Notes when a routine's frame is freed.
struct Guard {
    std::string name;
    // Runs when a routine reaches its end and also when it is destroyed while waiting, because a
    // coroutine's locals live in its frame. The note joins name and text, so a guard named "ticks"
    // leaves "ticks.freed".
    ~Guard() { scenetest::Note(name, "freed"); }
};

// Routines of every kind; each notes what it does with the frame number.
class Runner : public engine::Component {
public:
    bool flag = false;
    // Set by the test from the result of StartRoutine. StopsItself reads it only after its first
    // wait, when the assignment has been made.
    RoutineId self = 0;
    int rings = 0;
    int agains = 0;

    // Waits count times and notes the frame after each wait. At the tests' pace of 60 frames a
    // second, 0.5 seconds and a count of 3 give ticks at frames 30, 60 and 90.
    Routine Ticks(float seconds, int count, bool realtime) {
        Guard guard{"ticks"};
        for (int i = 0; i < count; ++i) {
            if (realtime) {
                co_await engine::WaitForSecondsRealtime(seconds);
            } else {
                co_await engine::WaitForSeconds(seconds);
            }
            scenetest::Note("tick", FrameText());
        }
    }
    // Alternates the two waits to pin where in a frame each one resumes. Begun in the Update of
    // frame 1, it reaches the end of frame 1, goes on after the Update of frame 2 and finishes at
    // the end of frame 2.
    Routine Phases() {
        scenetest::Note("phases", "begin " + FrameText());
        co_await engine::WaitForEndOfFrame();
        scenetest::Note("phases", "end of frame " + FrameText());
        co_await engine::NextFrame();
        scenetest::Note("phases", "next frame " + FrameText());
        co_await engine::WaitForEndOfFrame();
        scenetest::Note("phases", "end of frame " + FrameText());
    }
    // Starts another routine while end-of-frame waits are being resumed. The new wait must not be
    // served in the same pass, or the inner note would carry frame 1 instead of 2.
    Routine EndsTwice() {
        co_await engine::WaitForEndOfFrame();
        scenetest::Note("outer", "end of frame " + FrameText());
        StartRoutine(EndOnce("started at the end"));
        co_await engine::NextFrame();
    }
    // The name is taken by value: the coroutine keeps its own copy in its frame, while the
    // temporary string passed in is gone once the starting expression ends. A reference would
    // dangle after the wait.
    Routine EndOnce(std::string name) {
        co_await engine::WaitForEndOfFrame();
        scenetest::Note(name, "end of frame " + FrameText());
    }
    Routine Until() {
        // Captures the component, not the value of flag, so a change the test makes between frames
        // is seen at the next check.
        const auto flagSet = [this] { return flag; };
        co_await engine::WaitUntil(flagSet);
        scenetest::Note("until", FrameText());
    }
    // Waits for a condition that holds a shared value, then lets it go.
    Routine UntilShared(std::shared_ptr<int> shared) {
        const auto positive = [shared] { return *shared > 0; };
        co_await engine::WaitUntil(positive);
        scenetest::Note("shared", std::to_string(*shared));
    }
    // With frames at 0 the loop is skipped and the routine ends without a single wait, which is
    // the instant child that Parent awaits.
    Routine Child(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await engine::NextFrame();
            scenetest::Note("child", "frame " + FrameText());
        }
        scenetest::Note("child", "done");
    }
    // Makes a third level: Parent waits for Middle, which waits for Child. When the innermost
    // ends, both outer ones go on in that same frame.
    Routine Middle() {
        scenetest::Note("middle", "begin");
        co_await Child(1);
        scenetest::Note("middle", "done " + FrameText());
    }
    // Awaits a child that takes two frames, one that takes none and one with a child of its own.
    // The notes show that no extra frame is lost between a child's end and the parent's next step.
    Routine Parent() {
        Guard guard{"parent"};
        scenetest::Note("parent", "begin");
        co_await Child(2);
        scenetest::Note("parent", "after child " + FrameText());
        co_await Child(0);
        scenetest::Note("parent", "after instant child " + FrameText());
        co_await Middle();
        scenetest::Note("parent", "done " + FrameText());
    }
    // Has no way out of its loop, so a "freed" note from its guard can only mean that it was
    // stopped or that its owner ended.
    Routine Forever(std::string name) {
        Guard guard{name};
        for (;;) {
            co_await engine::NextFrame();
            scenetest::Note(name, FrameText());
        }
    }
    Routine StopsItself(bool all) {
        Guard guard{"self"};
        // Lets StartRoutine return first, so that the test can store the id in self before the
        // routine uses it.
        co_await engine::NextFrame();
        scenetest::Note("self", "stopping " + FrameText());
        if (all) {
            StopAllRoutines();
        } else {
            StopRoutine(self);
        }
        // Stopping the running routine does not cut it off here: its frame is still executing, so
        // it is freed only when it reaches the wait below.
        scenetest::Note("self", "runs on to its next wait");
        co_await engine::NextFrame();
        scenetest::Note("self", "must not run");
    }
    Routine StopsEverything() {
        Guard guard{"inner"};
        // Reached while the routine that started this one is still in the middle of its own step,
        // so two running routines are stopped at once. Each ends at its own next wait.
        StopAllRoutines();
        scenetest::Note("inner", "stopped all");
        co_await engine::NextFrame();
        scenetest::Note("inner", "must not run");
    }
    Routine StartsAStopper() {
        Guard guard{"outer"};
        co_await engine::NextFrame();
        // Runs the inner routine at once up to its first wait, where it is freed. That is why
        // "inner.freed" is noted before this routine's next line.
        StartRoutine(StopsEverything());
        scenetest::Note("outer", "goes on to its next wait");
        co_await engine::NextFrame();
        scenetest::Note("outer", "must not run");
    }

    void Ring() {
        ++rings;
        scenetest::Note("ring", FrameText());
    }
    void Again() {
        ++agains;
        // The limit of 100 keeps the test finite should a call with zero delay ever run within the
        // same frame.
        if (agains < 100) Invoke("Again", 0);
    }
    // Registered like the others, so a lookup by name finds it, but Invoke has no argument to pass
    // and must refuse it.
    void WithArgument(int) {}
};
// Invoke finds methods by these names. The initialiser of this constant does the registering,
// before the tests run.
const bool registeredRunner = engine::Register<Runner>("Runner")
                                  .Method("Ring", &Runner::Ring)
                                  .Method("Again", &Runner::Again)
                                  .Method("WithArgument", &Runner::WithArgument);

// Starts a routine from its first Update, next to lifecycle notes.
class PhaseProbe : public Runner {
public:
    bool started = false;
    void Update() override {
        scenetest::Note("probe", "Update " + FrameText());
        // The routine runs at once up to its first wait, so "phases.begin 1" falls between this
        // component's Update and LateUpdate notes.
        if (!started) StartRoutine(Phases());
        started = true;
    }
    void LateUpdate() override { scenetest::Note("probe", "LateUpdate " + FrameText()); }
};
const bool probeRegistered = engine::Register<PhaseProbe>("PhaseProbe");

class RoutineTest : public WorldTest {
protected:
    // The base class is constructed before this member, so the world that Make uses is ready.
    // Every test starts with this one component on an active object.
    Runner& runner = Make("Runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, WaitForSecondsRunsOnGameTime) {
    runner.StartRoutine(runner.Ticks(0.5f, 3, false));
    Frames(95);
    EXPECT_EQ(Take(), (Strings{"tick.30", "tick.60", "tick.90", "ticks.freed"}));

    runner.StartRoutine(runner.Ticks(0.5f, 1, false));  // at frame 95
    // Ten of the thirty frames pass before the clock stops. The 100 stopped frames do not count,
    // so the wait ends 20 frames after the restart: 95 + 10 + 100 + 20 = 225.
    Frames(10);
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(Take(), Strings{}) << "a stopped clock holds the wait";
    Time::SetTimeScale(1);
    Frames(19);
    EXPECT_EQ(Take(), Strings{});
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"tick.225", "ticks.freed"}));

    // At double speed half a second of game time takes 15 frames, so the wait begun at frame 225
    // ends at 240.
    Time::SetTimeScale(2);
    runner.StartRoutine(runner.Ticks(0.5f, 1, false));
    Frames(15);
    EXPECT_EQ(Take(), (Strings{"tick.240", "ticks.freed"}));
}

TEST_F(RoutineTest, WaitForSecondsRealtimeIgnoresTheTimeScale) {
    Time::SetTimeScale(0);
    runner.StartRoutine(runner.Ticks(0.5f, 2, true));
    Frames(60);
    EXPECT_EQ(Take(), (Strings{"tick.30", "tick.60", "ticks.freed"}));
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdateAndNextFrameAfterUpdate) {
    Make("Probe").AddComponent<PhaseProbe>();
    Frames(3);
    EXPECT_EQ(Take(),
              (Strings{"probe.Update 1", "phases.begin 1", "probe.LateUpdate 1", "phases.end of frame 1",
                       "probe.Update 2", "phases.next frame 2", "probe.LateUpdate 2", "phases.end of frame 2",
                       "probe.Update 3", "probe.LateUpdate 3"}));
}

TEST_F(RoutineTest, EndOfFrameWaitBegunAtTheEndOfAFrameMeansTheNextFrame) {
    runner.StartRoutine(runner.EndsTwice());
    // The third frame shows that nothing more is noted once both routines have ended.
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"outer.end of frame 1", "started at the end.end of frame 2"}));
}

TEST_F(RoutineTest, WaitUntilResumesInTheFirstFrameTheConditionHolds) {
    runner.StartRoutine(runner.Until());
    // The flag is still false in frames 1 to 3. Set between frames, it is first seen in frame 4,
    // and the fifth frame shows that the routine resumes only once.
    Frames(3);
    EXPECT_EQ(Take(), Strings{});
    runner.flag = true;
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"until.4"}));
}

// A condition's captures live as long as the wait and are freed once: gcc 12 destroys a lambda written
// inside the awaited expression twice, so routines name their conditions first (see RoutinePatternTests).
TEST_F(RoutineTest, AnAwaitedConditionKeepsItsCapturesAndFreesThemOnce) {
    auto shared = std::make_shared<int>(0);
    runner.StartRoutine(runner.UntilShared(shared));
    // The value is 0, so the condition "greater than 0" fails and the routine stays in its wait.
    // The count below is the test's own pointer plus the three references held for the routine.
    Frames(2);
    // The parameter, the named condition and the copy the wait keeps.
    EXPECT_EQ(shared.use_count(), 4);
    *shared = 5;
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"shared.5"}));
    EXPECT_EQ(shared.use_count(), 1) << "the ended routine let its references go, once each";
}

TEST_F(RoutineTest, AwaitingAChildRoutineResumesWhenItEnds) {
    runner.StartRoutine(runner.Parent());
    // Starting runs the parent up to its first await, so its opening note is there before any
    // frame has passed.
    EXPECT_EQ(Take(), (Strings{"parent.begin"}));
    Frames(5);
    EXPECT_EQ(Take(), (Strings{"child.frame 1", "child.frame 2", "child.done", "parent.after child 2",
                               "child.done", "parent.after instant child 2", "middle.begin", "child.frame 3",
                               "child.done", "middle.done 3", "parent.done 3", "parent.freed"}));
}

TEST_F(RoutineTest, StopRoutineAndStopAllRoutinesFromOutside) {
    const RoutineId a = runner.StartRoutine(runner.Forever("a"));
    runner.StartRoutine(runner.Forever("b"));
    EXPECT_NE(a, 0u);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"a.1", "b.1"}));
    runner.StopRoutine(a);
    // The guard's note is there without another frame: a routine stopped from outside while it
    // waits is freed inside the call.
    EXPECT_EQ(Take(), (Strings{"a.freed"}));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"b.2"}));
    runner.StopRoutine(a);  // stopping twice is harmless
    // Zero is what StartRoutine returns when it refuses, so passing it on must do nothing and
    // leave routine "b" alone.
    runner.StopRoutine(0);
    runner.StopAllRoutines();
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"b.freed"}));
}

TEST_F(RoutineTest, StopFromInsideTheRoutineItself) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "StopAllRoutines" : "StopRoutine");
        // Puts the frame count back so that both passes expect frames 1 to 3.
        Time::Reset();
        runner.StartRoutine(runner.Forever("other"));
        runner.self = runner.StartRoutine(runner.StopsItself(all));
        Frames(3);
        Strings expected = {"other.1", "self.stopping 1", "self.runs on to its next wait", "self.freed"};
        if (all) {
            // StopAllRoutines frees the waiting "other" within the call, so its note lands after
            // "self.stopping 1" and before the running routine's next note, at position 2.
            expected.insert(expected.begin() + 2, "other.freed");
        } else {
            expected.insert(expected.end(), {"other.2", "other.3"});
        }
        EXPECT_EQ(Take(), expected);
        // Ends the "other" that survives the StopRoutine pass; the Take after it drops its "freed"
        // note, so the next pass starts with an empty list.
        runner.StopAllRoutines();
        Take();
    }
}

TEST_F(RoutineTest, ARoutineStoppedByOneItStartedEndsAtItsNextWait) {
    runner.StartRoutine(runner.StartsAStopper());
    Frames(3);
    EXPECT_EQ(Take(),
              (Strings{"inner.stopped all", "inner.freed", "outer.goes on to its next wait", "outer.freed"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObject) {
    engine::GameObject& other = Make("Other");
    Runner& second = other.AddComponent<Runner>();
    runner.StartRoutine(runner.Forever("destroyed"));
    second.StartRoutine(second.Forever("deactivated"));
    second.StartRoutine(second.Parent());
    Frames(1);
    Take();

    // Destroying is put off to the coming frame, while switching an object off acts at once. So
    // only the routines of the second object have been freed at the check below.
    engine::Destroy(runner.gameObject());
    other.SetActive(false);
    EXPECT_EQ(Take(), (Strings{"deactivated.freed", "parent.freed"}));
    Frames(1);
    // There is no "destroyed.2": the routine does not resume in the frame that removes its object,
    // it is only freed.
    EXPECT_EQ(Take(), (Strings{"destroyed.freed"}));
    other.SetActive(true);
    Frames(3);
    EXPECT_EQ(Take(), Strings{}) << "a deactivated object's routines do not come back";

    // Nor can one start while the object is inactive.
    other.SetActive(false);
    engine::LogCapture log;
    // Refused with the id 0. The body of the routine is not entered, so its guard is not made and
    // leaves no "never.freed" note either.
    EXPECT_EQ(second.StartRoutine(second.Forever("never")), 0u);
    EXPECT_TRUE(log.Contains("inactive", engine::LogLevel::Error));
    EXPECT_EQ(Take(), Strings{}) << "the routine never began";
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentButNotWhenItIsDisabled) {
    Runner& extra = runner.gameObject().AddComponent<Runner>();
    extra.StartRoutine(extra.Forever("extra"));
    runner.StartRoutine(runner.Forever("main"));
    // Disabling does not touch routines, so "extra.1" is still noted in the next frame; only
    // destroying the component ends them.
    extra.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"extra.1", "main.1"}));
    engine::Destroy(extra);
    Frames(2);
    // The destroyed component's routine no longer resumes in frame 2, and it is freed after the
    // other routine has had its turn in that frame.
    EXPECT_EQ(Take(), (Strings{"main.2", "extra.freed", "main.3"}));
}

TEST_F(RoutineTest, InvokeCallsByNameAfterGameTime) {
    runner.Invoke("Ring", 0.5f);
    EXPECT_TRUE(runner.IsInvoking());
    // One frame short of half a second: the call must not come at frame 29 but at frame 30.
    Frames(29);
    EXPECT_EQ(runner.rings, 0);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"ring.30"}));
    EXPECT_FALSE(runner.IsInvoking());
    Frames(60);
    EXPECT_EQ(runner.rings, 1);

    // Held by a stopped clock; cancelled calls never come.
    runner.Invoke("Ring", 0.25f);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(runner.rings, 1);
    Time::SetTimeScale(1);
    // A quarter of a second is 15 frames. Invoked at frame 90 and held for 60 stopped frames, the
    // call comes at 90 + 60 + 15 = 165.
    Frames(15);
    EXPECT_EQ(runner.rings, 2);
    runner.Invoke("Ring", 0.1f);
    runner.Invoke("Ring", 0.2f);
    runner.CancelInvoke();
    EXPECT_FALSE(runner.IsInvoking());
    Frames(30);
    EXPECT_EQ(runner.rings, 2);

    // A call for a destroyed object never comes.
    runner.Invoke("Ring", 0.1f);
    engine::Destroy(runner.gameObject());
    Frames(30);
    // Read from the notes and not from runner.rings, because runner refers to a component of the
    // destroyed object. The one note left is that of the call at frame 165.
    EXPECT_EQ(Take(), (Strings{"ring.165"}));
}

TEST_F(RoutineTest, InvokeFromTheInvokedCallWaitsForTheNextFrame) {
    runner.Invoke("Again", 0);
    Frames(3);
    // Each call with zero delay comes in the frame after the one that asked for it, so three
    // frames give exactly three calls.
    EXPECT_EQ(runner.agains, 3);
}

TEST_F(RoutineTest, InvokeRefusesUnknownMethodsAndMethodsWithArguments) {
    engine::LogCapture log;
    runner.Invoke("Nope", 0.1f);
    runner.Invoke("WithArgument", 0.1f);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_TRUE(log.Contains("\"Nope\"", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("\"WithArgument\"", engine::LogLevel::Error));
    EXPECT_FALSE(runner.IsInvoking());
}

}  // namespace
}  // namespace scenetest
