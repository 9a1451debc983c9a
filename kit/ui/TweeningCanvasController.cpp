/*
 * Collects the canvases at and below its object by key in Awake, then opens and closes them by
 * looking the key up with Find. PopupCanvas and CloseCanvas leave currentCanvas alone; after
 * Awake, only a SwitchCanvas whose opening has ended moves it. Until Awake has run, the registry
 * is empty and requests do nothing.
 */
#include "kit/ui/TweeningCanvasController.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "kit/ui/TweeningCanvas.h"

namespace Tamber::UI {
// Registers "Tamber.UI.TweeningCanvasController" (name, fields, methods); called by RegisterKitTypes().
void RegisterTweeningCanvasController() {
    engine::Register<TweeningCanvasController>("Tamber.UI.TweeningCanvasController")
        .Method("PopupCanvas", &TweeningCanvasController::PopupCanvas)
        .Method("CloseCanvas", &TweeningCanvasController::CloseCanvas)
        .Method("SwitchCanvas", &TweeningCanvasController::SwitchCanvas);
}

void TweeningCanvasController::Awake() {
    for (TweeningCanvas* canvas : gameObject().GetComponentsInChildren<TweeningCanvas>()) {
        // Read before the key check, so a default canvas with a repeated key can still become
        // current without being registered.
        if (canvas->defaultCanvas) currentCanvas = canvas;
        if (tweeningCanvasDict.contains(canvas->key)) {
            engine::Log::Error("TweeningCanvasController on \"" + gameObject().name() + "\": canvas \"" +
                               canvas->gameObject().name() + "\" repeats the key \"" + canvas->key +
                               "\"; later canvases are not registered");
            return;
        }
        tweeningCanvasDict.emplace(canvas->key, canvas);
    }
}

TweeningCanvas* TweeningCanvasController::Find(const std::string& key) const {
    auto it = tweeningCanvasDict.find(key);
    return it != tweeningCanvasDict.end() ? it->second.get() : nullptr;
}

void TweeningCanvasController::PopupCanvas(const std::string& key) {
    if (TweeningCanvas* canvas = Find(key)) canvas->Open();
}

void TweeningCanvasController::CloseCanvas(const std::string& key) {
    if (TweeningCanvas* canvas = Find(key)) canvas->Close();
}

void TweeningCanvasController::SwitchCanvas(const std::string& key) {
    TweeningCanvas* closing = currentCanvas.get();
    if (!closing) return;
    // The callbacks run after the tweens, when the controller or the next canvas may be gone, so
    // they hold Refs and test them. The key is captured by copy because the caller's string may
    // not live that long.
    engine::Ref<TweeningCanvasController> self(this);
    closing->Close([self, key] {
        if (!self) return;
        TweeningCanvas* next = self->Find(key);
        if (!next) return;
        engine::Ref<TweeningCanvas> target(next);
        next->Open([self, target] {
            if (self && target) self->currentCanvas = target;
        });
    });
}

}  // namespace Tamber::UI
