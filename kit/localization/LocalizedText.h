// Puts the localized text of a key into the text label on its object, once, when the object starts (at
// once when it is switched on and the table is already there, so its first frame is already translated).
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Tamber::Localization {

class LocalizedText : public engine::Component {
public:
    std::string key;

    void Awake() override;
    void Start() override;

private:
    void SetLabel();
    // Waits for the localization manager to be ready, then sets the label.
    engine::Routine Apply();
};

}  // namespace Tamber::Localization
