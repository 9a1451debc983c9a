// The simulator's picture of an ad: a full-screen placeholder with Close, Click and Earn reward buttons,
// and a banner strip at the bottom, on a canvas drawn over everything that survives scene loads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace app {

class FakeAdOverlay {
public:
    // Object names, so scenarios can press the buttons by path ("FakeAds/Ad/Close").
    static constexpr std::string_view kCanvasName = "FakeAds";
    static constexpr std::string_view kClosePath = "FakeAds/Ad/Close";
    static constexpr std::string_view kClickPath = "FakeAds/Ad/Click";
    static constexpr std::string_view kRewardPath = "FakeAds/Ad/Earn reward";
    static constexpr std::string_view kBannerPath = "FakeAds/Banner";
    static constexpr std::string_view kRewardEarnedText = "Reward earned";
    // Above any canvas of the game's scenes.
    static constexpr int kSortingOrder = 30000;

    struct Buttons {
        std::function<void()> close, click, earnReward;
    };

    FakeAdOverlay() = default;
    FakeAdOverlay(const FakeAdOverlay&) = delete;
    FakeAdOverlay& operator=(const FakeAdOverlay&) = delete;
    // Takes the canvas out of the world it was made in.
    ~FakeAdOverlay();

    // Shows the full-screen placeholder (replacing one that is up); "Earn reward" only with `rewarded`.
    // False (logged) when there is no running world to show it in.
    bool ShowAd(std::string_view title, std::string_view network, bool rewarded, Buttons buttons);
    void HideAd();
    // The reward is the player's: the Earn reward button says so and takes no second press.
    void ShowRewardEarned();
    bool ShowBanner(std::string_view network);
    void HideBanner();
    // Destroys the canvas.
    void Remove();

    bool adShown() const;
    bool bannerShown() const;

private:
    // The canvas in the running world, built when missing (first use, another world).
    engine::GameObject* Canvas();
    static void SetButton(engine::GameObject& root, std::string_view path, std::function<void()> action);
    void SetRewardEarned(bool earned);

    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<engine::GameObject> ad_;
    engine::Ref<engine::GameObject> reward_;
    engine::Ref<engine::GameObject> banner_;
    engine::Ref<engine::Text> adTitle_;
    engine::Ref<engine::Text> adNetwork_;
    engine::Ref<engine::Text> bannerLabel_;
};

}  // namespace app
