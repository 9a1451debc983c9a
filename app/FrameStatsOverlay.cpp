#include "app/FrameStatsOverlay.h"

#include <cstdio>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

FrameStatsOverlay::FrameStatsOverlay(engine::World& world) {
    engine::GameObject& root = world.CreateObject("Frame Stats");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = 32767;  // over every other canvas
    root.AddComponent<engine::CanvasScaler>();
    world.DontDestroyOnLoad(root);

    // A dark band across the top keeps the line readable over any picture.
    engine::GameObject& band = world.CreateObject("Band", &root.transform());
    auto& bandRect = band.AddComponent<engine::RectTransform>();
    bandRect.anchorMin = {0, 1};
    bandRect.anchorMax = {1, 1};
    bandRect.pivot = {0, 1};
    bandRect.anchoredPosition = {0, 0};
    bandRect.sizeDelta = {0, 44};
    auto& shade = band.AddComponent<engine::Image>();
    shade.color = {0, 0, 0, 0.55f};
    shade.raycastTarget = false;

    engine::GameObject& object = world.CreateObject("Line", &band.transform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {-24, -8};
    auto& text = object.AddComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleLeft;
    text.fontSize = 26;
    text.color = {1, 1, 0.3f, 1};
    text.raycastTarget = false;
    label_ = text;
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
    if (wallSeconds_ < kWindow) return;
    char line[96];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %d draw calls", frames_ / wallSeconds_,
                  1000 * workSeconds_ / frames_, stats.drawCalls);
    line_ = line;
    if (engine::Text* text = label_.get()) text->text = line_;
    frames_ = 0;
    wallSeconds_ = 0;
    workSeconds_ = 0;
}

}  // namespace app
