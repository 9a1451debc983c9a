// Developer panel of the AdsTest scene: its buttons ask the kit's ads bridge for each kind of ad and the
// result text shows what came back.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

class AdsTester : public engine::Component {
public:
    engine::Ref<engine::Text> resultText;  // the last answer, set in the scene

    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowBanner();
    void HideBanner();

private:
    // Writes the line into the text and the log.
    void Report(const std::string& line);
};
