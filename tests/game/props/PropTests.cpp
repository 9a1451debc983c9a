// The small level props: the shadow volume that turns solid, the random sky tint, the pointer follower and
// the one-shot sound player for scene events.
#include "engine/core/Log.h"
#include "engine/scene/Argument.h"
#include "game/props/AudiSource.h"
#include "game/props/MouseFollow.h"
#include "game/props/RandomSkyboxColor.h"
#include "game/props/ShadowLifeTime.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

using PropTest = GameTest;

TEST_F(PropTest, AShadowVolumeTurnsSolidWhenSomethingEntersIt) {
    engine::LogCapture log;
    GameObject& shadow = Begin("Shadow Volume", {0, 0.5f, 0});
    auto& volume = shadow.AddComponent<engine::BoxCollider>();
    volume.size = {2, 1, 2};
    // It must begin as a trigger: the test is about the change to solid on the first entry.
    volume.SetTrigger(true);
    auto& life = shadow.AddComponent<ShadowLifeTime>();
    Finish(shadow, 0);
    Frames(1);
    EXPECT_TRUE(volume.isTrigger());

    Box("Falling", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1);
    // The loop ends on the frame the volume turns solid, so contactTime is read before further
    // frames can change it. The cap of 120 frames ends the test if no entry ever comes.
    for (int i = 0; i < 120 && volume.isTrigger(); ++i) Frames(1);
    EXPECT_FALSE(volume.isTrigger()) << "solid after the first entry";
    EXPECT_FLOAT_EQ(life.contactTime(), 1 / 60.0f) << "the entry frame's time";

    // A shadow-tagged body landing on it takes a frame's time off again.
    GameObject& other = Box("Other Shadow", {0.7f, 2, 0}, {0.5f, 0.5f, 0.5f}, 1, "Shadow");
    // At rest its centre is at 1.25: the volume's top at 1 plus half the box. Below 1.3 it has all
    // but landed, and the five frames after that leave time for the contact to be reported.
    for (int i = 0; i < 120 && other.transform().position().y > 1.3f; ++i) Frames(1);
    Frames(5);
    EXPECT_FLOAT_EQ(life.contactTime(), 0.0f);
    Run(1);
    // With the time back at 0, a further second of resting contact must not bring the game to an
    // end.
    EXPECT_FALSE(log.Contains("GameOver"));
}

TEST_F(PropTest, TheSkyTintDrawsADarkLowerAndALightUpperColour) {
    struct Sky {
        const char* what;
        bool lower, upper;  // which of "_Color2" and "_Color1" the material has
    };
    // The cases with one colour show that a missing property also uses up no draws: the colour
    // that is there must get the first three numbers after the seed.
    for (const Sky sky :
         {Sky{"both", true, true}, Sky{"only _Color1", false, true}, Sky{"only _Color2", true, false}}) {
        SCOPED_TRACE(sky.what);
        auto material = std::make_shared<engine::Material>();
        material->shader = "Sky";
        // An alpha of 0.5 makes the later check for 1 meaningful, since it can only pass if the
        // component wrote the alpha too.
        const engine::Color untouched{0.5f, 0.5f, 0.5f, 0.5f};
        if (sky.lower) material->SetColor("_Color2", untouched);
        if (sky.upper) material->SetColor("_Color1", untouched);
        engine::RenderSettings::skybox() = material;

        // The draws the component should make, in its order: lower r, g, b, then upper r, g, b.
        engine::Random::Seed(99);
        std::vector<float> draws;
        if (sky.lower)
            for (int i = 0; i < 3; ++i) draws.push_back(engine::Random::Range(0.0f, 0.25f));
        if (sky.upper)
            for (int i = 0; i < 3; ++i) draws.push_back(engine::Random::Range(0.25f, 1.0f));
        // The same seed again, so the component draws the very numbers listed in draws. This works
        // only while nothing else draws between here and the end of the frame.
        engine::Random::Seed(99);
        GameObject& object = world().CreateObject("Sky Tint");
        object.AddComponent<RandomSkyboxColor>();
        Frames(1);

        // Moves on by three only for a property the material has. With only "_Color1", the upper
        // colour is compared with draws 0 to 2, not 3 to 5.
        size_t next = 0;
        for (const char* property : {"_Color2", "_Color1"}) {
            const bool has = std::string(property) == "_Color2" ? sky.lower : sky.upper;
            EXPECT_EQ(material->HasProperty(property), has) << property << ": a missing colour is not added";
            if (!has) continue;
            const engine::Color c = material->GetColor(property);
            EXPECT_EQ(c.r, draws[next]);
            EXPECT_EQ(c.g, draws[next + 1]);
            EXPECT_EQ(c.b, draws[next + 2]);
            EXPECT_EQ(c.a, 1.0f);
            next += 3;
        }
        // The old tint object goes, and a frame passes, before the next case puts its own material
        // in place.
        engine::Destroy(object);
        Frames(1);
    }

    // The skybox is shared by the whole program, so clearing it sets up the case without a sky and
    // also drops the last material.
    engine::RenderSettings::skybox() = nullptr;
    world().CreateObject("No Sky").AddComponent<RandomSkyboxColor>();
    Frames(1);  // nothing to tint, nothing breaks
}

TEST_F(PropTest, TheFollowerStaysUnderThePointerAtItsFixedDepth) {
    engine::Camera& camera = MainCamera();
    camera.transform().SetPosition({1, 2, -10});
    GameObject& object = world().CreateObject("Follower");
    // Off the expected position on all three axes, so each coordinate has to be set by the
    // component.
    object.transform().SetPosition({4, 4, 4});
    object.AddComponent<MouseFollow>();
    // Fractions of the screen: the middle, a point near one corner and an exact corner.
    const engine::Vector2 pointers[] = {{0.5f, 0.5f}, {0.1f, 0.9f}, {1.0f, 0.0f}};
    for (const engine::Vector2& p : pointers) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Press(p.x, p.y);
        Frames(1);
        // The x and y are those of the point 10 units in front of the camera, which stands at z =
        // -10. The object's own z is not that point's 0 but stays at -0.8.
        const Vector3 under = camera.ScreenToWorldPoint(
            {p.x * float(engine::Screen::width()), p.y * float(engine::Screen::height()), 10});
        const Vector3 at = object.transform().position();
        EXPECT_NEAR(at.x, under.x, 1e-4f);
        EXPECT_NEAR(at.y, under.y, 1e-4f);
        EXPECT_EQ(at.z, -0.8f);
        // Lets go so that the next pointer position begins with a new press.
        Release(p.x, p.y);
        Frames(1);
    }
}

TEST_F(PropTest, TheSceneSoundPlayerLayersOneShotsOverWhatItPlays) {
    GameObject& object = Begin("Sounds", {0, 0, 0});
    auto& source = object.AddComponent<engine::AudioSource>();
    auto& player = object.AddComponent<AudiSource>();
    Finish(object, 0);
    // The instance is set while the object is being built, before any frame has run.
    EXPECT_EQ(AudiSource::instance.get(), &player);
    Frames(1);
    source.SetClip(Clip("music", 10));
    source.Play();
    Frames(1);

    player.playSound(Clip("fall", 0.5));
    // The same method reached by name, as a scene event does it: the argument is a string, and the
    // clip has to be found from that path.
    ASSERT_TRUE(object.SendMessage("playSound", engine::Argument::String("sounds/hit.wav")));
    Frames(1);
    EXPECT_EQ(SoundCount("fall"), 1);
    EXPECT_EQ(SoundCount("hit"), 1) << "a scene event names the clip by asset path";
    // One-shots are layered over the source; putting them in as its clip would have cut the music
    // off.
    EXPECT_EQ(source.clip()->Name(), "music") << "the source's own clip goes on";
    EXPECT_TRUE(source.isPlaying());

    GameObject& second = world().CreateObject("More Sounds");
    auto& newer = second.AddComponent<AudiSource>();
    // No frame has run since the component was added, so creation alone replaces the instance,
    // even though the first player is still there.
    EXPECT_EQ(AudiSource::instance.get(), &newer) << "the most recently made one";
}

}  // namespace
}  // namespace gametest
