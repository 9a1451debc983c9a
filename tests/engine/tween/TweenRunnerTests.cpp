// The tween runner: values over time, delay, loops, callback order, kill, time scale, lifetimes and
// callbacks that create or kill tweens while the runner is updating.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"

namespace engine {
namespace {

// A runner and a log of what its tweens did, as short strings ("start", "0.5", "update", "complete").
class TweenRunnerTest : public ::testing::Test {
protected:
    std::function<void(float)> Record() {
        return [this](float v) {
            last = v;
            events.push_back(Format(v));
        };
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
    // A linear float tween that logs start, values, update and complete.
    TweenHandle Traced(float from, float to, float duration) {
        return runner.Float(from, to, duration, Record())
            .SetEase(Ease::Linear)
            .OnStart(Note("start"))
            .OnComplete(Note("complete"));
    }
    // The values seen, one per Update of the given time.
    std::vector<float> Run(int frames, float dt) {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            runner.Update(dt, dt);
            seen.push_back(last);
        }
        return seen;
    }
    static std::string Format(float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    using Events = std::vector<std::string>;

    TweenRunner runner;
    Events events;
    float last = -1;
};

TEST_F(TweenRunnerTest, CallbacksComeInOrderAndCompleteOnce) {
    Traced(0, 1, 1).OnUpdate(Note("update"));
    EXPECT_EQ(runner.Count(), 1u);
    EXPECT_TRUE(events.empty()) << "nothing runs before the first Update";
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(events, (Events{"start", "0.5", "update"}));
    events.clear();
    runner.Update(0.5f, 0.5f);
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(events, (Events{"1", "update", "complete"}));
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TweenRunnerTest, DefaultsToOutQuadAndEndsExactlyOnTheTarget) {
    runner.Float(0, 1, 1, Record());
    runner.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(last, 0.75f);

    // A step past the end stops on `to` itself, even where from + (to - from) * 1 would round off,
    // and even for a curve that overshoots.
    for (Ease ease : {Ease::Linear, Ease::OutBack, Ease::OutElastic}) {
        last = -1;
        const TweenHandle handle = runner.Float(0.1f, 0.3f, 0.7f, Record()).SetEase(ease);
        for (int i = 0; i < 8 && handle.IsPlaying(); ++i) runner.Update(0.1f, 0.1f);
        EXPECT_FALSE(handle.IsPlaying()) << EaseName(ease);
        EXPECT_EQ(last, 0.3f) << EaseName(ease);
    }
}

TEST_F(TweenRunnerTest, ZeroDurationAppliesTheEndOnItsFirstUpdate) {
    Traced(2, 5, 0);
    runner.Update(0, 0);
    EXPECT_EQ(events, (Events{"start", "5", "complete"}));
    EXPECT_EQ(runner.Count(), 0u);

    events.clear();
    Traced(2, 5, 0).SetLoops(2, LoopType::Yoyo);
    runner.Update(0.1f, 0.1f);
    EXPECT_EQ(events, (Events{"start", "2", "complete"})) << "a zero-length there-and-back ends on from";
}

TEST_F(TweenRunnerTest, DelayHoldsBackStartAndCarriesLeftoverTime) {
    Traced(0, 1, 1).SetDelay(0.5f);
    runner.Update(0.25f, 0.25f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runner.Count(), 1u) << "a waiting tween is playing";
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(events, (Events{"start", "0.25"}));

    // The delay runs on the tween's own clock: paused scaled time does not eat into it.
    runner.KillAll();
    events.clear();
    Traced(0, 1, 1).SetDelay(0.5f);
    runner.Update(0, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenRunnerTest, LoopsRestartOrYoyoLegByLeg) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> expected;  // one value per half-second frame
    };
    const Case cases[] = {
        {"once", 1, LoopType::Restart, {15, 20, 20}},
        {"restart twice", 2, LoopType::Restart, {15, 10, 15, 20, 20}},
        {"there and back", 2, LoopType::Yoyo, {15, 20, 15, 10, 10}},
        {"there, back, there", 3, LoopType::Yoyo, {15, 20, 15, 10, 15, 20, 20}},
        {"yoyo once", 1, LoopType::Yoyo, {15, 20, 20}},
        {"zero counts as once", 0, LoopType::Restart, {15, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Traced(10, 20, 1).SetLoops(c.loops, c.type);
        EXPECT_EQ(Run(static_cast<int>(c.expected.size()), 0.5f), c.expected);
        EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 1);
        EXPECT_EQ(runner.Count(), 0u);
    }
}

TEST_F(TweenRunnerTest, YoyoPlaysTheCurveBackwardsOnTheWayBack) {
    runner.Float(0, 100, 1, Record()).SetLoops(2, LoopType::Yoyo);  // OutQuad
    runner.Update(1.25f, 1.25f);
    // A quarter into the way back is where the way there was at three quarters.
    EXPECT_FLOAT_EQ(last, 100 * Evaluate(Ease::OutQuad, 0.75f));
}

TEST_F(TweenRunnerTest, BigStepsSkipWholeLegsAndStillEndOnce) {
    Traced(0, 10, 1).SetLoops(3);
    runner.Update(2.5f, 2.5f);
    EXPECT_FLOAT_EQ(last, 5);
    runner.Update(100, 100);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(events.back(), "complete");
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
}

TEST_F(TweenRunnerTest, InfiniteLoopsNeverCompleteUntilKilled) {
    const TweenHandle handle = Traced(0, 10, 1).SetLoops(-1, LoopType::Yoyo);
    Run(1005, 0.25f);
    EXPECT_TRUE(handle.IsPlaying());
    EXPECT_FLOAT_EQ(last, 7.5f);  // 251.25 s: an odd leg (on the way back), a quarter in
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0);
    handle.Kill(true);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(events.back(), "complete");
    EXPECT_FALSE(handle.IsPlaying());
}

TEST_F(TweenRunnerTest, KillStopsSilentlyOrCompletes) {
    const TweenHandle silent = Traced(0, 1, 1);
    runner.Update(0.5f, 0.5f);
    silent.Kill();
    EXPECT_FALSE(silent.IsPlaying());
    EXPECT_EQ(runner.Count(), 0u);
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(events, (Events{"start", "0.5"}));

    events.clear();
    const TweenHandle completed = Traced(0, 1, 1);
    runner.Update(0.25f, 0.25f);
    completed.Kill(true);
    EXPECT_EQ(events, (Events{"start", "0.25", "1", "complete"}));
    completed.Kill(true);
    runner.Update(1, 1);
    EXPECT_EQ(events.size(), 4u) << "completing twice does nothing";

    // Still waiting: it starts first, so OnStart always comes before OnComplete.
    events.clear();
    Traced(0, 1, 1).SetDelay(5).Kill(true);
    EXPECT_EQ(events, (Events{"start", "1", "complete"}));

    // The end of the last leg: a there-and-back ends on from.
    events.clear();
    Traced(3, 8, 1).SetLoops(2, LoopType::Yoyo).Kill(true);
    EXPECT_EQ(events, (Events{"start", "3", "complete"}));
}

TEST_F(TweenRunnerTest, StaleAndEmptyHandlesAreHarmless) {
    const TweenHandle empty;
    EXPECT_FALSE(empty.IsPlaying());
    empty.Kill(true);
    empty.SetDelay(1).SetEase(Ease::InQuad).OnComplete(Note("never"));

    const TweenHandle old = Traced(0, 1, 0);
    runner.Update(0, 0);
    const TweenHandle fresh = Traced(5, 6, 1);  // may reuse the old tween's storage
    old.SetEase(Ease::InQuad).SetLoops(3).OnComplete(Note("never"));
    old.Kill(true);
    EXPECT_TRUE(fresh.IsPlaying());
    Run(2, 0.5f);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(std::count(events.begin(), events.end(), "never"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 2);

    TweenHandle orphan;
    {
        TweenRunner shortLived;
        orphan = shortLived.Float(0, 1, 1, Record());
        EXPECT_TRUE(orphan.IsPlaying());
    }
    EXPECT_FALSE(orphan.IsPlaying());
    orphan.SetDelay(1).Kill(true);
}

TEST_F(TweenRunnerTest, PausedScaledTimeStopsOnlyScaledTweens) {
    float scaled = -1, unscaled = -1;
    runner.Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    runner.Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
    runner.Update(0, 0.5f);
    EXPECT_EQ(scaled, 0) << "started, but held at from";
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    runner.Update(0, 0.5f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(runner.Count(), 1u);
    runner.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
}

TEST_F(TweenRunnerTest, ExpiredLifetimeDropsTheTweenWithoutCallbacks) {
    auto owner = std::make_shared<int>(0);
    const TweenHandle before = Traced(0, 1, 1).SetLifetime(owner);
    auto otherOwner = std::make_shared<int>(0);
    const TweenHandle midway = Traced(0, 1, 1).SetLifetime(otherOwner).SetDelay(0.5f);
    runner.Update(0.75f, 0.75f);  // both started; `before` is at 0.75, `midway` at 0.25
    events.clear();

    owner.reset();
    EXPECT_FALSE(before.IsPlaying()) << "gone as soon as its owner is";
    EXPECT_EQ(runner.Count(), 1u);
    otherOwner.reset();
    midway.Kill(true);
    runner.Update(1, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runner.Count(), 0u);

    // An owner destroyed by the tween's own OnStart: no value follows.
    auto doomed = std::make_shared<int>(0);
    Traced(0, 1, 1).SetLifetime(doomed).OnStart([&] {
        events.push_back("start");
        doomed.reset();
    });
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(events, (Events{"start"}));
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TweenRunnerTest, VectorAndScaleTweensLerpEveryComponent) {
    Vector2 position{-1, -1};
    Vector3 point{-1, -1, -1};
    Vector3 scale{-1, -1, -1};
    runner.Vector2({0, 10}, {4, 30}, 1, [&](Vector2 v) { position = v; }).SetEase(Ease::Linear);
    runner.Vector3({1, 2, 3}, {3, 2, 1}, 1, [&](Vector3 v) { point = v; }).SetEase(Ease::InQuad);
    runner.UniformScale(1, 0.1f, 1, [&](Vector3 v) { scale = v; }).SetEase(Ease::Linear);
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(position, Vector2(2, 20));
    EXPECT_TRUE(math::Near(point, {1.5f, 2, 2.5f}));
    EXPECT_TRUE(math::Near(scale, Vector3(0.55f)));
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(position, Vector2(4, 30));
    EXPECT_EQ(point, Vector3(3, 2, 1));
    EXPECT_EQ(scale, Vector3(0.1f));
}

TEST_F(TweenRunnerTest, CallbacksMayStartTweensWhichBeginNextFrame) {
    // A chain: each completion starts the next one.
    int started = 0;
    std::function<void()> chain = [&] {
        if (++started < 3) runner.Float(0, 1, 0.5f, Record()).SetEase(Ease::Linear).OnComplete(chain);
    };
    runner.Float(0, 1, 0.5f, Record()).SetEase(Ease::Linear).OnComplete(chain);
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(runner.Count(), 1u);
    EXPECT_EQ(events.size(), 1u) << "the new tween has not moved yet";
    runner.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(last, 0.5f);

    // Enough new tweens from one callback to move the runner's storage while it walks it.
    events.clear();
    runner.KillAll();
    std::vector<float> values(200, -1);
    runner.Float(0, 1, 1, [&](float) {
        for (float& value : values) runner.Float(0, 1, 1, [&value](float v) { value = v; });
    });
    runner.Float(0, 1, 1, Record()).SetEase(Ease::Linear);
    runner.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(last, 0.5f) << "the tween after the busy one still ran";
    EXPECT_EQ(values.front(), -1);
    runner.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(values.front(), 0.75f);
    EXPECT_FLOAT_EQ(values.back(), 0.75f);
}

TEST_F(TweenRunnerTest, CallbacksMayKillTweensIncludingThemselves) {
    // Stopping itself from its own setter: no further value, no completion.
    TweenHandle self;
    self = Traced(0, 1, 1).OnUpdate(Note("update"));
    runner
        .Float(0, 1, 1,
               [&](float v) {
                   if (v > 0.4f) self.Kill();
               })
        .SetEase(Ease::Linear);
    Run(2, 0.25f);
    EXPECT_EQ(events, (Events{"start", "0.25", "update", "0.5", "update"}));
    EXPECT_FALSE(self.IsPlaying());

    // Completing itself from its setter: completes once, on the end value.
    events.clear();
    TweenHandle hasty;
    hasty = runner.Float(0, 1, 1, [&](float v) {
        events.push_back(Format(v));
        hasty.Kill(true);
    });
    hasty.SetEase(Ease::Linear).OnComplete(Note("complete"));
    Run(3, 0.25f);
    EXPECT_EQ(events, (Events{"0.25", "1", "complete"}));

    // One tween kills a later one (which then never moves) and an earlier one (already moved).
    events.clear();
    float earlierValue = -1, laterValue = -1;
    TweenHandle earlier = runner.Float(0, 1, 1, [&](float v) { earlierValue = v; }).SetEase(Ease::Linear);
    TweenHandle later;
    runner.Float(0, 1, 1, [&](float) {
        earlier.Kill();
        later.Kill();
    });
    later = runner.Float(0, 1, 1, [&](float v) { laterValue = v; });
    runner.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(earlierValue, 0.5f);
    EXPECT_EQ(laterValue, -1);
    EXPECT_EQ(runner.Count(), 1u);

    // KillAll from a callback stops everything, the caller included.
    runner.Float(0, 1, 1, Record()).OnStart([&] { runner.KillAll(); });
    runner.Float(0, 1, 1, Record());
    runner.Update(0.5f, 0.5f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TweenRunnerTest, CapturedStateFreedAfterATweenEndsMayUseTheRunner) {
    // When the finished tween's setter is freed, the state it captured kills one tween and starts another.
    struct Farewell {
        TweenRunner* runner;
        TweenHandle victim;
        float* value;
        ~Farewell() {
            victim.Kill();
            runner->Float(0, 1, 1, [value = value](float v) { *value = v; }).SetEase(Ease::Linear);
        }
    };
    float value = -1;
    const TweenHandle victim = runner.Float(0, 1, 10, Record());
    auto farewell = std::make_shared<Farewell>(&runner, victim, &value);
    runner.Float(0, 1, 0, [farewell](float) {});
    farewell.reset();
    runner.Update(0.5f, 0.5f);
    EXPECT_FALSE(victim.IsPlaying());
    EXPECT_EQ(runner.Count(), 1u);
    runner.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenRunnerTest, BadInputsAreLoggedAndCountAsZero) {
    LogCapture log;
    Traced(0, 1, -2);
    runner.Update(0, 0);
    EXPECT_EQ(events, (Events{"start", "1", "complete"}));
    EXPECT_TRUE(log.Contains("TweenRunner::Float: duration -2", LogLevel::Error));

    events.clear();
    Traced(0, 1, 1).SetDelay(-1);
    EXPECT_TRUE(log.Contains("TweenHandle::SetDelay", LogLevel::Error));
    runner.Update(0.5f, 0.5f);
    EXPECT_EQ(events, (Events{"start", "0.5"}));

    // Update from inside a callback would move tweens twice in one frame.
    runner.KillAll();
    runner.Float(0, 1, 1, [&](float) { runner.Update(1, 1); });
    runner.Update(0.5f, 0.5f);
    EXPECT_TRUE(log.Contains("called again from inside a tween callback", LogLevel::Error));
}

}  // namespace
}  // namespace engine
