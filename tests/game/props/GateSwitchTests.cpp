// The gate and its switch plate on real physics: the aim line passes both, a closed gate stops the ball
// dead, and the ball that crosses the plate first finds the gate open.
#include "engine/core/Log.h"
#include "game/props/GateSwitch.h"
#include "tests/game/ball/BallTestSupport.h"

namespace gametest {
namespace {

class GateSwitchTest : public BallTest {
protected:
    // A bar across the ball's line at z = 5, on the layer the aim line does not see, and its plate.
    GateSwitch& GateWithPlate(float plateX) {
        GameObject& bar = Begin("Gate", {0, 0.5f, 5}, "Obstacle`");
        bar.SetLayer(engine::IgnoreRaycastLayer);
        bar.transform().SetLocalScale({3, 1, 0.3f});
        bar.AddComponent<engine::BoxCollider>();
        Finish(bar, 1, true);
        GameObject& plate = Begin("Plate", {plateX, 0.2f, 2});
        plate.SetLayer(engine::IgnoreRaycastLayer);
        plate.transform().SetLocalScale({1, 0.4f, 1});
        plate.AddComponent<engine::BoxCollider>().SetTrigger(true);
        GateSwitch& gate = plate.AddComponent<GateSwitch>();
        gate.gate = &bar;
        Finish(plate, 0);
        return gate;
    }
};

TEST_F(GateSwitchTest, TheBallOverThePlateFindsTheGateOpenElseItStopsDeadOnIt) {
    const struct {
        const char* what;
        float plateX;
        bool through;
    } cases[] = {{"plate on the route", 0, true}, {"plate beside it", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Referee();
        Ball ball = MakeBall();
        GateSwitch& gate = GateWithPlate(c.plateX);
        Box("Domino", {0, 0.5f, 9}, {1, 1, 0.2f}, 1, "Dom");
        Frames(1);
        Press();
        Frames(1);
        ASSERT_EQ(ball.aim->pos.size(), 1u);
        EXPECT_GT(ball.aim->pos[0].z, 8.8f) << "the aim line passes the gate and the plate";
        Release();
        Frames(1);
        Run(1.5f);
        EXPECT_EQ(gate.opened(), c.through);
        EXPECT_EQ(ball.position().z > 6, c.through);
        EXPECT_EQ(ball.control->speed, 0.0f) << "stopped by the domino or by the gate";
        EXPECT_EQ(gate.gate->activeSelf(), !c.through) << "an open gate has sunk away";
    }
}

TEST_F(GateSwitchTest, APlateWithoutAGateSaysSo) {
    engine::LogCapture log;
    GateSwitch& gate = GateWithPlate(0);
    gate.gate = nullptr;
    Box("Rolling box", {0, 0.5f, 2}, {0.3f, 0.3f, 0.3f}, 1);
    Run(0.2f);
    EXPECT_FALSE(gate.opened());
    EXPECT_TRUE(log.Contains("GateSwitch: Plate has no gate to open", engine::LogLevel::Error));
}

}  // namespace
}  // namespace gametest
