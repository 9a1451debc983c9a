// One animated interface screen (a menu, a list, a result popup), found by its controller through `key`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "kit/ui/AnimationType.h"

namespace engine {
class AudioClip;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace Tamber::UI {

// Shows `content` and animates `mainCanvas` in on Open, out on Close, on unscaled time, so it keeps
// moving while the game's time scale is 0. The group takes no input while a tween runs. Whether the
// canvas is open shows only in `content` and in the group's alpha, scale and input flags.
class TweeningCanvas : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr float kClosedScale = 0.75f;

    bool defaultCanvas = false;
    std::string key;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::CanvasGroup> mainCanvas;
    AnimationType animationType = AnimationType::NONE;
    float openDuration = 0.5f;
    float closeDuration = 0.35f;
    bool playSFXOnOpen = false;
    std::shared_ptr<engine::AudioClip> audioClipOnOpen;
    engine::EventList openBeganEvent;
    engine::EventList openEndedEvent;
    bool playSFXOnClose = false;
    std::shared_ptr<engine::AudioClip> audioClipOnClose;
    engine::EventList closeBeganEvent;
    engine::EventList closeEndedEvent;

    void Start() override;

    // Opens the canvas; `callback` (may be empty) runs once the opening has ended.
    void Open(Callback callback);
    // Closes the canvas; `callback` (may be empty) runs once the closing has ended.
    void Close(Callback callback);
    // The same without a callback (bound to buttons and scene events).
    void Open() { Open(Callback{}); }
    void Close() { Close(Callback{}); }

protected:
    void OpenBagan();
    void OpenEnded(const Callback& callback);
    void CloseBagan();
    void CloseEnded(const Callback& callback);

private:
    void ShowContent(bool shown);
    void SetGroupInput(bool on);
    void SetGroupAlpha(float alpha);
    void SetGroupScale(float scale);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float clickPitch);
};

}  // namespace Tamber::UI
