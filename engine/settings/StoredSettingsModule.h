// Writes the stored settings when the app goes to the background and when it quits.
#pragma once

#include "engine/scene/EngineModule.h"

namespace engine {

class StoredSettingsModule final : public EngineModule {
public:
    void Paused(World&, bool paused) override;
    void Quit(World&) override;
};

}  // namespace engine
