// The level-flow tests' world: a game session over an asset folder of its own holding a small "Game" scene
// (controller, wipe, camera animations, screens and popups, detector, ball), five level templates, outcome
// effects, a level icon, shared materials and textures, plus start scenes; a stand-in Android side for ads.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/AndroidActivity.h"
#include "engine/render/CameraWipe.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ball/InputControls.h"
#include "game/flow/CameraController.h"
#include "game/outcome/Detector.h"
#include "kit/bridge/AdsManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/kit/bridge/ActivityRecorder.h"

namespace flowtest {

using engine::GameObject;
using gametest::TempFolder;

// GameScene refers to this many level prefabs and WriteAssets writes as many, so the count stays
// right in both. The names are "Level0" plus one digit, Level00 to Level04, and the last level of
// the game has index kTemplates - 1, which is 4.
constexpr int kTemplates = 5;
// The border material's own colour, before any visit themes it.
const engine::Color kMaterialColor{0.5f, 0.5f, 0.5f, 1};
// The same three colours stand written out as borderColors in GameScene, and WriteAssets fills
// texture i with colour i. A change here has to be made there too, or tests that compare a themed
// level with this list no longer compare like with like.
const engine::Color kThemeColors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

// One network that answers every ad kind.
inline const char* kAdsConfig =
    R"({"version":1,"adsDatas":[{"key":"admob","appid":"a1","bannerAds":{"weight":1,"adsIds":["b1"]},)"
    R"("interstitialAds":{"weight":1,"adsIds":["i1"]},"rewardedVideoAds":{"weight":1,"adsIds":["r1"]},)"
    R"("nativeAds":{"weight":0,"adsIds":[]}}]})";

// A level: three active dominoes, one switched off, a source line of two and a mirror line of two (off).
inline std::string LevelPrefab(const std::string& name) {
    // The second raw string needs the ~ in its delimiter: the name "DominoLine (1)" holds a
    // bracket followed by a quote, which would end a plain raw string in the middle of the JSON.
    // The two source dominoes differ in position, height and turn, so a mirror line that mixed
    // them up or dropped one of these values would show.
    return R"({"object": {"name": ")" + name + R"~(", "children": [
        {"name": "Dom A", "tag": "Dom", "position": [1, 0, 0]},
        {"name": "Dom B", "tag": "Dom", "position": [2, 0, 0]},
        {"name": "Dom C", "tag": "Dom", "position": [3, 0, 0]},
        {"name": "Dom Off", "tag": "Dom", "active": false},
        {"name": "DominoLine", "children": [
            {"name": "S0", "tag": "Dom", "position": [2, 0, 5], "rotation": [0, 90, 0]},
            {"name": "S1", "tag": "Dom", "position": [3, 1, 6], "rotation": [0, 30, 0]}]},
        {"name": "DominoLine (1)", "children": [
            {"name": "M0", "tag": "Dom", "active": false},
            {"name": "M1", "tag": "Dom", "active": false}]}]}})~";
}

// The icon's button reaches LevelController::OnClick by the names of object, component and method,
// so renaming any of them here breaks the tap. Only the button, lock and number are wired; the
// finished and reached marks stay unset in this prefab.
inline const char* kLevelIconPrefab = R"({"object": {"name": "LevelIcon", "components": [
    {"type": "Button", "fields": {"onClick": [{"target": "LevelIcon", "component": "LevelController", "method": "OnClick"}]}},
    {"type": "LevelController", "fields": {"button": {"object": "LevelIcon"}, "lockIcon": {"object": "LevelIcon/Lock"},
                                           "levelIndex": {"object": "LevelIcon/Number"}}}],
    "children": [{"name": "Lock", "active": false}, {"name": "Number", "components": [{"type": "Text"}]}]}})";

// Tests look these objects up by name, and HintsScene in the hint tests replaces pieces of this
// text by exact match, for instance the whole InGame entry. Even a change of spacing in such a
// piece makes that replacement fail. The screens with a CanvasGroup begin switched off, at alpha 0
// and not interactable, so Shown() is false for them until all three have been changed.
inline std::string GameScene() {
    std::string templates;
    // Builds the list that goes between the square brackets of levelTemplates. Every entry but the
    // first brings its own comma, so i = 1 adds , {"prefab": "levels/Level01"} and no comma is
    // left at the end, where JSON allows none.
    for (int i = 0; i < kTemplates; ++i)
        templates +=
            std::string(i ? ", " : "") + R"({"prefab": "levels/Level0)" + std::to_string(i) + R"("})";
    // The wipe drives the controller through its two events: the end of the wipe in calls
    // OnCameraSwapInCompleted, the end of the wipe out calls Reload, each wipe lasting half a
    // second. The move animation sits on the camera and the turn on its child Pivot, so the two
    // run on separate transforms. The ball's InputControls starts disabled, which makes BallOn()
    // false until something in the game enables it.
    return R"({"objects": [
    {"name": "Main Camera", "position": [0, 10, -10], "components": [
        {"type": "CameraWipe", "fields": {"inDuration": 0.5, "outDuration": 0.5,
            "onInComplete": [{"target": "Controller", "component": "CameraController", "method": "OnCameraSwapInCompleted"}],
            "onOutComplete": [{"target": "Controller", "component": "CameraController", "method": "Reload"}]}},
        {"type": "TweenAnimation", "fields": {"kind": "LocalPosition", "from": [0, 10, -10], "to": [0, 8, -6], "duration": 1}}],
     "children": [{"name": "Pivot", "components": [
        {"type": "TweenAnimation", "fields": {"kind": "LocalRotation", "from": [40, 0, 0], "to": [60, 0, 0], "duration": 1}}]}]},
    {"name": "DominoRoot"},
    {"name": "EmojiRoot", "position": [0, 3, 0]},
    {"name": "WinSparks", "components": [{"type": "ParticleSystem", "fields": {"burstCount": 5}}]},
    {"name": "Detector", "components": [{"type": "Detector"}]},
    {"name": "Ball", "components": [{"type": "InputControls", "enabled": false}]},
    {"name": "GameUI", "components": [{"type": "GameUI", "fields": {"player": {"object": "Ball"}}}]},
    {"name": "UI", "children": [
        {"name": "Main", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": false}}]},
        {"name": "Win", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": false}}]},
        {"name": "Lose", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": false}}],
         "children": [{"name": "NoVideo", "active": false}]},
        {"name": "Pause", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": false}}]},
        {"name": "Settings", "active": false},
        {"name": "List", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": false}}],
         "children": [{"name": "Content"}]},
        {"name": "InGame", "active": false}]},
    {"name": "Controller", "components": [{"type": "CameraController", "fields": {
        "wipeCamera": {"object": "Main Camera"},
        "cameraMoveAnim": {"object": "Main Camera"},
        "cameraRotateAnim": {"object": "Main Camera/Pivot"},
        "dominoRoot": {"object": "DominoRoot"},
        "levelTemplates": [)" +
           templates + R"(],
        "borderMaterial": {"asset": "materials/Border.json"},
        "quadMaterial": {"asset": "materials/Quad.json"},
        "borderColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]],
        "quadTextures": [{"asset": "textures/t0.png"}, {"asset": "textures/t1.png"}, {"asset": "textures/t2.png"}],
        "mainScreen": {"object": "UI/Main"},
        "winScreen": {"object": "UI/Win"},
        "loseScreen": {"object": "UI/Lose"},
        "listScreen": {"object": "UI/List"},
        "levelIconTemplate": {"prefab": "ui/LevelIcon"},
        "levelListRoot": {"object": "UI/List/Content"},
        "inGameScreen": {"object": "UI/InGame"},
        "pauseScreen": {"object": "UI/Pause"},
        "settingsScreen": {"object": "UI/Settings"},
        "noVideoNotice": {"object": "UI/Lose/NoVideo"},
        "detector": {"object": "Detector"},
        "emojiRoot": {"object": "EmojiRoot"},
        "winningParticles": [{"object": "WinSparks"}],
        "winningParticleTemplates": [{"prefab": "effects/WinEmoji"}, {"prefab": "effects/WinStars"}],
        "failedParticleTemplates": [{"prefab": "effects/LoseEmoji"}]}}]}
]})";
}

// A level scene of the scene-per-level flow, with its own domino lines.
inline std::string LevelScene(bool mirror) {
    // The flag goes in as a bare JSON true or false, without quotes. As in LevelPrefab, the
    // closing part needs the ~ delimiter because of the name "DominoLine (1)". WriteAssets makes
    // LevelScene01 with the flag set and LevelScene02 without it, so both cases are at hand.
    return R"({"objects": [
    {"name": "Manager", "components": [{"type": "GameMangaer", "fields": {"forthisLevel": )" +
           std::string(mirror ? "true" : "false") + R"~(}}]},
    {"name": "DominoLine", "children": [{"name": "S0", "position": [2, 0, 5], "rotation": [0, 90, 0]}]},
    {"name": "DominoLine (1)", "children": [{"name": "M0", "active": false}]}]})~";
}

// A test usually stores progress first, then calls LoadGame and runs frames, and after that asks
// the static helpers what the scene looks like. Those helpers search the loaded scene on each call
// and keep nothing, so they go on working after a reload. GoogleTest builds a new fixture for each
// test, so a file that one test rewrites is not seen by the next.
class FlowTest : public gametest::GameTest {
protected:
    // The files are written and the asset root is set before the base class sets up its side, so
    // anything read from then on comes from this folder. A derived fixture that changes files, as
    // LevelHintsTest does, writes them after this and clears the asset cache.
    void SetUp() override {
        WriteAssets();
        engine::Assets::SetRoot(assets.path());
        GameTest::SetUp();
        android = kittest::ActivityRecorder::Install();
        using Args = std::vector<engine::JavaArgument>;
        android->answers["isNoAdsEnabled"] = [](const Args&) { return false; };
        android->answers["isBannerAdShown"] = [](const Args&) { return false; };
        // The two readiness answers read adsReady at the moment of the call, so a test can switch
        // ads off or on in mid-run. The two answers above are fixed at false; a test that needs
        // another answer replaces the entry.
        android->answers["isInterstitialAdReady"] = [this](const Args&) { return adsReady; };
        android->answers["isRewardedVideoAdReady"] = [this](const Args&) { return adsReady; };
    }
    void TearDown() override {
        // Scene objects go through their lifecycle, so the controller leaves GameEvent.
        world().UnloadSceneObjects();
        // Both events are static and outlive the scene, so a listener left behind would still be
        // called in later tests, on an object that is gone. EXPECT lets the base class's teardown
        // run even when this fails.
        EXPECT_TRUE(Tamber::Manager::GameEvent::GameWin.empty());
        EXPECT_TRUE(Tamber::Manager::GameEvent::GameLose.empty());
        GameTest::TearDown();
    }

    // The path is relative to the asset folder, and missing folders are made on the way. An
    // existing file is replaced whole, and the stream closes at the end of its statement, so the
    // text can be read as soon as this returns.
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = assets.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void WriteAssets() {
        Write("scenes/build.json", R"({"scenes": ["Start", "LevelScene01", "LevelScene02", "Game"]})");
        Write("scenes/Game.json", GameScene());
        Write("scenes/LevelScene01.json", LevelScene(true));
        Write("scenes/LevelScene02.json", LevelScene(false));
        Write("scenes/Start.json",
              R"({"objects": [{"name": "Starter", "components": [{"type": "StartScene"}]}]})");
        // Boot is written as a scene file but does not stand in the build list above.
        Write("scenes/Boot.json",
              R"({"objects": [{"name": "Starter", "components": [{"type": "GameStarter"}]}]})");
        for (int i = 0; i < kTemplates; ++i) {
            const std::string name = "Level0" + std::to_string(i);
            Write("prefabs/levels/" + name + ".json", LevelPrefab(name));
        }
        // The names must match the effect prefabs that GameScene lists for a win and a loss. Their
        // position, 4, 4, 4, differs from EmojiRoot's 0, 3, 0, so a test can tell where a copy was
        // put.
        for (const char* effect : {"WinEmoji", "WinStars", "LoseEmoji"})
            Write(std::string("prefabs/effects/") + effect + ".json",
                  R"({"object": {"name": ")" + std::string(effect) + R"(", "position": [4, 4, 4]}})");
        Write("prefabs/ui/LevelIcon.json", kLevelIconPrefab);
        // This colour has to equal kMaterialColor, which stands for the material before a level
        // themes it.
        Write("materials/Border.json", R"({"shader": "Unlit", "colors": {"_Color": [0.5, 0.5, 0.5, 1]}})");
        Write("materials/Quad.json", R"({"shader": "Unlit"})");
        // Each texture is a single flat colour, so one pixel is enough to tell which of the three
        // is in use.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(engine::Texture(2, 2, kThemeColors[i])
                            .WritePng(assets.path() / ("textures/t" + std::to_string(i) + ".png")));
    }

    // Stored progress as the app would find it at launch.
    void Store(std::initializer_list<std::pair<const char*, int>> values) {
        for (const auto& [key, value] : values) session->settings().SetInt(key, value);
    }
    // With the default of -1 a key that was never written can be told from a stored 0.
    int Stored(const char* key, int defaultValue = -1) {
        return session->settings().GetInt(key, defaultValue);
    }

    // Loads "Game" now; its components start in the next frame.
    CameraController& LoadGame() {
        // The reference returned is good only while this scene stays loaded. After a reload, ask
        // Controller() again instead of keeping it.
        EXPECT_TRUE(world().scenes().LoadNow("Game"));
        return Controller();
    }
    // The controller of the scene now loaded (after a reload, the new one).
    static CameraController& Controller() {
        GameObject* object = GameObject::Find("Controller");
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<CameraController>();
    }
    // Name of the level copy under the domino root.
    static std::string BuiltLevel() {
        // Gives an empty string both when the root is missing and when no level has been built
        // under it. Only the first child is looked at.
        GameObject* root = GameObject::Find("DominoRoot");
        if (!root || root->transform().childCount() == 0) return "";
        return root->transform().GetChild(0)->gameObject().name();
    }
    // Alpha must be exactly 1, so a screen still fading at 0.5 is neither Shown nor Hidden; run
    // the fade to its end before asking. A null screen is false in both, so a lost reference
    // cannot pass for a hidden screen.
    static bool Shown(const engine::CanvasGroup* screen) {
        return screen && screen->gameObject().activeSelf() && screen->alpha == 1 && screen->interactable;
    }
    static bool Hidden(const engine::CanvasGroup* screen) {
        return screen && !screen->gameObject().activeSelf();
    }
    // Needs a loaded scene with the ball in it, since neither lookup is checked.
    static bool BallOn() { return GameObject::Find("Ball")->GetComponent<InputControls>()->enabled(); }

    // The ads bridge, answering from the stand-in Android side; kept across reloads as the kit's is.
    Tamber::Bridge::AdsManager& AddAds() {
        // FromAndroid addresses its messages to this object by name, so the two names must stay
        // the same.
        GameObject& object = world().CreateObject("AdsManager");
        auto& ads = object.AddComponent<Tamber::Bridge::AdsManager>();
        ads.configFile = std::make_shared<engine::TextAsset>(engine::TextAsset{"ads", kAdsConfig});
        // Reads the configFile set on the line before, so the order of the two matters.
        ads.LoadLocalConfig();
        engine::DontDestroyOnLoad(object);
        return ads;
    }
    static void FromAndroid(const std::string& method) {
        // The message carries an empty argument and needs AddAds to have been called first, so
        // that there is an object of that name to receive it.
        engine::AndroidMessages::Send("AdsManager", method, "");
    }
    // Counts from the moment SetUp installed the recorder. To check a single step, compare the
    // count before and after it.
    int Calls(std::string_view method) const { return static_cast<int>(android->Named(method).size()); }

    // Click sounds of the button clip, with their pitches.
    std::vector<float> Clicks() const {
        // Keeps the order of the sound log and leaves out every other sound, so the size of the
        // result is the number of clicks.
        std::vector<float> pitches;
        for (const std::string& line : sounds)
            if (line.starts_with("click pitch ")) pitches.push_back(PitchOf(line));
        return pitches;
    }

    TempFolder assets;
    std::shared_ptr<kittest::ActivityLog> android;
    bool adsReady = true;
};

}  // namespace flowtest
