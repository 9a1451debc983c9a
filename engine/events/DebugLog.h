// Writes a line to the log when called, from code or from a scene-bound event; a developer aid.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class DebugLog : public Component {
public:
    std::string prefix;  // put before every line

    void Write(const std::string& text);
};

}  // namespace engine
