/*
 * Averages frame times over a window and writes them to a label copied from a prefab. A frame's
 * wall time is known only once the next one starts, so each call books the previous frame's length
 * and work, then keeps its own for the next call.
 */
#include "app/FrameStatsOverlay.h"

#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

namespace app {

FrameStatsOverlay::FrameStatsOverlay(engine::World& world) {
    engine::GameObject* prefab = world.prefabs().Get("ui/FrameStats");
    if (!prefab) return;  // logged by the library
    engine::GameObject& copy = world.Instantiate(*prefab, nullptr);
    world.DontDestroyOnLoad(copy);
    label_ = copy.GetComponentInChildren<engine::Text>(true);
    // Without the label both refs stay empty, and Frame still keeps line_ up to date.
    if (engine::Text* text = label_.get()) panel_ = text->gameObject().transform().parent()->gameObject();
}

void FrameStatsOverlay::Frame(Clock::time_point began, Clock::time_point ended,
                              const engine::RenderStats& stats) {
    if (haveLast_) {
        ++frames_;
        wallSeconds_ += std::chrono::duration<double>(began - lastBegan_).count();
        workSeconds_ += lastWork_;
    }
    haveLast_ = true;
    lastBegan_ = began;
    lastWork_ = std::chrono::duration<double>(ended - began).count();
    // The first figures show as soon as one whole frame is measured (a screenshot has only a few drawn
    // frames), then each window's.
    if (frames_ == 0 || (wallSeconds_ < kWindow && !line_.empty())) return;
    char line[96];
    // For example, 30 frames in 0.5 s with 0.12 s of work read 60 fps and 4.0 ms; the draw calls
    // are this call's, not an average.
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %d draw calls", frames_ / wallSeconds_,
                  1000 * workSeconds_ / frames_, stats.drawCalls);
    line_ = line;
    if (engine::Text* text = label_.get()) text->text = line_;
    if (engine::GameObject* panel = panel_.get()) panel->SetActive(true);
    frames_ = 0;
    wallSeconds_ = 0;
    workSeconds_ = 0;
}

}  // namespace app
