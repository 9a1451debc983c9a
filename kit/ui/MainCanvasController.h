// The main menu's button handlers: start the game, pick a category, pick a list entry, go back.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tamber::UI {

class TweeningCanvasController;

// Switches the menu canvases of the controller on the same object by the names in GameConfig, and loads
// the game scene when the choices are made. Hides the banner when it starts.
class MainCanvasController : public engine::Component {
public:
    void Awake() override;
    void Start() override;

    void StartGame();
    void CloseCategory();
    void SelectCategory(int index);
    void CloseList();
    void SelectList(int index);

private:
    void Switch(const std::string& key);

    engine::Ref<TweeningCanvasController> tweeningCanvasController;
};

}  // namespace Tamber::UI
