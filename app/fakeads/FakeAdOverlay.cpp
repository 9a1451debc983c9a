/*
 * Builds the placeholder ad and the banner as one canvas described in JSON and read into the
 * running world through SceneReader. ShowAd and ShowBanner both go through Canvas(), which returns
 * the cached canvas or builds a new one and refills the refs to its parts. Both panels start
 * inactive, so showing means filling in the texts and then activating a panel, while hiding
 * deactivates it and keeps the canvas for next time. Remove destroys the canvas and clears the
 * refs, after which the next show builds afresh.
 */
#include "app/fakeads/FakeAdOverlay.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace app {
namespace {

using nlohmann::json;

// These helpers lean on nlohmann's brace rule: a list whose elements are all pairs starting with a
// string becomes an object, any other list an array. So {{"type", "Button"}} is an object and {0,
// 0} an array, and one brace level more or less changes the shape of the JSON without a compile
// error.
json Rect(json fields) {
    return {{"type", "RectTransform"}, {"fields", std::move(fields)}};
}
json Filled(json color) {
    return {{"type", "Image"}, {"fields", {{"color", std::move(color)}}}};
}
// The text ignores raycasts, so a caption stretched over a button leaves the press to the button
// under it.
json Label(std::string name, std::string text, int fontSize, json rect, json color = {1, 1, 1, 1}) {
    return {{"name", std::move(name)},
            {"components",
             {Rect(std::move(rect)),
              {{"type", "Text"},
               {"fields",
                {{"text", std::move(text)},
                 {"fontSize", fontSize},
                 {"alignment", "MiddleCenter"},
                 {"color", std::move(color)},
                 {"raycastTarget", false}}}}}}};
}
// Anchors on opposite corners of the parent with a zero sizeDelta give a rect exactly as large as
// the parent.
json Stretch() {
    return {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}
// The name is both the object's path segment and its caption, so renaming a button here also
// breaks the lookups in this file and the path constants in the header.
json ButtonObject(std::string name, json rect, json color) {
    return {{"name", name},
            {"components", {Rect(std::move(rect)), Filled(std::move(color)), {{"type", "Button"}}}},
            {"children", {Label("Label", name, 44, Stretch())}}};
}

// The canvas in the scene format, on the 720 x 1280 reference screen the game's own canvases use.
json Layout() {
    // Positions count from the screen's centre unless anchors say otherwise: Click spans y -345 to
    // -235 and Earn reward -485 to -375, which leaves 30 units between them. Close hangs from the
    // top right corner by its pivot, so on a 720 wide screen it spans x 516 to 696.
    const json ad = {
        {"name", "Ad"},
        {"active", false},
        {"components", {Rect(Stretch()), Filled({0.06, 0.07, 0.1, 1})}},
        {"children",
         {Label("Title", "Test ad", 56, {{"anchoredPosition", {0, 420}}, {"sizeDelta", {640, 100}}}),
          Label("Network", "", 36, {{"anchoredPosition", {0, 330}}, {"sizeDelta", {640, 60}}},
                {0.75, 0.78, 0.85, 1}),
          {{"name", "Picture"},
           {"components",
            {Rect({{"anchoredPosition", {0, 40}}, {"sizeDelta", {560, 420}}}), Filled({0.95, 0.62, 0.2, 1})}},
           {"children", {Label("Caption", "Your ad here", 52, Stretch(), {0.1, 0.08, 0.05, 1})}}},
          ButtonObject("Click", {{"anchoredPosition", {0, -290}}, {"sizeDelta", {420, 110}}},
                       {0.2, 0.45, 0.9, 1}),
          ButtonObject("Earn reward", {{"anchoredPosition", {0, -430}}, {"sizeDelta", {420, 110}}},
                       {0.2, 0.7, 0.35, 1}),
          ButtonObject("Close",
                       {{"anchorMin", {1, 1}},
                        {"anchorMax", {1, 1}},
                        {"pivot", {1, 1}},
                        {"anchoredPosition", {-24, -24}},
                        {"sizeDelta", {180, 90}}},
                       {0.35, 0.36, 0.4, 1})}}};
    // Anchored along the bottom edge with its pivot there too, so the strip takes the full width
    // and rises 110 units from the edge.
    const json banner = {
        {"name", "Banner"},
        {"active", false},
        {"components",
         {Rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {0, 110}}}),
          Filled({0.98, 0.85, 0.3, 1})}},
        {"children", {Label("Label", "Test banner", 36, Stretch(), {0.15, 0.12, 0.05, 1})}}};
    const json canvas = {{"name", FakeAdOverlay::kCanvasName},
                         {"components",
                          {{{"type", "RectTransform"}},
                           {{"type", "Canvas"}, {"fields", {{"sortingOrder", FakeAdOverlay::kSortingOrder}}}},
                           {{"type", "CanvasScaler"},
                            {"fields",
                             {{"uiScaleMode", "ScaleWithScreenSize"},
                              {"referenceResolution", {720, 1280}},
                              {"matchWidthOrHeight", 0.5}}}}}},
                         // The banner first: a full-screen ad covers it, as on a phone.
                         {"children", {banner, ad}}};
    return {{"objects", {canvas}}};
}

// The path is relative to root and leaves out root's own name. Null when nothing is there or the
// object has no Text.
engine::Text* TextAt(engine::GameObject& root, std::string_view path) {
    engine::Transform* found = root.transform().Find(path);
    return found ? found->gameObject().GetComponent<engine::Text>() : nullptr;
}

engine::GameObject* ObjectAt(engine::GameObject& root, std::string_view path) {
    engine::Transform* found = root.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

}  // namespace

FakeAdOverlay::~FakeAdOverlay() {
    Remove();
}

// Null, after logging, when no world is running or the layout cannot be read; callers must check
// before using the refs.
engine::GameObject* FakeAdOverlay::Canvas() {
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::Log::Error("FakeAds: no running world to show the ad in");
        return nullptr;
    }
    // A cached canvas counts only if it belongs to the world running now; one left in another
    // world is removed below before a new one is built.
    if (engine::GameObject* canvas = canvas_.get(); canvas && &canvas->world() == world) return canvas;
    Remove();
    engine::SceneReader reader(*world, "fake ads overlay", false);
    if (!reader.ReadScene(Layout())) {
        engine::Log::Error("FakeAds: the ad overlay could not be built: " + reader.error());
        return nullptr;
    }
    // The root list is copied before TakeObjects hands the objects over, because the canvas is
    // still reached through it afterwards. Layout describes a single root, so front() is the
    // canvas.
    const std::vector<engine::GameObject*> roots = reader.roots();
    world->Adopt(reader.TakeObjects(), roots);
    engine::GameObject& canvas = *roots.front();
    world->DontDestroyOnLoad(canvas);
    canvas_ = &canvas;
    // These paths must match the names in Layout; a mismatch leaves a ref empty, and without ad_
    // or banner_ the matching show returns false.
    ad_ = ObjectAt(canvas, "Ad");
    reward_ = ObjectAt(canvas, "Ad/Earn reward");
    banner_ = ObjectAt(canvas, "Banner");
    adTitle_ = TextAt(canvas, "Ad/Title");
    adNetwork_ = TextAt(canvas, "Ad/Network");
    bannerLabel_ = TextAt(canvas, "Banner/Label");
    return &canvas;
}

// Replaces whatever the button did before. The canvas is reused between ads, so without clearing
// the listeners one press would also run the previous ad's action. An empty action leaves the
// button with no listener.
void FakeAdOverlay::SetButton(engine::GameObject& root, std::string_view path, std::function<void()> action) {
    engine::GameObject* object = ObjectAt(root, path);
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick.RemoveAllListeners();
    if (action) button->onClick.AddListener(std::move(action));
}

bool FakeAdOverlay::ShowAd(std::string_view title, std::string_view network, bool rewarded, Buttons buttons) {
    engine::GameObject* canvas = Canvas();
    if (!canvas || !ad_) return false;
    if (engine::Text* text = adTitle_.get()) text->text = std::string(title);
    if (engine::Text* text = adNetwork_.get()) text->text = "Network: " + std::string(network);
    SetButton(*canvas, "Ad/Close", std::move(buttons.close));
    SetButton(*canvas, "Ad/Click", std::move(buttons.click));
    SetButton(*canvas, "Ad/Earn reward", std::move(buttons.earnReward));
    if (engine::GameObject* reward = reward_.get()) {
        reward->SetActive(rewarded);
        // The previous ad may have left the button disabled and reading "Reward earned"; this puts
        // it back for the new one.
        SetRewardEarned(false);
    }
    ad_->SetActive(true);
    return true;
}

void FakeAdOverlay::ShowRewardEarned() {
    SetRewardEarned(true);
}

// Caption and interactable change together, so the same call serves to mark the reward as earned
// and to reset the button for another ad.
void FakeAdOverlay::SetRewardEarned(bool earned) {
    engine::GameObject* reward = reward_.get();
    if (!reward) return;
    if (engine::Text* label = TextAt(*reward, "Label"))
        label->text = earned ? std::string(kRewardEarnedText) : "Earn reward";
    if (engine::Button* button = reward->GetComponent<engine::Button>()) button->interactable = !earned;
}

void FakeAdOverlay::HideAd() {
    if (engine::GameObject* ad = ad_.get()) ad->SetActive(false);
}

// Independent of the full-screen panel. Calling it again while the banner is up just updates the
// network name.
bool FakeAdOverlay::ShowBanner(std::string_view network) {
    if (!Canvas() || !banner_) return false;
    if (engine::Text* text = bannerLabel_.get()) text->text = "Test banner - " + std::string(network);
    banner_->SetActive(true);
    return true;
}

void FakeAdOverlay::HideBanner() {
    if (engine::GameObject* banner = banner_.get()) banner->SetActive(false);
}

// Works on the canvas's own world, which need not be the current one, and does nothing harmful
// when no canvas was built. The destroyPending check avoids a second Destroy, and the refs are
// cleared at once so that Canvas() cannot hand out an object still waiting to be destroyed.
void FakeAdOverlay::Remove() {
    if (engine::GameObject* canvas = canvas_.get(); canvas && !canvas->destroyPending())
        canvas->world().Destroy(*canvas);
    canvas_.Reset();
    ad_.Reset();
    reward_.Reset();
    banner_.Reset();
    adTitle_.Reset();
    adNetwork_.Reset();
    bannerLabel_.Reset();
}

// Asks for activity in the hierarchy, so a panel under a deactivated canvas counts as not shown.
bool FakeAdOverlay::adShown() const {
    const engine::GameObject* ad = ad_.get();
    return ad && ad->activeInHierarchy();
}

bool FakeAdOverlay::bannerShown() const {
    const engine::GameObject* banner = banner_.get();
    return banner && banner->activeInHierarchy();
}

}  // namespace app
