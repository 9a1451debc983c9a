#include "app/ScenarioRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScenarioSteps.h"
#include "app/fakeads/LocalWebServer.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/web/WebModule.h"
#include "kit/bridge/AdsManager.h"

namespace app {
namespace {

struct Step {
    double at = 0;
    std::string kind;
    nlohmann::json data;
};

struct Scenario {
    std::string scene;
    std::string buildList;  // another build list than scenes/build.json
    nlohmann::json settings = nlohmann::json::object();
    uint32_t seed = 1;
    float frameTime = 1.0f / 60.0f;
    std::vector<Step> steps;
    double stopAt = 30;
    std::string stopWhen;                   // stop after the first trace line containing this
    std::optional<FakeAdsAnswers> fakeAds;  // the desktop ad simulator, with these answers
    // Where the kit's web requests go: an address, or {"port": N, "answers": {...}} served here.
    nlohmann::json webServer;
};

std::optional<Scenario> ReadScenario(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    Scenario s;
    s.scene = doc.value("scene", std::string());
    s.buildList = doc.value("buildList", std::string());
    if (doc.contains("settings")) s.settings = doc["settings"];
    if (!s.settings.is_object()) {
        error = "settings must be {key: value}";
        return std::nullopt;
    }
    if (doc.contains("seed") && doc["seed"].is_number_unsigned()) s.seed = doc["seed"].get<uint32_t>();
    if (doc.contains("frameTime") && doc["frameTime"].is_number())
        s.frameTime = doc["frameTime"].get<float>();
    if (s.frameTime <= 0) {
        error = "frameTime must be above 0";
        return std::nullopt;
    }
    if (doc.contains("stop")) {
        const auto& stop = doc["stop"];
        if (stop.contains("at") && stop["at"].is_number()) s.stopAt = stop["at"].get<double>();
        if (stop.contains("when") && stop["when"].is_string()) s.stopWhen = stop["when"].get<std::string>();
    }
    if (doc.contains("fakeAds")) {
        s.fakeAds = ReadFakeAdsAnswers(doc["fakeAds"], error);
        if (!s.fakeAds) return std::nullopt;
    }
    if (doc.contains("webServer")) {
        s.webServer = doc["webServer"];
        const bool address = s.webServer.is_string() && s.webServer.get<std::string>().starts_with("http");
        if (!address && !s.webServer.is_object()) {
            error =
                "webServer must be an address (\"http://127.0.0.1:8080\") or "
                "{\"port\": N, \"answers\": ...}";
            return std::nullopt;
        }
    }
    if (doc.contains("steps")) {
        if (!doc["steps"].is_array()) {
            error = "steps must be a list";
            return std::nullopt;
        }
        for (const auto& item : doc["steps"]) {
            if (!item.is_object() || !item.contains("do") || !item["do"].is_string()) {
                error = "every step needs \"do\": " + item.dump();
                return std::nullopt;
            }
            Step step{item.value("at", 0.0), item["do"].get<std::string>(), item};
            if (!ScenarioSteps::Find(step.kind)) {
                error = "unknown step \"" + step.kind + "\"";
                return std::nullopt;
            }
            s.steps.push_back(std::move(step));
        }
    }
    return s;
}

void ApplySettings(const nlohmann::json& settings, engine::StoredSettings& store) {
    for (const auto& [key, value] : settings.items()) {
        if (value.is_number_integer()) {
            store.SetInt(key, value.get<int>());
        } else if (value.is_number()) {
            store.SetFloat(key, value.get<float>());
        } else if (value.is_string()) {
            store.SetString(key, value.get<std::string>());
        } else {
            engine::Log::Error("Scenario: setting \"" + key + "\" must be a number or a text");
        }
    }
    store.Flush();
}

// The same address with its scheme and host replaced by `server`: "https://host/a/b?c" -> server + "/a/b?c".
std::string OnServer(const std::string& url, const std::string& server) {
    const size_t scheme = url.find("://");
    const size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return server + (path == std::string::npos ? std::string("/") : url.substr(path));
}

// Sends the kit's ads endpoint to the scenario's web server.
void PointAtServer(std::string server) {
    if (server.empty()) return;
    while (server.ends_with('/')) server.pop_back();
    if (Tamber::Bridge::AdsManager* ads = Tamber::Bridge::AdsManager::instance())
        ads->updateHostUrl = OnServer(ads->UpdateUrl(), server);
}

// Holds the game clock until every web request has ended (within the web module's time limit), serving
// the scenario's own server meanwhile, so a trace does not depend on how fast the answers come.
void SettleWeb(engine::World& world, LocalWebServer* server) {
    engine::WebModule* web = engine::WebModule::Current();
    if (!web || web->pending() == 0) return;
    const auto limit = std::chrono::duration<float>(std::max(engine::WebModule::timeoutSeconds(), 1.0f) + 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (server) server->Poll();
        web->EarlyUpdate(world);
        if (web->pending() == 0 || std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int RunScenario(const std::filesystem::path& file, SessionOptions options, std::ostream& out) {
    std::string error;
    auto scenario = ReadScenario(file, error);
    if (!scenario) {
        std::fprintf(stderr, "chainshot: scenario %s: %s\n", file.string().c_str(), error.c_str());
        return 1;
    }
    engine::TemporaryFolder dataFolder("chainshot-scenario");
    if (options.dataDir.empty()) options.dataDir = dataFolder.path().string();
    if (!options.seed) options.seed = scenario->seed;
    if (!scenario->buildList.empty()) options.buildList = scenario->buildList;
    if (scenario->fakeAds) options.fakeAds = scenario->fakeAds;
    std::unique_ptr<LocalWebServer> webServer;
    std::string webAddress;
    if (scenario->webServer.is_object()) {
        webServer = LocalWebServer::Open(scenario->webServer, error);
        if (!webServer) {
            std::fprintf(stderr, "chainshot: scenario %s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
        webAddress = webServer->address();
    } else if (scenario->webServer.is_string()) {
        webAddress = scenario->webServer.get<std::string>();
    }

    // Every line is stamped with the game's real clock, which advances by the fixed frame time.
    bool stopNow = false;
    engine::Trace::SetSink([&](std::string_view kind, std::string_view text) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%8.3f ", engine::Time::unscaledTime());
        out << stamp << kind << ' ' << text << '\n';
        if (!scenario->stopWhen.empty() && text.find(scenario->stopWhen) != std::string_view::npos)
            stopNow = true;
    });
    const int logSink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        engine::Trace::Write(level == engine::LogLevel::Error ? "error" : "log", text);
    });
    engine::Log::SetEchoToStderr(false);

    int exitCode = 0;
    {
        auto session = GameSession::Start(options);
        if (!session) {
            exitCode = 1;
        } else {
            ApplySettings(scenario->settings, session->settings());
            session->settings().SetWriteObserver(
                [](std::string_view key, const std::optional<engine::StoredValue>& value) {
                    engine::Trace::Write(
                        "setting", std::string(key) + " = " + (value ? value->ToString() : "(deleted)"));
                });
            if (!scenario->scene.empty()) options.firstScene = scenario->scene;
            bool loaded;
            if (options.firstScene.size() > 5 && options.firstScene.ends_with(".json")) {
                const std::filesystem::path sceneFile = file.parent_path() / options.firstScene;
                loaded = session->world().scenes().LoadFileNow(sceneFile, sceneFile.stem().string());
            } else {
                loaded = session->LoadFirstScene(options);
            }
            if (!loaded) exitCode = 1;
            PointAtServer(webAddress);

            // Times are compared with half a frame of slack: the clock adds up float frame times.
            const double slack = scenario->frameTime / 2;
            size_t nextStep = 0;
            while (exitCode == 0 && !stopNow && !session->finished() &&
                   !engine::Application::QuitRequested() &&
                   engine::Time::unscaledTime() + slack < scenario->stopAt) {
                // Steps due by the coming frame run before it.
                while (nextStep < scenario->steps.size() &&
                       scenario->steps[nextStep].at <= engine::Time::unscaledTime() + slack) {
                    const Step& step = scenario->steps[nextStep++];
                    if (auto stepError = (*ScenarioSteps::Find(step.kind))(step.data, *session)) {
                        engine::Trace::Write("error", "step " + step.kind + ": " + *stepError);
                        exitCode = 1;
                        break;
                    }
                }
                if (exitCode == 0) session->Frame(scenario->frameTime);
                if (!webAddress.empty() || !options.server.empty()) SettleWeb(session->world(), webServer.get());
            }
            if (session->finished()) exitCode = std::max(exitCode, *session->finished());
            session->Quit();
            session->settings().SetWriteObserver(nullptr);
            for (const auto& [key, value] : session->settings().Snapshot()) {
                engine::Trace::Write("final", key + " = " + value.ToString());
            }
        }
    }
    engine::Log::RemoveSink(logSink);
    engine::Trace::SetSink(nullptr);
    return exitCode;
}

}  // namespace app
