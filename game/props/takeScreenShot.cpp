/*
 * Captures the screen to a numbered PNG, either on the G key or when the method is called by name.
 * The number comes from the stored settings and is raised after the capture, so the next file gets
 * a new name.
 */
#include "game/props/takeScreenShot.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/render/ScreenCapture.h"
#include "engine/settings/StoredSettings.h"

// Registers "takeScreenShot" (name, fields, methods); called by RegisterGameTypes().
void RegisterTakeScreenShot() {
    engine::Register<takeScreenShot>("takeScreenShot")
        .Field("width", &takeScreenShot::width)
        .Field("height", &takeScreenShot::height)
        .Method("screenshot", &takeScreenShot::screenshot);
}

// Off until something switches it on: the key is a developer's, not a player's.
void takeScreenShot::Start() {
    SetEnabled(false);
}

void takeScreenShot::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::G)) screenshot();
}

void takeScreenShot::screenshot() {
    engine::Screen::SetResolution(width, height, false);
    // The file name carries the size the screen reports, which need not equal the requested width
    // and height.
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    // One counter serves all sizes. At 1080 by 1920 with 4 stored, the file is
    // "ScreenShot-1080X1920-4.png" and 5 is stored afterwards. Without open settings the number is
    // 0.
    const int number = settings ? settings->GetInt("number", 0) : 0;
    engine::ScreenCapture::CaptureScreenshot("ScreenShot-" + std::to_string(w) + "X" + std::to_string(h) +
                                             "-" + std::to_string(number) + ".png");
    if (settings) settings->SetInt("number", settings->GetInt("number", 0) + 1);
}
