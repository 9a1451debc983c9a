// The --show-fps line: its figures from the first whole frame, then over half-second windows, on a canvas
// over the others that outlives scene loads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/FrameStatsOverlay.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {

using Clock = app::FrameStatsOverlay::Clock;
using std::chrono::microseconds;

TEST(FrameStatsOverlay, AveragesEachHalfSecondAndShowsTheLastDrawCalls) {
    engine::World world;
    world.MakeCurrent();
    app::FrameStatsOverlay overlay(world);
    engine::GameObject* canvas = world.Find("Frame Stats");
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->GetComponent<engine::Canvas>()->sortingOrder, 1000) << "over every other canvas";
    engine::Text* text = canvas->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    engine::GameObject& panel = text->gameObject().transform().parent()->gameObject();
    EXPECT_FALSE(panel.activeSelf()) << "no empty backing before the first figures";

    // 60 frames a second, each 4 ms of work, then a slow stretch at 20 a second with 30 ms frames.
    Clock::time_point at{};
    int frame = 0;
    auto run = [&](int count, microseconds period, microseconds work, int drawCalls) {
        for (int i = 0; i < count; ++i, ++frame, at += period)
            overlay.Frame(at, at + work, engine::RenderStats{drawCalls, 0});
    };
    run(1, microseconds(16667), microseconds(4000), 9);
    EXPECT_EQ(overlay.line(), "") << "no whole frame measured yet";
    // The first whole frame shows at once: a screenshot draws only a few frames.
    run(1, microseconds(16667), microseconds(4000), 9);
    EXPECT_EQ(overlay.line(), "60 fps  4.0 ms  9 draw calls");
    EXPECT_EQ(text->text, overlay.line());
    EXPECT_TRUE(panel.activeInHierarchy());
    // Then the figures change once a half second.
    run(29, microseconds(16667), microseconds(4000), 9);
    run(1, microseconds(16667), microseconds(4000), 12);
    EXPECT_EQ(overlay.line(), "60 fps  4.0 ms  12 draw calls");
    run(22, microseconds(50000), microseconds(30000), 20);  // the second window mixes both; the third not
    EXPECT_EQ(overlay.line(), "20 fps  30.0 ms  20 draw calls");

    // A scene load keeps the overlay.
    engine::TemporaryFolder folder("frame-stats");
    const auto scene = std::filesystem::path(folder.path()) / "Empty.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Thing"}]})";
    ASSERT_TRUE(world.scenes().LoadFileNow(scene, "Empty"));
    EXPECT_NE(world.Find("Frame Stats"), nullptr);
    EXPECT_NE(world.Find("Thing"), nullptr);
}

}  // namespace
