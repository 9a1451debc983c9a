// The menu and in-game handlers: menu choices driven by GameConfig (canvas switches, scene loads, events,
// the banner), pause, resume, restart and quit setting the time scale, and the win and lose popups.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "kit/bridge/AdsManager.h"
#include "kit/manager/GameConfig.h"
#include "kit/ui/GameCanvasController.h"
#include "kit/ui/MainCanvasController.h"
#include "kit/ui/TweeningCanvasController.h"
#include "tests/kit/bridge/ActivityRecorder.h"
#include "tests/kit/ui/CanvasTestSupport.h"

namespace canvastest {
namespace {

using engine::SceneManager;
using engine::Time;
using Tamber::Manager::GameConfig;
using Tamber::Manager::GameEvent;
using Tamber::UI::AnimationType;
using Tamber::UI::GameCanvasController;
using Tamber::UI::MainCanvasController;

// One banner network, so that a banner request reaches the Android side.
const char* kAdsConfig =
    R"({"version":1,"adsDatas":[{"key":"admob","appid":"a1","bannerAds":{"weight":100,"adsIds":["b1"]},)"
    R"("interstitialAds":{"weight":0,"adsIds":[]},"rewardedVideoAds":{"weight":0,"adsIds":[]},)"
    R"("nativeAds":{"weight":0,"adsIds":[]}}]})";

class MenuTest : public CanvasTest {
protected:
    MenuTest() {
        // Loaded at once, so objects made afterwards belong to "Menu" and go away with it on the
        // next scene load.
        EXPECT_TRUE(world.scenes().LoadNow("Menu"));
        GameEvent::GameStarted.Add(this, [this] { events.push_back("GameStarted"); });
        GameEvent::CategorySelected.Add(this,
                                        [this](int i) { events.push_back("Category " + std::to_string(i)); });
        GameEvent::ListSelected.Add(this, [this](int i) { events.push_back("List " + std::to_string(i)); });
    }
    ~MenuTest() override {
        // The config and the ads bridge are found through their static instance, and the config
        // outlives a scene load, so they are destroyed by hand. The extra frame lets that take
        // effect while the world still exists.
        if (GameConfig* config = GameConfig::instance()) engine::Destroy(config->gameObject());
        if (auto* ads = Tamber::Bridge::AdsManager::instance()) engine::Destroy(ads->gameObject());
        Frames(1);
    }

    GameConfig& MakeConfig(bool showCategory, bool showList) {
        engine::GameObject& object = world.CreateObject("GameConfig");
        // Kept inactive until both flags are set, so the config never goes live with other values.
        object.SetActive(false);
        auto& config = object.AddComponent<GameConfig>();
        config.showCategory = showCategory;
        config.showList = showList;
        object.SetActive(true);
        return config;
    }
    // The ads bridge talking to a recording Android side.
    void MakeAds() {
        // The recorder goes in before the bridge exists, so that no call made by the bridge is
        // missed.
        android = kittest::ActivityRecorder::Install();
        engine::GameObject& object = world.CreateObject("AdsManager");
        object.SetActive(false);
        auto& ads = object.AddComponent<Tamber::Bridge::AdsManager>();
        ads.configFile = std::make_shared<engine::TextAsset>(engine::TextAsset{"ads_config", kAdsConfig});
        ads.LoadLocalConfig();
        object.SetActive(true);
    }
    // The main menu: canvases "Main" (default), "Category" and "List" of kind NONE under the controller.
    MainCanvasController& MakeMenu() {
        // Canvases of kind NONE switch within the call itself, so tests can check Shown() right
        // after a menu choice without running a frame. A second call points the map's entries at
        // the new menu's canvases.
        engine::GameObject& menu = world.CreateObject("MenuCanvas");
        menu.SetActive(false);
        for (const char* key : {"Main", "Category", "List"})
            canvases[key] =
                MakeCanvas(key, &menu.transform(), AnimationType::NONE, std::string(key) == "Main");
        menu.AddComponent<Tamber::UI::TweeningCanvasController>();
        auto& handlers = menu.AddComponent<MainCanvasController>();
        menu.SetActive(true);
        Frames(1);
        return handlers;
    }
    // Keys come out in the map's alphabetical order, not in the order of opening. The map holds
    // plain pointers, so after a scene load has taken the menu it must be refilled or cleared
    // before this is called.
    std::string Shown() const {
        std::string shown;
        for (const auto& [key, parts] : canvases)
            if (parts.content->activeSelf()) shown += (shown.empty() ? "" : ",") + key;
        return shown;
    }
    // Runs the frame in which a requested scene load happens.
    std::string SceneAfterFrame() {
        // A requested load waits for the next frame. The result is the scene active after it, so
        // "Menu" can mean either no load or a reload of "Menu".
        Frames(1);
        return SceneManager::ActiveSceneName();
    }

    std::map<std::string, CanvasParts> canvases;
    std::vector<std::string> events;
    std::shared_ptr<kittest::ActivityLog> android;
};

TEST_F(MenuTest, StartGameWithNeitherFlagLoadsTheGameScene) {
    MakeAudioPlayer();
    MakeConfig(false, false);
    MainCanvasController& menu = MakeMenu();
    menu.StartGame();
    EXPECT_EQ(events, std::vector<std::string>{"GameStarted"});
    EXPECT_EQ(played, (std::vector<Played>{{"click", 1.0f}}));
    // The load is still pending here, and no canvas switch came with it.
    EXPECT_EQ(Shown(), "Main");
    EXPECT_EQ(SceneAfterFrame(), "Game");
}

TEST_F(MenuTest, CategoryThenListThenGame) {
    MakeConfig(true, true);
    MakeAds();
    MainCanvasController& menu = MakeMenu();
    EXPECT_EQ(android->Named("hideBannerAd").size(), 1u);  // when the menu starts

    menu.StartGame();
    EXPECT_EQ(Shown(), "Category");
    // With both flags on, a category choice leads to the list and closing the list leads back to
    // the categories. No frame runs between these calls, so any load they request happens in the
    // single frame below.
    menu.SelectCategory(2);
    EXPECT_EQ(Shown(), "List");
    menu.CloseList();
    EXPECT_EQ(Shown(), "Category");
    menu.SelectCategory(5);
    EXPECT_EQ(SceneAfterFrame(), "Menu");

    // The reload took the menu with its scene: the list choice is made on the menu of the new scene.
    MainCanvasController& reloaded = MakeMenu();
    // The config survived the reload, so the new menu still follows its flags. The events list
    // belongs to the fixture and spans both menus.
    reloaded.SelectList(3);
    EXPECT_EQ(events, (std::vector<std::string>{"GameStarted", "Category 2", "Category 5", "List 3"}));
    EXPECT_EQ(android->Named("showBannerAd"), std::vector<std::string>{R"(showBannerAd("admob", 0))"});
    EXPECT_EQ(SceneAfterFrame(), "Game");
}

// With just the category flag, Start opens "Category", and closing the list leaves that canvas
// showing. With just the list flag, Start opens "List", and closing it falls back to "Main"
// because there is no category step to return to.
TEST_F(MenuTest, BackButtonsFollowTheFlags) {
    struct Case {
        bool showCategory, showList;
        const char* afterStart;
        const char* afterCloseList;
    };
    const Case cases[] = {
        {true, false, "Category", "Category"},
        {false, true, "List", "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterStart);
        GameConfig& config = MakeConfig(c.showCategory, c.showList);
        MainCanvasController& menu = MakeMenu();
        // In the first case the category choice loads "Game" and destroys the menu, which would
        // leave the plain reference dangling. The Ref tests false then, so the cleanup below can
        // tell the two cases apart.
        const engine::Ref<MainCanvasController> menuRef(&menu);
        menu.StartGame();
        EXPECT_EQ(Shown(), c.afterStart);
        menu.CloseList();
        EXPECT_EQ(Shown(), c.afterCloseList);
        menu.CloseCategory();
        EXPECT_EQ(Shown(), "Main");
        if (!c.showList) {
            menu.SelectCategory(1);
            EXPECT_EQ(SceneAfterFrame(), "Game");
        }
        // The config would outlive the load below, and the next round needs one with its own
        // flags.
        engine::Destroy(config.gameObject());
        // A scene load takes the menu with it; only a menu still there is destroyed here.
        if (menuRef) engine::Destroy(menuRef->gameObject());
        EXPECT_TRUE(world.scenes().LoadNow("Menu"));
        // These entries point into the destroyed menu.
        canvases.clear();
    }
}

TEST_F(MenuTest, WithoutGameConfigTheMenuStaysPut) {
    // The sound player and the ads bridge are both present, so silence and a missing banner come
    // from the absent config and not from an absent receiver.
    MakeAudioPlayer();
    MakeAds();
    MainCanvasController& menu = MakeMenu();
    menu.StartGame();
    menu.CloseList();
    menu.SelectList(1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(android->Named("showBannerAd").empty());
    menu.CloseCategory();
    menu.SelectCategory(4);
    EXPECT_EQ(Shown(), "Main");
    EXPECT_EQ(SceneAfterFrame(), "Menu");
}

class GameScreenTest : public MenuTest {
protected:
    // The in-game screen: "Win" and "Lose" popups fading in under the controller and the handlers.
    GameCanvasController& MakeScreen(bool withController = true) {
        // No canvas here is the default, so both popups start hidden. Without the controller the
        // handlers still run but have nothing to open a popup with.
        engine::GameObject& screen = world.CreateObject("GameCanvas");
        screen.SetActive(false);
        canvases["Win"] = MakeCanvas("Win", &screen.transform(), AnimationType::FADE);
        canvases["Lose"] = MakeCanvas("Lose", &screen.transform(), AnimationType::FADE);
        if (withController) screen.AddComponent<Tamber::UI::TweeningCanvasController>();
        auto& handlers = screen.AddComponent<GameCanvasController>();
        screen.SetActive(true);
        Frames(1);
        return handlers;
    }
};

TEST_F(GameScreenTest, PauseResumeAndRestartSetTheTimeScale) {
    GameCanvasController& screen = MakeScreen();
    GameEvent::GamePaused.Raise();
    EXPECT_EQ(Time::timeScale(), 0);
    GameEvent::GameResumed.Raise();
    EXPECT_EQ(Time::timeScale(), 1);
    // Paused again first, so that the 1 after the restart is a change and not left over from the
    // resume.
    GameEvent::GamePaused.Raise();
    GameEvent::GameRestarted.Raise();
    EXPECT_EQ(Time::timeScale(), 1);

    // Disabled, it no longer listens.
    screen.SetEnabled(false);
    // The scale is 1 at this point, so a handler that still listened would show up as 0.
    GameEvent::GamePaused.Raise();
    EXPECT_EQ(Time::timeScale(), 1);
    screen.SetEnabled(true);
    GameEvent::GamePaused.Raise();
    EXPECT_EQ(Time::timeScale(), 0);
    screen.ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GameScreenTest, WinAndLosePopupsAnimateWhilePaused) {
    MakeScreen();
    GameEvent::GamePaused.Raise();
    GameEvent::GameWin.Raise();
    EXPECT_EQ(Shown(), "Win");
    // The content is active as soon as the event is raised, but the fade has not moved yet.
    EXPECT_FLOAT_EQ(canvases["Win"].group->alpha, 0);
    Frames(4);  // 0.5 s of real time at time scale 0
    EXPECT_FLOAT_EQ(canvases["Win"].group->alpha, 1);
    EXPECT_TRUE(canvases["Win"].inputOn());

    // Opening "Lose" does not close "Win"; both stay up.
    GameEvent::GameLose.Raise();
    Frames(4);
    EXPECT_EQ(Shown(), "Lose,Win");
    EXPECT_FLOAT_EQ(canvases["Lose"].group->alpha, 1);
}

TEST_F(GameScreenTest, WithoutAControllerThereIsNoPopup) {
    MakeScreen(false);
    GameEvent::GameWin.Raise();
    GameEvent::GameLose.Raise();
    // Long enough for a whole 0.5 s opening, so a popup that started late would be seen too.
    Frames(4);
    EXPECT_EQ(Shown(), "");
}

TEST_F(GameScreenTest, QuitGameUnpausesAndLoadsTheLoadingScene) {
    MakeAudioPlayer();
    GameCanvasController& screen = MakeScreen();
    // Pausing first gives the quit something to undo: a scale still at 0 shows that the call
    // without a config did nothing.
    screen.PauseGame();
    screen.QuitGame();  // no GameConfig: nothing
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(SceneAfterFrame(), "Menu");

    MakeConfig(false, false);
    screen.QuitGame();
    // The scale is back to 1 before the load happens, so the next scene does not begin paused.
    EXPECT_EQ(Time::timeScale(), 1);
    // A single click, from the second quit; the first one made no sound.
    EXPECT_EQ(played, (std::vector<Played>{{"click", 1.0f}}));
    EXPECT_EQ(SceneAfterFrame(), "Loading");
}

}  // namespace
}  // namespace canvastest
