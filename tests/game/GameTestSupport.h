// Shared pieces of the gameplay tests: a headless game session (world, physics, input, null audio, stored
// settings) in a temporary data folder, objects made in one line, the pointer driven in screen fractions,
// and a recorder of the sounds and events the game produced.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/manager/GameEvent.h"
#include "tests/support/TestAudioPlayer.h"

namespace gametest {

using engine::GameObject;
using engine::Vector3;

// A folder under the system temp folder, removed with everything in it when this goes.
class TempFolder : public engine::TemporaryFolder {
public:
    TempFolder() : TemporaryFolder("chainshot-game") {}

private:
    std::filesystem::path path_;
};

// Counts the raises of a GameEvent and notes whether the outcome flags were already set at each one.
template <class Flag>
class EventCounter {
public:
    EventCounter(Tamber::Manager::Event<>& event, Flag flagAtRaise) : event_(event), flag_(flagAtRaise) {
        event_.Add(this, [this] {
            ++count;
            flagsSeen.push_back(flag_());
        });
    }
    ~EventCounter() { event_.Remove(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int count = 0;
    std::vector<bool> flagsSeen;

private:
    Tamber::Manager::Event<>& event_;
    Flag flag_;
};

// A headless session with a ground whose top is y = 0; frames of 1/60 s unless told.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(720, 1280);
        app::SessionOptions options;
        options.dataDir = data.path().string();
        options.seed = 7;
        session = app::GameSession::Start(options);
        ASSERT_NE(session, nullptr);
        engine::Trace::SetSink([this](std::string_view kind, std::string_view text) {
            if (kind == "sound") sounds.emplace_back(text);
            if (kind == "event") events.emplace_back(text);
        });
        ground = &Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }
    void TearDown() override {
        engine::Trace::SetSink(nullptr);
        session.reset();
        engine::ScreenCapture::SetCapturer(nullptr);
        engine::Screen::SetSize(720, 1280);
    }

    engine::World& world() { return session->world(); }

    // Objects are switched on only once their components are set, as a scene read does.
    GameObject& Begin(const std::string& name, const Vector3& position, const std::string& tag = "Untagged") {
        GameObject& object = world().CreateObject(name);
        object.SetActive(false);
        object.SetTag(tag);
        object.transform().SetPosition(position);
        return object;
    }
    GameObject& Finish(GameObject& object, float mass, bool kinematic = false) {
        if (mass > 0) {
            auto& body = object.AddComponent<engine::Rigidbody>();
            body.SetMass(mass);
            body.SetKinematic(kinematic);
        }
        object.SetActive(true);
        return object;
    }
    // Static without a mass, dynamic with one.
    GameObject& Box(const std::string& name, const Vector3& position, const Vector3& size, float mass = 0,
                    const std::string& tag = "Untagged", bool trigger = false) {
        GameObject& object = Begin(name, position, tag);
        auto& collider = object.AddComponent<engine::BoxCollider>();
        collider.size = size;
        collider.SetTrigger(trigger);
        return Finish(object, mass);
    }

    // A camera tagged "MainCamera" at the origin looking along +z.
    engine::Camera& MainCamera() {
        GameObject& object = world().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        return object.AddComponent<engine::Camera>();
    }

    // A sound player like the scene's: a music source and a pool of effect sources, each on a child.
    Tamber::Audio::AudioPlayer& SoundPlayer(int poolSize = 3) {
        return testsupport::MakeTestAudioPlayer(world(), {.poolSize = poolSize});
    }

    // A silent clip of the given length.
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds) {
        return testsupport::SilentClip(name, seconds);
    }

    void Frames(int count, float seconds = 1 / 60.0f) {
        for (int i = 0; i < count; ++i) session->Frame(seconds);
    }
    void Run(float seconds) { Frames(int(std::lround(seconds * 60))); }

    // The pointer, in fractions of the screen (origin at the bottom left); applied at the next frame.
    static void Pointer(engine::InputEvent::Kind kind, float x, float y) {
        engine::Input::Push(
            {kind, {x * float(engine::Screen::width()), y * float(engine::Screen::height())}});
    }
    static void Press(float x = 0.5f, float y = 0.5f) {
        Pointer(engine::InputEvent::Kind::PointerDown, x, y);
    }
    static void Move(float x, float y = 0.5f) { Pointer(engine::InputEvent::Kind::PointerMove, x, y); }
    static void Release(float x = 0.5f, float y = 0.5f) {
        Pointer(engine::InputEvent::Kind::PointerUp, x, y);
    }

    // Sounds of the trace whose clip is the given one.
    int SoundCount(const std::string& clip) const {
        int n = 0;
        for (const auto& line : sounds) n += line.starts_with(clip + " pitch ");
        return n;
    }
    // The pitch written in a trace line "hit pitch 0.87 volume 1.00".
    static float PitchOf(const std::string& line) {
        const size_t at = line.find(" pitch ");
        return at == std::string::npos ? -1.0f : std::stof(line.substr(at + 7));
    }

    TempFolder data;
    std::unique_ptr<app::GameSession> session;
    GameObject* ground = nullptr;
    std::vector<std::string> sounds;  // trace lines of every sound that started
    std::vector<std::string> events;  // names of every GameEvent raised
};

}  // namespace gametest
