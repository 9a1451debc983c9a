// The ads tests' world: frames with the web and Android-message modules, stored settings in a temporary
// folder, a recording Android activity, the kit's web helper and an ads manager with a shipped text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/web/WebModule.h"
#include "kit/bridge/AdsManager.h"
#include "kit/utils/TamberWebRequest.h"
#include "tests/kit/bridge/ActivityRecorder.h"

namespace kittest {

// A shipped configuration of version 3 with two networks.
inline const char* kShippedConfig =
    R"({"version":3,"adsDatas":[)"
    R"({"key":"admob","appid":"a1","bannerAds":{"weight":60,"adsIds":["b1"]},)"
    R"("interstitialAds":{"weight":50,"adsIds":["i1"]},"rewardedVideoAds":{"weight":40,"adsIds":["r1"]},)"
    R"("nativeAds":{"weight":0,"adsIds":[]}},)"
    R"({"key":"unity","appid":"u1","bannerAds":{"weight":40,"adsIds":["b2"]},)"
    R"("interstitialAds":{"weight":50,"adsIds":["i2"]},"rewardedVideoAds":{"weight":60,"adsIds":["r2"]},)"
    R"("nativeAds":{"weight":0,"adsIds":[]}}]})";

inline std::shared_ptr<engine::TextAsset> Text(std::string text) {
    return std::make_shared<engine::TextAsset>(engine::TextAsset{"ads_config", std::move(text)});
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        world.MakeCurrent();
        world.AddModule(web);
        world.AddModule(bridge);
        OpenSettings();
        android = ActivityRecorder::Install();
    }
    ~AdsTest() override {
        engine::StoredSettings::SetCurrent(nullptr);
        settings.reset();
    }

    // (Re)opens the store from its file, as a new start of the app does.
    void OpenSettings() {
        engine::StoredSettings::SetCurrent(nullptr);
        if (settings) settings->Flush();
        settings.reset();
        settings = engine::StoredSettings::Open(folder / "settings.db");
        engine::StoredSettings::SetCurrent(settings.get());
    }
    Tamber::Utils::TamberWebRequest& AddWebHelper() {
        return world.CreateObject("TamberWebRequest").AddComponent<Tamber::Utils::TamberWebRequest>();
    }
    Tamber::Bridge::AdsManager& AddAdsManager(std::string url, std::string shipped = kShippedConfig) {
        engine::GameObject& object = world.CreateObject("AdsManager");
        Tamber::Bridge::AdsManager& ads = object.AddComponent<Tamber::Bridge::AdsManager>();
        ads.configFile = shipped.empty() ? nullptr : Text(std::move(shipped));
        ads.updateHostUrl = std::move(url);
        ads.appid = "chainshot";
        return ads;
    }
    // Runs frames about a millisecond of real time apart until `stop` or `seconds` of real time.
    void RunUntil(const std::function<bool()>& stop, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stop() && std::chrono::steady_clock::now() < deadline) {
            world.Frame(1 / 60.0f);
            usleep(1000);
        }
    }
    std::string Stored() const {
        return settings->GetString(Tamber::Bridge::AdsManager::PLAYER_PREF_ADS_CONFIG_KEY);
    }

    engine::World world;
    engine::WebModule web;
    engine::AndroidBridgeModule bridge;
    engine::TemporaryFolder scratch_{"chainshot-adsdata"};
    std::filesystem::path folder = scratch_.path();
    std::unique_ptr<engine::StoredSettings> settings;
    std::shared_ptr<ActivityLog> android;
};

}  // namespace kittest
