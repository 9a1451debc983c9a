// Names of the menu canvases and build indices of the main, game and loading scenes; survives scene loads.
#pragma once

#include <string>

#include "kit/utils/Singleton.h"

namespace Tamber::Manager {

class GameConfig : public Utils::Singleton<GameConfig> {
public:
    std::string mainCanvasName = "Main";
    bool showCategory = false;
    std::string categoryCanvasName = "Category";
    bool showList = false;
    std::string listCanvasName = "List";
    int mainSceneIndex = 0;
    int gameSceneIndex = 1;
    int loadingSceneIndex = 2;

    void Awake() override;
};

}  // namespace Tamber::Manager
