// Puts the localized text of a key into the text label on its object, once, when the object starts.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Tamber::Localization {

class LocalizedText : public engine::Component {
public:
    std::string key;

    void Start() override;

private:
    // Waits for the localization manager to be ready, then sets the label.
    engine::Routine Apply();
};

}  // namespace Tamber::Localization
