// The --show-fps overlay: one line of text in the bottom right corner, clear of the game's buttons, over
// every canvas, with the frames per second, the time the game spends on a frame and the draw calls of the
// last drawn frame.
#pragma once

#include <chrono>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

namespace app {

class FrameStatsOverlay {
public:
    using Clock = std::chrono::steady_clock;
    // Seconds the figures are averaged over before the line changes.
    static constexpr double kWindow = 0.5;

    // Copies its canvas (prefabs/ui/FrameStats.json) into `world`, kept across scene loads.
    explicit FrameStatsOverlay(engine::World& world);

    // A frame ran from `began` to `ended` (its update and its drawing) and drew with `stats`. A frame's
    // length is from its start to the next one's, waiting for the display included.
    void Frame(Clock::time_point began, Clock::time_point ended, const engine::RenderStats& stats);
    // "60 fps  4.2 ms  12 draw calls": empty until one whole frame is measured, then refreshed each kWindow.
    const std::string& line() const { return line_; }

private:
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::GameObject> panel_;  // the line's backing, shown with the first figures
    std::string line_;
    bool haveLast_ = false;
    Clock::time_point lastBegan_{};
    double lastWork_ = 0;
    // The window so far: frames, from one frame's start to the next, and the work in them.
    int frames_ = 0;
    double wallSeconds_ = 0;
    double workSeconds_ = 0;
};

}  // namespace app
