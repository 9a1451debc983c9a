// The game's sound player on the null audio backend: music that starts with the first scene and survives
// later ones, a fixed pool of effect sources where a busy pool drops the effect, and forced one-shots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/Argument.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "kit/audio/AudioPlayer.h"
#include "tests/support/TestAudioPlayer.h"

namespace {

using engine::AudioSource;
using engine::GameObject;
using Tamber::Audio::AudioPlayer;

// One sound as the audio device reports it when it starts. Equality is exact on the floats, so
// pitch and volume must arrive just as they were given.
struct Played {
    std::string clip;
    float pitch;
    float volume;
    bool operator==(const Played&) const = default;
};

// Runs the player on a backend that makes no sound but moves its voices on with the world's
// frames. Tests see what started through played, and how far a sound has come through PositionOf.
class AudioPlayerTest : public ::testing::Test {
protected:
    AudioPlayerTest() {
        world.MakeCurrent();
        world.AddModule(audio);
        // Called for music, pooled effects and one-shots alike, so played is the full list of
        // sounds in the order they began.
        audio.device().SetPlayObserver([this](std::string_view clip, float pitch, float volume) {
            played.push_back({std::string(clip), pitch, volume});
        });
    }

    // Built as the scene holds it: a music source and the effect pool, each on a child.
    AudioPlayer& MakePlayer(int poolSize = 3) {
        return testsupport::MakeTestAudioPlayer(world, {.poolSize = poolSize});
    }
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds) {
        return testsupport::SilentClip(name, seconds);
    }
    static AudioSource& Pool(AudioPlayer& player, size_t i) { return *player.sfxAudioSourcePool[i].get(); }
    // How far into its clip the one voice playing that clip is.
    double PositionOf(const std::string& clip) {
        auto& backend = dynamic_cast<engine::NullAudioBackend&>(audio.device().Backend());
        // Returns the first playing voice with that clip name, or -1 when there is none; 0 cannot
        // serve for that, as it is the position of a voice that has just begun.
        for (const auto& voice : backend.Voices()) {
            if (voice.clipName == clip && voice.state == engine::AudioVoiceState::Playing)
                return voice.position;
        }
        return -1;
    }
    // Sixty frames are one second of world time, and so one second of a clip at pitch 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1 / 60.0f);
    }

    engine::AudioModule audio{engine::AudioBackendKind::Null};  // outlives the world's sources
    engine::World world;
    std::vector<Played> played;
};

TEST_F(AudioPlayerTest, ThreeEffectsTakeTheThreeIdleSourcesInOrderAndAFourthIsDropped) {
    AudioPlayer& player = MakePlayer();
    Frames(1);
    // The first frame started the music, which would otherwise be the first entry in the lists
    // compared below.
    played.clear();
    // Half-second clips: at pitch 2 source 0 is free after 0.25 s, source 1 after 0.5 s, source 2 after 1 s.
    player.PlaySFX(Clip("a", 0.5), 2.0f, false);
    player.PlaySFX(Clip("b", 0.5), 1.0f, false);
    player.PlaySFX(Clip("c", 0.5), 0.5f, false);
    // All three sources have only just begun, so there is no idle one for this clip.
    player.PlaySFX(Clip("dropped", 0.5), 1.0f, false);
    EXPECT_EQ(played, (std::vector<Played>{{"a", 2, 1}, {"b", 1, 1}, {"c", 0.5f, 1}}));
    const char* clips[] = {"a", "b", "c"};
    const float pitches[] = {2, 1, 0.5f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Pool(player, i).isPlaying());
        EXPECT_EQ(Pool(player, i).clip()->Name(), clips[i]) << "nothing was cut off or replaced";
        EXPECT_EQ(Pool(player, i).pitch(), pitches[i]);
    }

    Frames(18);  // 0.3 s
    // Clip a lasted 0.5 / 2 = 0.25 s and is over at 0.3 s, while b is still playing on source 1.
    player.PlaySFX(Clip("d", 0.5), 1.0f, false);
    EXPECT_EQ(Pool(player, 0).clip()->Name(), "d") << "the first free source, from index 0";
    Frames(18);  // 0.6 s: source 0 plays d, source 1 is free, source 2 still plays c
    player.PlaySFX(Clip("e", 0.5), 0.9f, false);
    // Clip d began at 0.3 s and runs until 0.8 s, so the search from index 0 has to pass over it.
    EXPECT_EQ(Pool(player, 0).clip()->Name(), "d");
    EXPECT_EQ(Pool(player, 1).clip()->Name(), "e");
    EXPECT_EQ(Pool(player, 1).pitch(), 0.9f);
    EXPECT_EQ(Pool(player, 2).clip()->Name(), "c");
    // That is a, b, c, d and e; the dropped clip never reached the device.
    EXPECT_EQ(played.size(), 5u);
}

TEST_F(AudioPlayerTest, AForcedEffectLayersOverTheFirstSourceAtItsOwnPitch) {
    AudioPlayer& player = MakePlayer();
    Frames(1);
    // Five seconds at pitch 0.7 outlast the test, so no source is idle when the forced effects
    // come.
    for (int i = 0; i < 3; ++i) player.PlaySFX(Clip("busy", 5), 0.7f, false);
    played.clear();

    player.PlaySFX(Clip("win", 1), 1.0f, true);
    player.PlaySFX(Clip("quiet", 1), 0.5f, true);
    EXPECT_EQ(played, (std::vector<Played>{{"win", 1.0f, 1.0f}, {"quiet", 0.5f, 1.0f}}))
        << "never dropped; plays at the pitch asked for, not the first source's";
    for (size_t i = 0; i < 3; ++i) {
        // A one-shot leaves the source's clip and pitch as they were; a changed value here would
        // also change the sound already playing.
        EXPECT_EQ(Pool(player, i).clip()->Name(), "busy");
        EXPECT_EQ(Pool(player, i).pitch(), 0.7f);
    }
    EXPECT_GT(PositionOf("busy"), -1) << "the first source's clip goes on";
}

TEST_F(AudioPlayerTest, WithAnEmptyPoolEveryEffectIsSilentlyDropped) {
    AudioPlayer& player = MakePlayer(0);
    Frames(1);
    played.clear();
    player.PlaySFX(Clip("hit", 1), 1.0f, false);
    // A forced effect needs the pool's first source to play through, so with no sources it is
    // dropped as well.
    player.PlaySFX(Clip("win", 1), 1.0f, true);
    // The overload that takes only a pitch plays the button clip, and it depends on the pool in
    // the same way.
    player.PlaySFX(1.0f);
    EXPECT_TRUE(played.empty());
}

TEST_F(AudioPlayerTest, MusicStartsWithThePlayerAndPlayMusicRestartsItAtPitchOne) {
    AudioPlayer& player = MakePlayer();
    EXPECT_TRUE(played.empty()) << "not before it starts";
    Frames(1);
    EXPECT_EQ(played, (std::vector<Played>{{"music", 1, 1}}));
    AudioSource& music = *player.musicAudioSource.get();
    Frames(60);
    // The margin of 0.05 s is three frames, which allows for the frame in which the music starts.
    EXPECT_NEAR(PositionOf("music"), 1.0, 0.05);

    // An odd pitch left on the source, to show that PlayMusic puts it back to 1.
    music.SetPitch(1.6f);
    player.PlayMusic(Clip("boss", 30));
    EXPECT_EQ(music.clip()->Name(), "boss");
    EXPECT_EQ(music.pitch(), 1.0f);
    EXPECT_EQ(PositionOf("music"), -1) << "the old clip was cut off";
    Frames(30);
    EXPECT_NEAR(PositionOf("boss"), 0.5, 0.05) << "from the beginning, at pitch 1";

    // Without a clip it goes back to the player's own background music.
    player.PlayMusic();
    EXPECT_EQ(music.clip()->Name(), "music");
    EXPECT_EQ(played.back(), (Played{"music", 1, 1}));
}

TEST_F(AudioPlayerTest, ButtonSoundsPlayTheButtonClipAtTheGivenOrARandomPitch) {
    // With one source, a click that is still playing makes the next one drop. The loop below
    // therefore waits before each click, or played.back() would still be the previous one.
    AudioPlayer& player = MakePlayer(1);
    Frames(1);
    played.clear();
    GameObject& root = player.gameObject();
    // The message carries a float, which has to lead to the overload for the button clip and not
    // to the one that takes a clip.
    ASSERT_TRUE(root.SendMessage("PlaySFX", engine::Argument::Float(0.6f))) << "bound for menu buttons";
    EXPECT_EQ(played.back(), (Played{"click", 0.6f, 1}));

    // A fixed seed makes the forty pitches the same in every run.
    engine::Random::Seed(3);
    std::vector<float> pitches;
    for (int i = 0; i < 40; ++i) {
        Frames(30);  // the click has ended
        player.PlaySFXWithRandomPitch(0.75f, 0.8f);
        ASSERT_EQ(played.back().clip, "click");
        pitches.push_back(played.back().pitch);
    }
    EXPECT_GE(*std::min_element(pitches.begin(), pitches.end()), 0.75f);
    EXPECT_LE(*std::max_element(pitches.begin(), pitches.end()), 0.8f);
    // The range is only 0.05 wide, so a spread above 0.02 over forty draws rules out a constant
    // pitch.
    EXPECT_GT(
        *std::max_element(pitches.begin(), pitches.end()) - *std::min_element(pitches.begin(), pitches.end()),
        0.02f)
        << "drawn, not fixed";
}

// Two scenes that each hold the sound player with the game's own sounds.
class SurvivingPlayerTest : public AudioPlayerTest {
protected:
    SurvivingPlayerTest() {}
    ~SurvivingPlayerTest() override {}
    // Writes a small scene file and returns its path. The player's sources are given by object
    // path and are its children, so they live and die with it. The scene's name is also the name
    // of a second, empty object, by which a test can tell which scene is loaded.
    std::filesystem::path Scene(const std::string& name) {
        const std::filesystem::path file = folder / (name + ".json");
        std::ofstream(file) << R"({"objects": [
            {"name": "AudioPlayer", "components": [{"type": "Tamber.Audio.AudioPlayer", "fields": {
                "musicAudioSource": {"object": "AudioPlayer/Music", "component": "AudioSource"},
                "sfxAudioSourcePool": [{"object": "AudioPlayer/SFX", "component": "AudioSource"}],
                "bgmClip": {"asset": "sounds/music.wav"},
                "buttonClip": {"asset": "sounds/click.wav"}}}],
             "children": [
                {"name": "Music", "components": [{"type": "AudioSource", "fields": {"loop": true}}]},
                {"name": "SFX", "components": [{"type": "AudioSource"}]}]},
            {"name": ")" << name
                            << R"("}
        ]})";
        return file;
    }
    // Declared before folder, which copies its path.
    engine::TemporaryFolder scratch_{"chainshot-kit-audio"};
    std::filesystem::path folder = scratch_.path();
};

TEST_F(SurvivingPlayerTest, TheMusicGoesOnAcrossSceneLoadsAndALaterCopyDestroysItself) {
    ASSERT_TRUE(world.scenes().LoadFileNow(Scene("First"), "First"));
    // A Ref and not a plain pointer, so that it can be tested after the second load instead of
    // being followed blindly.
    const engine::Ref<AudioPlayer> first = AudioPlayer::instance();
    ASSERT_TRUE(first);
    Frames(60);
    EXPECT_NEAR(PositionOf("music"), 1.0, 0.05);

    ASSERT_TRUE(world.scenes().LoadFileNow(Scene("Second"), "Second"));
    // Gives the second scene's copy time to start and destroy itself, and the music another second
    // to play.
    Frames(60);
    EXPECT_EQ(AudioPlayer::instance(), first.get());
    EXPECT_TRUE(AudioPlayer::IsInstanceExists());
    EXPECT_EQ(played, (std::vector<Played>{{"music", 1, 1}})) << "the copy never started its music";
    // One second before the load and one after it; a restart would give about 1.
    EXPECT_NEAR(PositionOf("music"), 2.0, 0.05) << "not restarted";
    // Shows that the second scene really was loaded and the music did not go on merely because
    // nothing happened.
    EXPECT_EQ(world.Find("Second") != nullptr, true);
    int players = 0;
    // Each comparison adds 0 or 1. A copy left alive would make it 2, and a survivor that went
    // with the first scene would leave only the new one.
    for (const GameObject* root : world.roots()) players += root->name() == "AudioPlayer";
    EXPECT_EQ(players, 1);

    // The click needs a source from the pool, so this also shows that the player's children came
    // through the load with it.
    first->PlaySFX(1.0f);
    EXPECT_EQ(played.back().clip, "click") << "the survivor's pool still works";
}

}  // namespace
