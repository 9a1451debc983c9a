// The promotion views as a scene holds them: the bobbing icon button with its cover view, the cover's
// entrance, the click sound and the analytics events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/spread/SpreadController.h"
#include "kit/spread/SpreadViewController.h"
#include "tests/kit/bridge/ActivityRecorder.h"
#include "tests/kit/spread/SpreadTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TestAudioPlayer.h"

namespace {

using Tamber::Spread::SpreadController;
using Tamber::Spread::SpreadManager;
using Tamber::Spread::SpreadViewController;
using testsupport::HttpTestServer;

// An exact binary fraction, so that tween times add up without rounding.
constexpr float kFrame = 0.125f;

// The promotion manager with the shipped record, and the kit's web helper.
std::string Manager(const std::string& hostUrl) {
    // The text is a fragment, not a whole document: it holds two objects and ends in a comma, so
    // Scene can put it straight before the Canvas object in the list. hostUrl goes in without
    // escaping, so it must hold no quotes or backslashes.
    return R"({"name": "SpreadManager", "components": [{"type": "Tamber.Spread.SpreadManager",
   "fields": {"marketInfoFile": {"asset": "config/market_info.json"},
              "spreadConfigFile": {"asset": "config/spread_config.json"},
              "spreadHostUrl": ")" +
           hostUrl + R"("}}]},
  {"name": "Web", "components": [{"type": "Tamber.Utils.TamberWebRequest"}]},)";
}

// The icon and the cover picture carry the pictures shipped for them when `shipped` is set.
std::string Scene(bool withManager, const std::string& hostUrl = "http://127.0.0.1:9/spread/update.php",
                  bool shipped = false) {
    // Each optional piece starts with its own comma because it follows the "Image" type inside the
    // same braces; when it is empty, the component is still valid JSON.
    const std::string iconPicture =
        shipped ? R"(, "fields": {"sprite": {"asset": "pictures/spread/promo_icon.png"}})" : "";
    const std::string coverPicture =
        shipped ? R"(, "fields": {"sprite": {"asset": "pictures/spread/promo_cover_en.png"}})" : "";
    // The order of children matters here: LoadScene takes the cover as child 1 of the canvas, and
    // the picture and the button as children 0 and 1 of the cover. The names matter too, since the
    // fields refer to objects by path, such as Canvas/Cover/Picture.
    return std::string(R"({"objects": [)") + (withManager ? Manager(hostUrl) : "") + R"(
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image")" +
           iconPicture + R"(},
      {"type": "Tamber.Spread.SpreadController", "fields": {
        "spreadIcon": {"object": "Canvas/Icon", "component": "Image"},
        "coverRoot": {"object": "Canvas/Cover"},
        "spreadCover": {"object": "Canvas/Cover/Picture", "component": "Image"}}}]},
    {"name": "Cover", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
      {"type": "Tamber.Spread.SpreadViewController", "fields": {
        "interfaceCanvasGroup": {"object": "Canvas/Cover", "component": "CanvasGroup"},
        "spreadCover": {"object": "Canvas/Cover/Picture", "component": "Image"},
        "spreadButton": {"object": "Canvas/Cover/Button"}}}],
     "children": [
      {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image")" +
           coverPicture + R"(}]},
      {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]}
]})";
}

// Loads the scene text built above into the base fixture's world and keeps plain pointers into it.
// A test calls Load first, then AddServices if it checks clicks or events, then steps time with
// Frames. The pointers live as long as that world: NewStart would destroy it, and the fresh one
// would lack the audio module, which is added in this constructor alone.
class SpreadViewTest : public spreadtest::SpreadTest {
protected:
    // The base constructor has already made the world through NewStart, and the audio member is
    // built before this body runs, so both exist here.
    SpreadViewTest() { world->AddModule(audio); }
    // The world holds the audio module, a member of this class that is gone by the time the base
    // destructor runs. Resetting the world here ends it first; the reset in the base then finds
    // nothing to do.
    ~SpreadViewTest() override { world.reset(); }

    void Load(bool withManager) { LoadScene(Scene(withManager)); }
    // The stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before the scene is read. A failed ASSERT leaves this helper but not the test that called
    // it, and the pointers then stay null.
    void LoadScene(const std::string& scene) {
        const std::filesystem::path file = folder / "Views.json";
        std::ofstream(file) << scene;
        ASSERT_TRUE(world->scenes().LoadFileNow(file, "Views"));
        canvas = &engine::GameObject::Find("Canvas")->transform();
        icon = engine::GameObject::Find("Canvas/Icon")->GetComponent<engine::Image>();
        controller = icon->gameObject().GetComponent<SpreadController>();
        cover = &canvas->GetChild(1)->gameObject();  // hidden once the icon button is enabled
        view = cover->GetComponent<SpreadViewController>();
        picture = cover->transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
        button = &cover->transform().GetChild(1)->gameObject();
        group = cover->GetComponent<engine::CanvasGroup>();
    }
    void AddServices() {
        android = kittest::ActivityRecorder::Install();
        world->CreateObject("Analytics").AddComponent<Tamber::Analytics::AnalyticsManager>();
        testsupport::MakeTestAudioPlayer(*world, {.poolSize = 4, .music = false, .clickSeconds = 0.01});
        audio.device().SetPlayObserver([this](std::string_view clip, float pitch, float) {
            clicks.push_back(std::string(clip) + "@" + std::to_string(pitch));
        });
    }
    // Steps the world without waiting in real time: 4 frames are 0.5 s and 8 are 1 s. Tests that
    // wait for the server use RunUntil instead, which sleeps between frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    float IconY() const { return icon->rectTransform()->anchoredPosition.y; }
    // Without AddServices there is no recorder, and the list is empty.
    std::vector<std::string> Events() const {
        return android ? android->Named("customEvent") : std::vector<std::string>{};
    }

    engine::AudioModule audio{engine::AudioBackendKind::Null};
    // Set by LoadScene and owned by the world.
    engine::Transform* canvas = nullptr;
    engine::Image* icon = nullptr;
    SpreadController* controller = nullptr;
    engine::GameObject* cover = nullptr;
    SpreadViewController* view = nullptr;
    engine::Image* picture = nullptr;
    engine::GameObject* button = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::shared_ptr<kittest::ActivityLog> android;
    std::vector<std::string> clicks;
};

TEST_F(SpreadViewTest, TheIconShowsThePromotionAndBobsOnUnscaledTime) {
    Load(true);
    EXPECT_FALSE(cover->activeSelf()) << "the cover view is hidden while the icon button is enabled";
    // With a scale of 0 a tween on the game's clock would stand still, so the movement checked
    // below must come from unscaled time.
    engine::Time::SetTimeScale(0);
    Frames(4);
    ASSERT_TRUE(icon->sprite);
    EXPECT_EQ(icon->sprite.texture->name, "promo_icon");
    EXPECT_NEAR(IconY(), 50, 1e-3) << "up in 0.5 s, with the game's clock stopped";
    // A total of 0.75 s: half-way through the way down, so strictly between the two ends.
    Frames(2);
    EXPECT_GT(IconY(), 0);
    EXPECT_LT(IconY(), 50);
    Frames(2);
    EXPECT_NEAR(IconY(), 0, 1e-3) << "and back down";
    Frames(1);
    EXPECT_GT(IconY(), 0) << "for as long as it is enabled";

    controller->SetEnabled(false);
    const float frozen = IconY();
    Frames(3);
    EXPECT_EQ(IconY(), frozen) << "the bob is killed, not completed";

    controller->SetEnabled(true);
    EXPECT_EQ(IconY(), 0) << "each enabling starts again from (0, 0)";
    // 0.25 s of the 0.5 s rise is t = 0.5; out-quad gives 1 - (1 - 0.5)² = 0.75, and 0.75 of 50 is
    // 37.5.
    Frames(2);
    EXPECT_NEAR(IconY(), 37.5f, 1e-3) << "half-way up with the default out-quad easing";
}

TEST_F(SpreadViewTest, ANewRecordRefreshesTheIconOnlyWhileTheButtonIsEnabled) {
    Load(true);
    // Moves the icon off zero, so that the reset checked below can be told from an icon that had
    // not moved yet.
    Frames(2);
    // Emptied by hand, so that a sprite found after the event must have been put there by its
    // handler.
    icon->sprite = {};
    SpreadManager::SpreadAppUpdated.Raise();
    ASSERT_TRUE(icon->sprite);
    EXPECT_EQ(IconY(), 0) << "the picture is replaced and its position reset";
    Frames(1);
    EXPECT_GT(IconY(), 0) << "the bob goes on";

    controller->SetEnabled(false);
    icon->sprite = {};
    SpreadManager::SpreadAppUpdated.Raise();
    EXPECT_FALSE(icon->sprite) << "a disabled button has unsubscribed";
    EXPECT_TRUE(SpreadManager::SpreadAppUpdated.empty());
}

TEST_F(SpreadViewTest, TheCoverOpensWithReportAndTheMarketButtonClosesIt) {
    Load(true);
    AddServices();
    Frames(1);
    controller->DoView();
    EXPECT_TRUE(cover->activeInHierarchy());
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite.texture->name, "promo_cover_zh") << "Chinese without a localization manager";
    // Read before DoSpread, and expected in both events: the view and the spread must report the
    // same promotion.
    const std::string name = SpreadManager::instance()->GetAppName();
    controller->DoSpread();
    EXPECT_FALSE(cover->activeSelf());
    // The fixture's opener records the address instead of opening it, so the whole list is
    // compared: one address, opened once.
    EXPECT_EQ(opened, std::vector<std::string>{SpreadManager::instance()->spreadConfig()->marketWebUrl});
    EXPECT_EQ(
        Events(),
        (std::vector<std::string>{
            R"(customEvent("spread", "{"eventData":[{"key":"type","value":"view"},{"key":"name","value":")" +
                name + R"("}]}"))",
            R"(customEvent("spread", "{"eventData":[{"key":"type","value":"spread"},{"key":"name","value":")" +
                name + R"("}]}"))"}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"click@1.000000", "click@1.000000"}));
}

TEST_F(SpreadViewTest, WithoutAManagerTheButtonsStillClickAndToggleTheCover) {
    Load(false);
    AddServices();
    Frames(1);
    EXPECT_FALSE(icon->gameObject().activeSelf()) << "no promotion: the icon is hidden";
    controller->DoView();
    EXPECT_TRUE(cover->activeSelf());
    controller->DoSpread();
    EXPECT_FALSE(cover->activeSelf());
    // With no cover to toggle, DoView must still play its click, which makes the third after the
    // first DoView and DoSpread.
    controller->coverRoot = nullptr;
    controller->DoView();
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(SpreadViewTest, TheCoverPopsInThenFadesInThenTheButtonPulses) {
    Load(true);
    engine::Time::SetTimeScale(0);
    // The rotation and the alpha start from values the entrance must not keep, so the checks after
    // SetActive show that enabling the view resets them at once, before a frame has run.
    button->transform().SetEulerAngles({0, 0, 30});
    group->alpha = 1;
    cover->SetActive(true);
    EXPECT_EQ(picture->transform().localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(
        engine::math::SameRotation(button->transform().rotation(), engine::math::FromEuler({0, 0, 0})));

    Frames(3);  // 0.375 s: the 0.35 s pop is over
    EXPECT_EQ(picture->transform().localScale().x, 1);
    EXPECT_EQ(group->alpha, 0);
    // Nine frames in all, 1.125 s. The fade starts once the 0.35 s pop is over, so about 0.775 s
    // of its 1.5 s have passed, an alpha near 0.52. The tolerance leaves room for the frame on
    // which the fade starts.
    Frames(6);
    EXPECT_NEAR(group->alpha, 0.5f, 0.1f) << "a linear fade over 1.5 s";
    EXPECT_FALSE(group->interactable);
    // Sixteen frames, 2 s, is past the 1.85 s that the pop and the fade take together, so the
    // exact end values can be compared.
    Frames(7);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->interactable);
    Frames(1);
    const float pulse = button->transform().localScale().x;
    EXPECT_GT(pulse, 0.9f);
    EXPECT_LT(pulse, 1);

    cover->SetActive(false);
    Frames(2);
    EXPECT_EQ(button->transform().localScale().x, pulse) << "hiding kills the pulse";
}

TEST_F(SpreadViewTest, AnEntranceCutShortDoesNotTakeOverTheNextOne) {
    Load(true);
    engine::Time::SetTimeScale(0);
    cover->SetActive(true);
    Frames(5);  // into the fade
    cover->SetActive(false);
    Frames(5);
    cover->SetActive(true);
    // The first entrance began 16 frames ago, 2 s, more than its 1.85 s. The second is only 0.75 s
    // old and about a quarter into its fade, so an interactable group here could come only from a
    // leftover of the first.
    Frames(6);  // the first entrance would have ended by now
    EXPECT_FALSE(group->interactable) << "the second entrance still fades in";
    EXPECT_LT(group->alpha, 1);
    // The second entrance is now 18 frames old, 2.25 s, so it has ended and its pulse has begun. A
    // surviving first entrance would show up as a third tween in the count below.
    Frames(12);
    EXPECT_TRUE(group->interactable);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(engine::Tweens(*world).Count(), 2u) << "the icon's bob and one pulse, not two";
}

// Promotion pictures served by a real HTTP server on 127.0.0.1, for records whose pictures are web
// addresses.
class SpreadViewWebTest : public SpreadViewTest {
protected:
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. cacheHost is worked out by the manager's own HostFolder, so that IsCached looks
    // in the folder that belongs to this server.
    SpreadViewWebTest() {
        EXPECT_TRUE(server.running());
        cacheHost = SpreadManager::HostFolder(server.Url("/"));
    }
    // Builds a record whose pictures are all on the test server. A test that needs a second icon
    // passes another iconPath, which also gives it another file name in the cache.
    std::string WebRecord(int step = 0, const std::string& iconPath = "/img/icon.png") const {
        nlohmann::ordered_json j;
        j["zhName"] = "山";
        j["enName"] = "Hills";
        j["iconUrl"] = server.Url(iconPath);
        j["converZhUrl"] = server.Url("/img/cover_zh.png");
        j["converEnUrl"] = server.Url("/img/cover_en.png");
        j["marketWebUrl"] = "https://play.example.com/hills";
        j["step"] = step;
        return j.dump();
    }
    // The pictures differ in size (8x8, 14x22, 12x20), so that Shows can tell which one is on
    // screen. delayMs holds back each answer, which leaves time to check what shows before the
    // download ends.
    void ServePictures(int delayMs, const std::string& icon = spreadtest::PngBytes(8, 8)) {
        server.Set("/img/icon.png", 200, icon, delayMs);
        server.Set("/img/cover_zh.png", 200, spreadtest::PngBytes(14, 22), delayMs);
        server.Set("/img/cover_en.png", 200, spreadtest::PngBytes(12, 20), delayMs);
    }
    void LoadShipped() { LoadScene(Scene(true, server.Url("/spread/update.php"), true)); }
    // Gives the texture's name and the size of the sprite, such as "promo_icon 128x128" for a
    // shipped picture or "icon.png 8x8" for a downloaded one, whose name is that of its file.
    static std::string Shows(const engine::Image* image) {
        if (!image->sprite) return "nothing";
        const engine::Rect r = image->sprite.pixelRect();
        return image->sprite.texture->name + " " + std::to_string(static_cast<int>(r.width)) + "x" +
               std::to_string(static_cast<int>(r.height));
    }

    HttpTestServer server;
};

TEST_F(SpreadViewWebTest, OnAFirstStartTheShippedPicturesShowUntilTheDownloadedOnesArrive) {
    // Stored before the scene loads, so that the manager starts from this record although the
    // scene also gives it the shipped one.
    settings->SetString(SpreadManager::PREF_KEY_SPREAD_CONFIG, WebRecord());
    ServePictures(300);
    LoadShipped();
    Frames(1);
    EXPECT_EQ(Shows(icon), "promo_icon 128x128") << "the shipped icon while its own downloads";
    controller->DoView();
    // The name tells the source: the shipped cover is the English picture, while the download
    // awaited below is the Chinese one.
    EXPECT_EQ(Shows(picture), "promo_cover_en 270x480") << "the shipped cover, never a blank";

    // No new record and no re-entering: each picture shows as soon as it is in the cache.
    ASSERT_TRUE(RunUntil([&] {
        return Shows(icon) == "icon.png 8x8" && Shows(picture) == "cover_zh.png 14x22";
    })) << Shows(icon)
        << ", " << Shows(picture);
    EXPECT_TRUE(cover->activeSelf()) << "the open cover was refreshed in place";
}

TEST_F(SpreadViewWebTest, ANewRecordShowsTheShippedIconUntilItsOwnArrives) {
    server.Set("/spread/update.php", 200, WebRecord(1));
    ServePictures(300);
    LoadShipped();
    Frames(1);
    ASSERT_EQ(Shows(icon), "promo_icon 128x128");
    // The address of this vector is also the key of the subscription, and the handler writes to
    // it, so it must be removed from the event before the vector goes out of scope.
    std::vector<std::string> atRaise;
    SpreadManager::SpreadAppUpdated.Add(&atRaise, [&] { atRaise.push_back(Shows(icon)); });
    controller->DoSpread();  // the shipped record's step asks for the next one
    ASSERT_TRUE(RunUntil([&] { return !atRaise.empty(); }));
    Frames(1);
    EXPECT_EQ(Shows(icon), "promo_icon 128x128") << "the new pictures are still downloading";
    ASSERT_TRUE(RunUntil([&] { return Shows(icon) == "icon.png 8x8"; })) << Shows(icon);

    SpreadManager::SpreadAppUpdated.Remove(&atRaise);

    // A picture that arrives while the icon button is disabled shows when it is enabled again.
    server.Set("/spread/update.php", 200, WebRecord(0, "/img/icon2.png"));
    server.Set("/img/icon2.png", 200, spreadtest::PngBytes(10, 10));
    // Disabled before the next record is asked for, so that the button misses both the record and
    // the arrival of its picture.
    controller->SetEnabled(false);
    SpreadManager::instance()->DoSpread();
    // The disabled icon cannot tell when the picture has arrived, so the wait is for its file in
    // the cache.
    ASSERT_TRUE(RunUntil([&] { return IsCached("icon2.png"); }));
    Frames(1);
    EXPECT_EQ(Shows(icon), "icon.png 8x8") << "a disabled button has unsubscribed";
    // No frame runs between this and the check: enabling alone must pick up the picture from the
    // cache.
    controller->SetEnabled(true);
    EXPECT_EQ(Shows(icon), "icon2.png 10x10");
}

TEST_F(SpreadViewWebTest, APictureThatIsRefusedLeavesTheShippedOneForGood) {
    settings->SetString(SpreadManager::PREF_KEY_SPREAD_CONFIG, WebRecord());
    // The header announces 12000 x 12000 pixels, 144 million, without the picture data, so the
    // refusal can be tested with a small answer.
    const std::vector<uint8_t> huge = testsupport::PngHeaderOnly(12000, 12000);
    ServePictures(0, std::string(huge.begin(), huge.end()));
    LoadShipped();
    // A refused icon leaves no file to wait for, and an empty queue alone could also mean that
    // nothing has started yet. The cached cover shows that the downloads ran, and pending() at 0
    // that none is left.
    ASSERT_TRUE(RunUntil([&] { return IsCached("cover_zh.png") && web.pending() == 0; }));
    Frames(2);
    EXPECT_EQ(Shows(icon), "promo_icon 128x128");
    EXPECT_FALSE(IsCached("icon.png")) << "refused pictures are not cached";
    EXPECT_TRUE(log.Contains("12000 x 12000 pixels, over the budget", engine::LogLevel::Error));
}

}  // namespace
