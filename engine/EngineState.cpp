/*
 * Returns the engine's process-wide state to its defaults by calling a subsystem's own reset where
 * it has one, and otherwise by writing the default through its setter or reference.
 */
#include "engine/EngineState.h"

#include <optional>
#include <random>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/web/WebModule.h"

namespace engine {

void ResetEngineState() {
    Time::Reset();
    Input::Reset();
    // A new seed is drawn on each call, so code that needs a repeatable sequence has to seed again
    // after the reset.
    Random::Seed(std::random_device{}());
    // Rebuilds from the folders last given to Assets::SetBuiltInFolders, so those survive the
    // reset while a source set later does not.
    Assets::Reset();
    Log::RemoveAllSinks();
    Trace::SetSink(nullptr);
    Application::SetPersistentDataPath("");
    Application::SetCachePath("");
    Application::SetDeviceLanguageOverride(std::nullopt);
    Application::SetUrlOpener(nullptr);
    Application::ClearQuit();
    Screen::Reset();
    StoredSettings::SetCurrent(nullptr);
    AndroidActivity::Uninstall();
    AndroidMessages::Clear();
    WebModule::SetTimeoutSeconds(WebModule::kDefaultTimeoutSeconds);
    WebModule::SetMaxBodyBytes(WebModule::kDefaultMaxBodyBytes);
    Physics::queriesHitTriggers = true;
    ScreenCapture::SetCapturer(nullptr);
    RenderSettings::skybox() = nullptr;
}

}  // namespace engine
