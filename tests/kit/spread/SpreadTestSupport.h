// The promotion tests' world: a data folder and stored settings in a temporary folder that outlive each
// "start" of the app, the web module, a recorder of opened addresses, and builders for the kit's web
// helper, the promotion manager and the localization manager.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Application.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/web/WebModule.h"
#include "kit/localization/LocalizationManager.h"
#include "kit/spread/SpreadManager.h"
#include "kit/utils/TamberWebRequest.h"

namespace spreadtest {

inline std::shared_ptr<engine::TextAsset> Text(std::string name, std::string text) {
    return std::make_shared<engine::TextAsset>(engine::TextAsset{std::move(name), std::move(text)});
}

// The bytes of a PNG of the given size, filled with one colour.
inline std::string PngBytes(int width, int height, engine::Color colour = {0.2f, 0.6f, 1, 1}) {
    const engine::TemporaryFolder folder("chainshot-png");
    const std::filesystem::path file = folder / "picture.png";
    EXPECT_TRUE(engine::Texture(width, height, colour).WritePng(file));
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline const char* kMarket = R"({"marketId":"m1","marketPackage":"com.market.app"})";

class SpreadTest : public ::testing::Test {
protected:
    SpreadTest() {
        engine::Application::SetPersistentDataPath((folder / "data").string());
        engine::Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        engine::Application::SetDeviceLanguageOverride(engine::SystemLanguage::English);
        Tamber::Localization::LocalizationManager::SetLanguageOverride(std::nullopt);
        settings = engine::StoredSettings::Open(folder / "settings.db");
        engine::StoredSettings::SetCurrent(settings.get());
        NewStart();
    }
    ~SpreadTest() override {
        world.reset();
        engine::StoredSettings::SetCurrent(nullptr);
        settings.reset();
        engine::Application::SetUrlOpener(nullptr);
    }

    // A new start of the app: a fresh world; the data folder and the stored settings stay.
    void NewStart() {
        world.reset();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        world->MakeCurrent();
        world->AddModule(web);
    }
    Tamber::Utils::TamberWebRequest& AddWebHelper() {
        return world->CreateObject("TamberWebRequest").AddComponent<Tamber::Utils::TamberWebRequest>();
    }
    // A manager made the way a scene makes it: its fields set before it wakes.
    Tamber::Spread::SpreadManager& AddManager(std::optional<std::string> builtIn,
                                              std::string market = kMarket) {
        engine::GameObject& object = world->CreateObject("SpreadManager");
        object.SetActive(false);
        auto& manager = object.AddComponent<Tamber::Spread::SpreadManager>();
        manager.marketInfoFile = Text("market_info", std::move(market));
        manager.spreadConfigFile = builtIn ? Text("spread_config", std::move(*builtIn)) : nullptr;
        manager.spreadHostUrl = hostUrl;
        object.SetActive(true);
        return manager;
    }
    Tamber::Localization::LocalizationManager& AddLocalization(
        Tamber::Localization::LocalizationManager::Language language) {
        auto& localization = world->CreateObject("LocalizationManager")
                                 .AddComponent<Tamber::Localization::LocalizationManager>();
        localization.defaultyLanguage = language;
        return localization;
    }

    // Frames about a millisecond of real time apart until `stop` or `seconds` of real time.
    bool RunUntil(const std::function<bool()>& stop, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stop()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            world->Frame(1 / 60.0f);
            usleep(1000);
        }
        return true;
    }
    // Frames for a while, for checks that something does not happen.
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    std::filesystem::path DataFolder() const { return folder / "data"; }
    // The downloaded pictures of `cacheHost`: the cache folder sits in a data folder given by a test.
    std::filesystem::path PictureFolder() const { return DataFolder() / "cache" / "pictures" / cacheHost; }
    std::filesystem::path Cached(const std::string& name) const { return PictureFolder() / name; }
    bool IsCached(const std::string& name) const { return std::filesystem::exists(Cached(name)); }
    std::string ReadCached(const std::string& name) const {
        std::ifstream in(Cached(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void WriteCached(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(PictureFolder());
        std::ofstream(Cached(name), std::ios::binary) << bytes;
    }
    std::string Stored() const {
        return settings->GetString(Tamber::Spread::SpreadManager::PREF_KEY_SPREAD_CONFIG);
    }

    engine::TemporaryFolder scratch_{"chainshot-spread"};
    std::filesystem::path folder = scratch_.path();
    std::unique_ptr<engine::StoredSettings> settings;
    engine::WebModule web;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> opened;
    std::string hostUrl = "http://127.0.0.1:9/spread/update.php";
    std::string cacheHost = "-";
    engine::LogCapture log;
};

}  // namespace spreadtest
