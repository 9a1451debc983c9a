// The shipped scenes of both flows as a player meets them at the start of a level, with the ad simulator's
// banner up: no part of the interface is drawn over the ball or the path the aim line takes from it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/ball/InputControls.h"
#include "kit/bridge/AdsManager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Phone screens: the 9:16 the layout is drawn for, and a tall 9:19.5 one.
class StartOfLevelLayoutTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        engine::Screen::SetSize(GetParam().first, GetParam().second);
        app::SessionOptions options;
        options.dataDir = data.path().string();
        options.seed = 3;
        options.fakeAds = app::FakeAdsAnswers{};
        session = app::GameSession::Start(options);
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override { session.reset(); }

    engine::World& world() { return session->world(); }
    // Loads a scene now; the kit's update request goes nowhere, so nothing waits on the network.
    void Load(const std::string& scene) {
        ASSERT_TRUE(world().scenes().LoadNow(scene));
        if (auto* ads = Tamber::Bridge::AdsManager::instance()) ads->updateHostUrl = "http://127.0.0.1:1";
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.0f) session->Frame(1 / 60.0f);
    }
    void Press(const std::string& path) {
        GameObject* object = world().Find(path);
        ASSERT_NE(object, nullptr) << path;
        engine::Button* button = object->GetComponent<engine::Button>();
        ASSERT_TRUE(button && button->Press()) << path;
    }
    GameObject& Ball() {
        GameObject* ball = GameObject::Find("Ball");
        EXPECT_NE(ball, nullptr);
        return *ball;
    }
    bool ControlsLive() {
        auto* controls = Ball().GetComponent<InputControls>();
        return controls && controls->isActiveAndEnabled();
    }

    // The interface quads that are drawn, visibly, over a screen point.
    std::vector<std::string> CoversAt(const Vector2& point) {
        engine::UiDrawList list;
        list.Build(world());
        std::vector<std::string> covers;
        for (const engine::UiQuad& quad : list.quads) {
            if (quad.color.a < 0.05f) continue;
            Vector2 low = quad.corners[0], high = quad.corners[0];
            for (const Vector2& corner : quad.corners) {
                low = glm::min(low, corner);
                high = glm::max(high, corner);
            }
            if (point.x < low.x || point.y < low.y || point.x > high.x || point.y > high.y) continue;
            std::ostringstream text;
            text << "a quad from (" << low.x << ", " << low.y << ") to (" << high.x << ", " << high.y
                 << ") coloured " << quad.color.r << " " << quad.color.g << " " << quad.color.b;
            covers.push_back(text.str());
        }
        return covers;
    }
    // The ball's centre and edges, and points along its aim as the level starts (up to what it strikes).
    std::vector<std::pair<std::string, Vector3>> BallAndAim() {
        GameObject& ball = Ball();
        const Vector3 at = ball.transform().position();
        const float radius = ball.transform().lossyScale().x * 0.5f;
        std::vector<std::pair<std::string, Vector3>> points = {
            {"the ball", at},
            {"the ball's left edge", at - Vector3(radius, 0, 0)},
            {"the ball's right edge", at + Vector3(radius, 0, 0)},
            {"the ball's near edge", at - Vector3(0, 0, radius)},
            {"the ball's far edge", at + Vector3(0, 0, radius)},
        };
        const Vector3 forward = ball.transform().forward();
        const bool triggers = engine::Physics::queriesHitTriggers;
        engine::Physics::queriesHitTriggers = false;
        engine::RaycastHitInfo hit;
        const float length = engine::Physics::Raycast(at + forward * (radius + 0.01f), forward, hit, 30)
                                 ? hit.distance + radius
                                 : 30.0f;
        engine::Physics::queriesHitTriggers = triggers;
        for (int i = 1; i <= 12; ++i) {
            const float along = radius + (length - radius) * static_cast<float>(i) / 12;
            points.emplace_back("the aim line " + std::to_string(along) + " ahead", at + forward * along);
        }
        return points;
    }
    // Runs frames until the player can aim (at most `seconds`).
    void RunUntilControlsLive(float seconds) {
        for (float t = 0; t < seconds && !ControlsLive(); t += 1 / 60.0f) session->Frame(1 / 60.0f);
        ASSERT_TRUE(ControlsLive());
    }
    void ExpectNothingCovers(const std::string& when, bool aim = true) {
        SCOPED_TRACE(when);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        auto points = BallAndAim();
        if (!aim) points.resize(5);  // the ball alone
        for (const auto& [what, place] : points) {
            const Vector3 screen = camera->WorldToScreenPoint(place);
            const Vector2 point(screen.x, screen.y);
            if (point.y > static_cast<float>(engine::Screen::height())) continue;  // beyond the top edge
            for (const std::string& cover : CoversAt(point))
                ADD_FAILURE() << what << " at (" << point.x << ", " << point.y << ") lies under " << cover;
        }
    }

    // Nothing of the game's own interface lies where the banner is drawn, so the banner hides none of it.
    void ExpectNothingUnderTheBanner(const std::string& when) {
        SCOPED_TRACE(when);
        GameObject* banner = world().Find(app::FakeAdOverlay::kBannerPath);
        ASSERT_NE(banner, nullptr);
        const auto* rect = dynamic_cast<const engine::RectTransform*>(&banner->transform());
        ASSERT_NE(rect, nullptr);
        const engine::Rect area = rect->GetScreenRect();
        banner->SetActive(false);
        for (float x = area.x + 4; x < area.x + area.width; x += 24) {
            for (float y = area.y + 4; y < area.y + area.height; y += 24) {
                for (const std::string& cover : CoversAt({x, y}))
                    ADD_FAILURE() << "the banner at (" << x << ", " << y << ") hides " << cover;
            }
        }
        banner->SetActive(true);
    }

    engine::TemporaryFolder data{"chainshot-layout"};
    std::unique_ptr<app::GameSession> session;
};

TEST_P(StartOfLevelLayoutTest, TheMainGamesInGameScreenKeepsClearOfTheBallAimAndBanner) {
    Load("Start");
    Run(1.5f);
    Press("Canvas/Home Screen/Start Button");
    RunUntilControlsLive(4);
    ExpectNothingCovers("level 1 as the player can first aim");
    Run(0.5f);
    ASSERT_TRUE(session->fakeAds()->bannerShown()) << "the banner comes up with play";
    ExpectNothingCovers("level 1 in play");
    ExpectNothingUnderTheBanner("level 1 in play");
}

TEST_P(StartOfLevelLayoutTest, TheKitLevelsIntroAndInGameScreenKeepClearOfTheBallAimAndBanner) {
    world().scenes().UseBuildList("levels");
    Load("Menu");
    Run(0.5f);
    for (const char* level : {"LevelScene01", "LevelScene06"}) {
        SCOPED_TRACE(level);
        Load(level);
        Tamber::Bridge::AdsManager::instance()->ShowBannerAd(0);  // as the menu's level list does
        Run(1.0f);
        ASSERT_TRUE(session->fakeAds()->bannerShown());
        // The intro card stands over the board until Play; the ball stays in sight.
        ExpectNothingCovers("the intro", false);
        Press("Game Canvas/Title/Content/Panel/Play Button");
        RunUntilControlsLive(2);
        ExpectNothingCovers("as the player can first aim");
        Run(0.5f);
        ExpectNothingCovers("in play");
        ExpectNothingUnderTheBanner("in play");
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, StartOfLevelLayoutTest,
                         ::testing::Values(std::pair(720, 1280), std::pair(720, 1560)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
