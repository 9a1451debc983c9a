// The canvas tests' world: a fresh clock, a sound player on the null audio backend that records each
// effect, scenes "Menu", "Game" and "Loading" at indices 0 to 2, and builders for canvas trees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/manager/GameEvent.h"
#include "kit/ui/TweeningCanvas.h"
#include "tests/support/TestAudioPlayer.h"

namespace canvastest {

// An exact binary fraction, so tween times add up without rounding: 0.5 s is four frames.
inline constexpr float kFrame = 0.125f;

struct Played {
    std::string clip;
    float pitch;
    bool operator==(const Played&) const = default;
};

// A canvas as the scenes hold it: the TweeningCanvas on its own object, a "Content" child, and the
// animated group on a "Panel" below the content.
struct CanvasParts {
    Tamber::UI::TweeningCanvas* canvas = nullptr;
    engine::GameObject* content = nullptr;
    engine::CanvasGroup* group = nullptr;

    float scale() const { return group->transform().localScale().x; }
    bool inputOn() const { return group->interactable && group->blocksRaycasts; }
    bool inputOff() const { return !group->interactable && !group->blocksRaycasts; }
};

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() {
        engine::Assets::SetRoot(std::filesystem::path(CHAINSHOT_TEST_DIR) / "kit/ui/data/assets");
        world.MakeCurrent();
        world.AddModule(audio);
        audio.device().SetPlayObserver([this](std::string_view clip, float pitch, float) {
            played.push_back({std::string(clip), pitch});
        });
    }

    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
        return engine::AudioClip::FromSamples(name, std::vector<int16_t>(800, 0), 1, 8000);
    }

    // A sound player with a few effect sources and the button clip "click".
    Tamber::Audio::AudioPlayer& MakeAudioPlayer() {
        return testsupport::MakeTestAudioPlayer(world, {.poolSize = 4, .music = false, .clickSeconds = 0.1});
    }

    // A canvas under `parent` (or at the root); the caller sets it up before its object goes live.
    CanvasParts MakeCanvas(const std::string& name, engine::Transform* parent = nullptr,
                           Tamber::UI::AnimationType type = Tamber::UI::AnimationType::NONE,
                           bool defaultCanvas = false, std::string key = {}) {
        return AttachCanvas(world.CreateObject(name, parent), key.empty() ? name : std::move(key), type,
                            defaultCanvas);
    }
    // The same on an object that exists already.
    CanvasParts AttachCanvas(engine::GameObject& object, std::string key,
                             Tamber::UI::AnimationType type = Tamber::UI::AnimationType::NONE,
                             bool defaultCanvas = false) {
        CanvasParts parts;
        parts.content = &world.CreateObject("Content", &object.transform());
        parts.group =
            &world.CreateObject("Panel", &parts.content->transform()).AddComponent<engine::CanvasGroup>();
        parts.canvas = &object.AddComponent<Tamber::UI::TweeningCanvas>();
        parts.canvas->key = std::move(key);
        parts.canvas->defaultCanvas = defaultCanvas;
        parts.canvas->animationType = type;
        parts.canvas->content = parts.content;
        parts.canvas->mainCanvas = parts.group;
        return parts;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }

    engine::AudioModule audio{engine::AudioBackendKind::Null};  // outlives the world's sources
    engine::World world;
    std::vector<Played> played;
};

}  // namespace canvastest
