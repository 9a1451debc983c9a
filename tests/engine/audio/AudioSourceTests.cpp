// Audio sources in scenes on the null backend: scene fields, play and stop over frames, run-time setters,
// one-shots, the mixer asset's levels, scene loads, the trace, and running without an audio module.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Argument.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;
// Frames per second, given both to the sample generator and to the WAV header; the two must agree
// or a clip would not last the requested time.
constexpr int kRate = 8000;

// A quiet mono WAV of the given length.
void WriteWav(const std::filesystem::path& file, double seconds) {
    const auto samples = audiotest::Level(seconds, 0.1, kRate);
    audiotest::WriteFile(file.string(), audiotest::WavBytes(samples, 1, kRate));
}

// A running world with a null-backend audio module, over a copy of tests/engine/audio/data/assets with
// generated sounds: music.wav (1 s), hit.wav (0.5 s), clang.wav (0.25 s).
class AudioSourceTest : public ::testing::Test {
protected:
    // The sounds are on disk before the asset root points at them, and the module is in the world
    // before a test loads a scene, so sources that play on awake find a device. The sink keeps the
    // "sound" lines alone, one for each sound started.
    AudioSourceTest() {
        const auto data = std::filesystem::path(CHAINSHOT_TEST_DIR) / "engine/audio/data/assets";
        std::filesystem::copy(data, temp.Path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(temp.Path() / "sounds");
        WriteWav(temp.Path() / "sounds/music.wav", 1.0);
        WriteWav(temp.Path() / "sounds/hit.wav", 0.5);
        WriteWav(temp.Path() / "sounds/clang.wav", 0.25);
        Assets::SetRoot(temp.Path());
        world.MakeCurrent();
        world.AddModule(module);
        Trace::SetSink([this](std::string_view kind, std::string_view text) {
            if (kind == "sound") sounds.emplace_back(text);
        });
    }
    // The sink is global and captures this fixture. It has to go before the members do, since
    // sounds is destroyed ahead of the world and a later trace line would write into a dead
    // vector.
    ~AudioSourceTest() override { Trace::SetSink(nullptr); }

    // Frames of 10 ms for the given time.
    void Frames(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.29 * 100 comes out just under 29 in floating
        // point and would otherwise be cut to 28.
        for (int i = 0, n = static_cast<int>(seconds * 100 + 0.5); i < n; ++i) world.Frame(0.01f);
    }
    // Gives null when the object or its component is absent, so tests that dereference the result
    // directly rely on the scene having loaded.
    AudioSource* Source(std::string_view object) {
        GameObject* found = world.Find(object);
        return found ? found->GetComponent<AudioSource>() : nullptr;
    }
    // The cast holds because the module below is built with the Null kind.
    NullAudioBackend& Null() { return static_cast<NullAudioBackend&>(module.device().Backend()); }
    // Voices that sound or are paused, holding the named clip.
    std::vector<NullAudioBackend::VoiceInfo> Voices(std::string_view clip) {
        std::vector<NullAudioBackend::VoiceInfo> out;
        // The backend's list can include stopped voices, which must not count as sounding.
        for (const auto& v : Null().Voices())
            if (v.clipName == clip && v.state != AudioVoiceState::Stopped) out.push_back(v);
        return out;
    }
    // For clips expected on exactly one voice. A wrong count is recorded as a failure, but the
    // test goes on with a default VoiceInfo instead of reading from an empty vector.
    NullAudioBackend::VoiceInfo Voice(std::string_view clip) {
        auto voices = Voices(clip);
        EXPECT_EQ(voices.size(), 1u) << clip;
        return voices.empty() ? NullAudioBackend::VoiceInfo{} : voices.front();
    }
    std::shared_ptr<AudioClip> Clip(std::string_view name) {
        return Assets::Load<AudioClip>("sounds/" + std::string(name) + ".wav");
    }

    // Declared first and so destroyed last: the files outlast the module and the world that use
    // them.
    audiotest::TempDir temp;
    AudioModule module{AudioBackendKind::Null};
    World world;  // after the module: its sources go first
    Strings sounds;
};

TEST_F(AudioSourceTest, SceneSourcesPlayAndEndOverFrames) {
    ASSERT_TRUE(world.scenes().LoadNow("Audio"));
    AudioSource* music = Source("Music");
    AudioSource* effects = Source("Effects");
    ASSERT_TRUE(music && effects);
    ASSERT_TRUE(music->clip());
    EXPECT_EQ(music->clip()->Name(), "music");
    EXPECT_FLOAT_EQ(music->volume(), 0.8f);
    EXPECT_TRUE(music->loop());
    ASSERT_TRUE(music->output().group);
    EXPECT_EQ(music->output().group->Name(), "Music");
    EXPECT_FLOAT_EQ(effects->pitch(), 1.5f);
    EXPECT_EQ(Source("Plain")->output().mixer, nullptr);

    // playOnAwake starts the music with the scene; the others wait.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_FALSE(Source("Plain")->isPlaying());

    // 0.5 s of clip at pitch 1.5 lasts a third of a second.
    effects->Play();
    Frames(0.30);
    EXPECT_TRUE(effects->isPlaying());
    Frames(0.06);
    EXPECT_FALSE(effects->isPlaying());

    // With the 0.36 s above, the music has run 1.86 s, well past its 1 s length, so only looping
    // can keep it going.
    Frames(1.5);
    EXPECT_TRUE(music->isPlaying());  // loops
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    // Zero covers both ways of giving up a voice: the effect ran out and the music was stopped.
    EXPECT_EQ(module.device().ActiveVoiceCount(), 0);
    // One line per start, with the pitch and volume of that moment; passing the loop point adds
    // none.
    EXPECT_EQ(sounds, (Strings{"music pitch 1.00 volume 0.80", "hit pitch 1.50 volume 1.00"}));
}

TEST_F(AudioSourceTest, RunTimeSettersReachTheDevice) {
    ASSERT_TRUE(world.scenes().LoadNow("Audio"));
    AudioSource& source = *Source("Plain");  // straight to the device, muted in the scene
    // Drops the line the scene's music left on awake. That music keeps sounding, which is why
    // voices are looked up by clip name here.
    sounds.clear();

    source.Play();
    EXPECT_TRUE(source.isPlaying());  // muted sources play on silently
    // Mute acts on the gain alone: the voice exists and runs, and unmuting brings it back to full
    // gain without a new Play.
    EXPECT_FLOAT_EQ(Voice("hit").params.gain, 0.0f);
    source.SetMute(false);
    EXPECT_FLOAT_EQ(Voice("hit").params.gain, 1.0f);

    // Changing the clip stops the old one; the new settings apply to the next Play.
    source.SetClip(Clip("clang"));
    EXPECT_FALSE(source.isPlaying());
    source.SetPitch(2);
    source.SetVolume(0.5f);
    source.Play();
    NullAudioBackend::VoiceInfo voice = Voice("clang");
    EXPECT_FLOAT_EQ(voice.params.pitch, 2.0f);
    EXPECT_FLOAT_EQ(voice.params.gain, 0.5f);
    EXPECT_FALSE(voice.params.loop);
    Frames(0.10);
    EXPECT_TRUE(source.isPlaying());
    // The clip lasts 0.25 / 2 = 0.125 s, so it still sounds at 0.10 s and is over by 0.14 s.
    Frames(0.04);  // 0.25 s at pitch 2
    EXPECT_FALSE(source.isPlaying());

    // Settings change what is playing at once.
    source.SetLoop(true);
    source.Play();
    Frames(0.55);  // 1.1 s of a 0.25 s clip
    EXPECT_TRUE(source.isPlaying());
    // Volume is clamped to 1, and the voice gets the clamped value without waiting for a frame.
    source.SetVolume(2);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    EXPECT_FLOAT_EQ(Voice("clang").params.gain, 1.0f);
    source.SetPitch(0.5f);
    EXPECT_FLOAT_EQ(Voice("clang").params.pitch, 0.5f);

    // Pause holds the clip where it is.
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // A paused voice can still be looked up, because Voices leaves out only the stopped ones.
    const double held = Voice("clang").position;
    Frames(0.2);
    EXPECT_DOUBLE_EQ(Voice("clang").position, held);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Frames(0.1);
    // Position counts seconds of the clip, not of the clock: 0.1 s at pitch 0.5 moves it by 0.05.
    // It stood near 0.1 s when paused, so the step does not cross the loop point at 0.25 s.
    EXPECT_NEAR(Voice("clang").position, held + 0.05, 1e-4);

    // The first line has volume 0.00 because the source was muted at the time. The second clang
    // shows 0.50 since the volume was raised only after it began; neither the setters nor UnPause
    // add a line.
    EXPECT_EQ(sounds, (Strings{"hit pitch 1.00 volume 0.00", "clang pitch 2.00 volume 0.50",
                               "clang pitch 2.00 volume 0.50"}));
}

TEST_F(AudioSourceTest, OneShotsOverlapNeverLoopAndStopWithTheSource) {
    ASSERT_TRUE(world.scenes().LoadNow("Audio"));
    // With the music stopped, the device's voice count below covers the Effects source alone.
    Source("Music")->Stop();
    sounds.clear();
    AudioSource& source = *Source("Effects");
    source.SetPitch(1);
    // The source loops on purpose: its one-shots must end regardless.
    source.SetLoop(true);
    source.PlayOneShot(Clip("hit"), 0.5f);
    source.PlayOneShot(Clip("clang"));
    source.PlayOneShot(Clip("clang"));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Voices("clang").size(), 2u);
    // At 0.30 s both 0.25 s clangs are over while the 0.5 s hit still sounds, and that single
    // one-shot is enough for isPlaying. At 0.55 s it has ended too.
    Frames(0.30);
    EXPECT_TRUE(Voices("clang").empty());
    EXPECT_TRUE(source.isPlaying());
    Frames(0.25);
    EXPECT_FALSE(source.isPlaying());

    // Stop ends the clip and every one-shot; Play keeps one-shots going.
    source.PlayOneShot(Clip("clang"));
    source.Play();
    // One voice for the clang one-shot and one for the source's own clip.
    EXPECT_EQ(module.device().ActiveVoiceCount(), 2);
    source.Stop();
    EXPECT_EQ(module.device().ActiveVoiceCount(), 0);
    // The first line reads 0.50 because the one-shot's scale multiplies the source's volume of 1.
    // The last line comes from Play, which traces the source's own clip.
    EXPECT_EQ(sounds, (Strings{"hit pitch 1.00 volume 0.50", "clang pitch 1.00 volume 1.00",
                               "clang pitch 1.00 volume 1.00", "clang pitch 1.00 volume 1.00",
                               "hit pitch 1.00 volume 1.00"}));
}

TEST_F(AudioSourceTest, MixerAssetIsSharedAndItsDecibelsReachTheVoices) {
    ASSERT_TRUE(world.scenes().LoadNow("Audio"));
    AudioSource& music = *Source("Music");
    AudioSource& effects = *Source("Effects");
    AudioSource& plain = *Source("Plain");
    std::shared_ptr<AudioMixer> mixer = Assets::Load<AudioMixer>("audio/Main.mixer.json");
    ASSERT_TRUE(mixer);
    // Loading the same path gives the very object the scene's sources hold, so levels set through
    // this pointer reach them.
    EXPECT_EQ(music.output().mixer, mixer);
    EXPECT_EQ(effects.output().mixer, mixer);
    // Looped, like plain below, so that neither voice ends while the levels are being changed.
    effects.SetLoop(true);
    effects.Play();
    plain.SetMute(false);
    plain.SetLoop(true);
    plain.Play();
    EXPECT_FLOAT_EQ(Voice("music").params.gain, 0.8f);

    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -20));
    float dB = 0;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", dB));
    EXPECT_FLOAT_EQ(dB, -20);
    // A mixer level reaches the voices on the next frame, so every change here is followed by one.
    // The music then has 0.8 * 0.1 = 0.08, and 0.04 once the master halves it.
    Frames(0.01);
    EXPECT_NEAR(Voice("music").params.gain, 0.08f, 1e-5);

    // The master scales every group of the mixer; a source without output is outside it.
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));
    Frames(0.01);
    EXPECT_NEAR(Voice("music").params.gain, 0.04f, 1e-4);
    // Effects and Plain both play "hit", so the name does not tell them apart; sorting makes the
    // check independent of voice order.
    std::vector<float> hitGains;
    for (const auto& v : Voices("hit")) hitGains.push_back(v.params.gain);
    std::sort(hitGains.begin(), hitGains.end());
    ASSERT_EQ(hitGains.size(), 2u);
    EXPECT_NEAR(hitGains[0], 0.5f, 1e-4);  // Effects: SFX at 0 dB under the master
    EXPECT_FLOAT_EQ(hitGains[1], 1.0f);    // Plain

    // A nested group with a starting level from the file; unknown names change nothing.
    ASSERT_TRUE(plain.SetOutput(mixer, "UI"));
    EXPECT_EQ(plain.output().group->Parent()->Name(), "SFX");
    {
        LogCapture log;
        // A failed SetOutput keeps the earlier routing, so plain is still in UI afterwards.
        EXPECT_FALSE(plain.SetOutput(mixer, "Voices"));
        EXPECT_TRUE(log.Contains("no group 'Voices'", LogLevel::Error));
        EXPECT_FALSE(mixer->SetFloat("VoicesVolume", 0));
    }
    EXPECT_EQ(plain.output().group->Name(), "UI");
    // Back at 0 dB the master contributes 1, which leaves plain with UI's own level: 10^(-6/20) is
    // about 0.5012.
    mixer->SetFloat("MasterVolume", 0);
    Frames(0.01);
    std::vector<float> after;
    for (const auto& v : Voices("hit")) after.push_back(v.params.gain);
    std::sort(after.begin(), after.end());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0], 0.5012f, 1e-3);  // Plain in UI at -6 dB
    EXPECT_FLOAT_EQ(after[1], 1.0f);       // Effects
}

TEST(AudioMixerFile, BuildsGroupsAndRefusesWhatDoesNotFit) {
    std::string error;
    auto mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({"master": "All", "groups": [
        {"name": "SFX", "parameter": "SFXVolume"},
        {"name": "UI", "parameter": "UIVolume", "parent": "SFX", "volume": -12}]})"),
                                      error);
    ASSERT_TRUE(mixer) << error;
    // The "master" key sets the name of the master's parameter, not of the group.
    EXPECT_EQ(mixer->Master().VolumeParameter(), "All");
    ASSERT_TRUE(mixer->FindGroup("UI"));
    EXPECT_EQ(mixer->FindGroup("UI")->Parent(), mixer->FindGroup("SFX"));
    EXPECT_FLOAT_EQ(mixer->FindGroup("UI")->VolumeDb(), -12);
    // An empty object is a valid mixer, and the parameter name falls back to MasterVolume.
    auto bare = AudioMixer::FromJson(nlohmann::json::object(), error);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Master().VolumeParameter(), "MasterVolume");

    LogCapture log;
    // Groups are numbered from 0 in the messages. A parent has to come earlier in the list, so
    // naming "B" before it is defined fails. The last two cases are well formed but clash: a
    // repeated name, and a parameter the master already has by default.
    for (
        const auto& [text, expected] : std::vector<std::tuple<std::string, std::string>>{
            {R"([1, 2])", "a mixer is"},
            {R"({"master": "M", "busses": []})", "unknown key \"busses\""},
            {R"({"master": 3})", "master must be"},
            {R"({"groups": {"name": "A"}})", "groups must be a list"},
            {R"({"groups": [{"name": "A"}]})", "group 0: a group is"},
            {R"({"groups": [{"name": "A", "parameter": "P", "gain": 1}]})", "group 0: unknown key \"gain\""},
            {R"({"groups": [{"name": "A", "parameter": "P", "parent": "B"}, {"name": "B", "parameter": "Q"}]})",
             "group 0: parent must name"},
            {R"({"groups": [{"name": "A", "parameter": "P", "volume": "loud"}]})", "group 0: volume must be"},
            {R"({"groups": [{"name": "A", "parameter": "P"}, {"name": "A", "parameter": "Q"}]})",
             "group 1: refused"},
            {R"({"groups": [{"name": "A", "parameter": "MasterVolume"}]})", "group 0: refused"},
        }) {
        SCOPED_TRACE(text);
        // Without this, the message of the previous case could satisfy the search below.
        error.clear();
        EXPECT_EQ(AudioMixer::FromJson(nlohmann::json::parse(text), error), nullptr);
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST_F(AudioSourceTest, ScenesNamingMissingGroupsOrClipsAreRefused) {
    for (const auto& [scene, expected] : std::vector<std::tuple<std::string, std::string>>{
             {"BadGroup", "has no group \"Voices\""},
             {"BadClip", "sounds/none.wav"},
         }) {
        SCOPED_TRACE(scene);
        // A fresh capture for each scene, so the second cannot pass on what the first one logged.
        LogCapture log;
        EXPECT_FALSE(world.scenes().LoadNow(scene));
        EXPECT_TRUE(log.Contains(expected, LogLevel::Error));
    }
    // A refused scene must leave no sound behind, even if it failed partway.
    EXPECT_EQ(module.device().ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, SurvivingSourceKeepsPlayingAcrossSceneLoads) {
    ASSERT_TRUE(world.scenes().LoadNow("Audio"));
    // A Ref turns false when its object is destroyed, which the checks after the load depend on; a
    // plain pointer would dangle.
    Ref<AudioSource> music = Source("Music");
    Ref<AudioSource> effects = Source("Effects");
    // Looping rules out that the hit simply ran out, so its missing voice later means it was
    // stopped.
    effects->SetLoop(true);
    effects->Play();
    DontDestroyOnLoad(music->gameObject());
    Frames(0.25);
    const double before = Voice("music").position;

    // The load is only requested here and takes effect during the next frame.
    SceneManager::LoadScene("Quiet");
    Frames(0.01);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Quiet");
    EXPECT_FALSE(effects);
    EXPECT_TRUE(Voices("hit").empty());  // went with its object
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    Frames(0.1);
    // The frame of the load counts as well: 0.01 + 0.1 = 0.11 s at pitch 1.
    EXPECT_NEAR(Voice("music").position, before + 0.11, 1e-3);  // the same voice, not restarted

    // The surviving source is still fully usable: a new pitch and Play start another sound, and
    // its scene volume of 0.8 is kept.
    music->SetPitch(2);
    music->Play();
    EXPECT_EQ(sounds.back(), "music pitch 2.00 volume 0.80");
}

TEST_F(AudioSourceTest, BindableMethodsCopiesAndDisabling) {
    ASSERT_TRUE(world.scenes().LoadNow("Audio"));
    const TypeInfo* type = Registry::Find("AudioSource");
    ASSERT_TRUE(type);
    // Scene files and bindings reach these fields by name, so renaming one would break them.
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute", "output"})
        EXPECT_TRUE(type->FindField(field)) << field;

    GameObject& fx = *world.Find("Effects");
    AudioSource& source = *fx.GetComponent<AudioSource>();
    // The methods are found by their text names, with no argument; the true result shows that a
    // receiver was found.
    EXPECT_TRUE(fx.SendMessage("Play", Argument::None()));
    EXPECT_TRUE(source.isPlaying());
    fx.SendMessage("Pause", Argument::None());
    EXPECT_FALSE(source.isPlaying());
    fx.SendMessage("UnPause", Argument::None());
    EXPECT_TRUE(source.isPlaying());
    fx.SendMessage("Stop", Argument::None());
    EXPECT_FALSE(source.isPlaying());

    // A copy has its own device source with the original's settings.
    GameObject& copy = Instantiate(fx);
    AudioSource& copied = *copy.GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(copied.pitch(), 1.5f);
    EXPECT_EQ(copied.output().group, source.output().group);
    // The original was stopped above, so if the two shared a device source it would report playing
    // here too.
    copied.Play();
    EXPECT_TRUE(copied.isPlaying());
    EXPECT_FALSE(source.isPlaying());

    // Disabling stops it; playOnAwake plays again on enabling; destroying lets the device source go.
    copied.SetLoop(true);
    copied.playOnAwake = true;
    copy.SetActive(false);
    EXPECT_FALSE(copied.isPlaying());
    copy.SetActive(true);
    EXPECT_TRUE(copied.isPlaying());
    Destroy(copy);
    // Destruction is given a frame to take effect before the voices are checked. The original also
    // uses "hit" but is stopped, so the list must be empty.
    Frames(0.01);
    EXPECT_TRUE(Voices("hit").empty());
}

// Without a module the source still keeps its clip and settings, and its calls neither play nor
// log. The capture spans the whole test, so the final error count also covers the calls made after
// the modules are gone.
TEST(AudioSourceWithoutModule, DoesNothingQuietlyAndBindsWhenAModuleComes) {
    LogCapture log;
    World world;
    world.MakeCurrent();
    auto clip = AudioClip::FromSamples("beep", std::vector<int16_t>(1000), 1, 1000);
    AudioSource& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetVolume(0.5f);
    source.Play();
    source.PlayOneShot(clip);
    source.Pause();
    source.UnPause();
    EXPECT_FALSE(source.isPlaying());
    source.Stop();
    // No lines of any level, not just no errors: running without audio is a normal state.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(AudioModule::Current(), nullptr);

    {
        AudioModule outer(AudioBackendKind::Null);
        {
            // The newest module becomes the current one, and when it is destroyed the one before
            // it takes over again.
            AudioModule inner(AudioBackendKind::Null);
            EXPECT_EQ(AudioModule::Current(), &inner);
        }
        EXPECT_EQ(AudioModule::Current(), &outer);
        source.Play();  // the first call that needs a device makes the source, with its settings
        EXPECT_TRUE(source.isPlaying());
        // Id 1 is the first source made on this device. Its volume of 0.5 was set before any
        // device existed, so the component must have stored it and passed it on.
        EXPECT_TRUE(outer.device().IsPlaying(1));
        EXPECT_FLOAT_EQ(outer.device().Volume(1), 0.5f);
    }
    // The device went with its module, so the source must not use its old id; it reports silence,
    // and another Play does nothing without an error.
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
}  // namespace engine
