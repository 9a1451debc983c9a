#include "kit/KitTypes.h"

namespace Tamber {

// To register a new component: write `void RegisterX()` next to the component in X.cpp (one function per
// source file, registering every type that file defines), declare it below and call it from this
// function. A type whose fields are private befriends its function.

namespace Audio {
void RegisterAudioController();  // kit/audio/AudioController.cpp
void RegisterAudioManager();     // kit/audio/AudioManager.cpp
void RegisterAudioPlayer();      // kit/audio/AudioPlayer.cpp
}  // namespace Audio

namespace UI {
void RegisterBackKeyController();         // kit/ui/BackKeyController.cpp
void RegisterGameCanvasController();      // kit/ui/GameCanvasController.cpp
void RegisterMainCanvasController();      // kit/ui/MainCanvasController.cpp
void RegisterTweeningCanvas();            // kit/ui/TweeningCanvas.cpp
void RegisterTweeningCanvasController();  // kit/ui/TweeningCanvasController.cpp
}  // namespace UI

namespace Analytics {
void RegisterAnalyticsManager();  // kit/analytics/AnalyticsManager.cpp
}

namespace Bridge {
void RegisterAdsManager();       // kit/bridge/AdsManager.cpp
void RegisterServicesManager();  // kit/bridge/ServicesManager.cpp
}  // namespace Bridge

namespace Loading {
void RegisterLoadingController();  // kit/loading/LoadingController.cpp
}

namespace Localization {
void RegisterLocalizationManager();  // kit/localization/LocalizationManager.cpp
void RegisterLocalizedObject();      // kit/localization/LocalizedObject.cpp
void RegisterLocalizedText();        // kit/localization/LocalizedText.cpp
}  // namespace Localization

namespace Manager {
void RegisterGameConfig();     // kit/manager/GameConfig.cpp
void RegisterTamberManager();  // kit/manager/TamberManager.cpp
}  // namespace Manager

namespace Spread {
void RegisterSpreadController();      // kit/spread/SpreadController.cpp
void RegisterSpreadManager();         // kit/spread/SpreadManager.cpp
void RegisterSpreadViewController();  // kit/spread/SpreadViewController.cpp
}  // namespace Spread

namespace Utils {
void RegisterBlackSwitcher();          // kit/utils/BlackSwitcher.cpp
void RegisterFileReader();             // kit/utils/FileReader.cpp
void RegisterRenderTextureConsumer();  // kit/utils/RenderTextureConsumer.cpp
void RegisterStoredSettingsManager();  // kit/utils/StoredSettingsManager.cpp
void RegisterTamberWebRequest();       // kit/utils/TamberWebRequest.cpp
}  // namespace Utils

void RegisterKitTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Audio::RegisterAudioController();
    Audio::RegisterAudioManager();
    Audio::RegisterAudioPlayer();
    UI::RegisterBackKeyController();
    UI::RegisterGameCanvasController();
    UI::RegisterMainCanvasController();
    UI::RegisterTweeningCanvas();
    UI::RegisterTweeningCanvasController();
    Analytics::RegisterAnalyticsManager();
    Bridge::RegisterAdsManager();
    Bridge::RegisterServicesManager();
    Loading::RegisterLoadingController();
    Localization::RegisterLocalizationManager();
    Localization::RegisterLocalizedObject();
    Localization::RegisterLocalizedText();
    Manager::RegisterGameConfig();
    Manager::RegisterTamberManager();
    Spread::RegisterSpreadController();
    Spread::RegisterSpreadManager();
    Spread::RegisterSpreadViewController();
    Utils::RegisterBlackSwitcher();
    Utils::RegisterFileReader();
    Utils::RegisterRenderTextureConsumer();
    Utils::RegisterStoredSettingsManager();
    Utils::RegisterTamberWebRequest();
}

}  // namespace Tamber
