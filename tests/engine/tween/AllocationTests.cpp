// Steady-state frames allocate nothing: tweens running, looping, ending and being replaced from callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenRunner.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

TEST(TweenAllocation, SteadyFramesAllocateNothing) {
    TweenRunner runner;
    std::vector<float> values(300, 0);
    // Each short tween, when it ends, starts its successor on the same slot.
    struct Relay {
        TweenRunner* runner;
        float* value;
        void Start() const {
            runner->Float(0, 1, 0.3f, [value = value](float v) { *value = v; })
                .SetEase(Ease::InOutBack)
                .OnComplete([relay = *this] { relay.Start(); });
        }
    };
    for (int i = 0; i < 100; ++i) {
        float* value = &values[i];
        runner.Float(0, 1, 1, [value](float v) { *value = v; }).SetLoops(-1, LoopType::Yoyo);
        runner.Vector2({0, 0}, {1, 1}, 0.7f, [value](Vector2 v) { *value = v.x; })
            .SetLoops(-1)
            .SetUnscaled()
            .OnUpdate([value] { *value += 0; });
        Relay{&runner, &values[100 + i]}.Start();
    }
    for (int frame = 0; frame < 120; ++frame) runner.Update(1 / 60.0f, 1 / 60.0f);  // warm up

    long allocations = 0;
    {
        alloctest::AllocationCounter counter;
        for (int frame = 0; frame < 600; ++frame) runner.Update(1 / 60.0f, 1 / 60.0f);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(runner.Count(), 300u);
}

}  // namespace
}  // namespace engine
