// Holds the tweening canvases below its object by key and switches between them.
#pragma once

#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tamber::UI {

class TweeningCanvas;

// The registry is built once, when the component is created, from the canvases on active objects at
// and below its own, in tree order (own object first, then depth first). The last default canvas in
// that order is the first current one. A key met twice is a scene error: registration stops there.
class TweeningCanvasController : public engine::Component {
public:
    void Awake() override;

    // Opens the canvas under `key` beside the current one; nothing for an unknown key.
    void PopupCanvas(const std::string& key);
    // Closes the canvas under `key`; nothing for an unknown key.
    void CloseCanvas(const std::string& key);
    // Closes the current canvas, then opens the one under `key`, which becomes current once its opening
    // has ended. Without a current canvas nothing happens; with an unknown key only the closing does.
    void SwitchCanvas(const std::string& key);

    // What the registry holds (for tools and tests).
    TweeningCanvas* Find(const std::string& key) const;
    TweeningCanvas* current() const { return currentCanvas.get(); }
    size_t registeredCount() const { return tweeningCanvasDict.size(); }

private:
    std::map<std::string, engine::Ref<TweeningCanvas>> tweeningCanvasDict;
    engine::Ref<TweeningCanvas> currentCanvas;
};

}  // namespace Tamber::UI
