#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScenarioSteps.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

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
    std::string stopWhen;  // stop after the first trace line containing this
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

// A fresh data folder for the run, removed afterwards, so scenarios never touch the player's files.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "chainshot-scenario-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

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

}  // namespace

int RunScenario(const std::filesystem::path& file, SessionOptions options, std::ostream& out) {
    std::string error;
    auto scenario = ReadScenario(file, error);
    if (!scenario) {
        std::fprintf(stderr, "chainshot: scenario %s: %s\n", file.string().c_str(), error.c_str());
        return 1;
    }
    TemporaryFolder dataFolder;
    if (options.dataDir.empty()) options.dataDir = dataFolder.path();
    if (!options.seed) options.seed = scenario->seed;
    if (!scenario->buildList.empty()) options.buildList = scenario->buildList;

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

            // Times are compared with half a frame of slack: the clock adds up float frame times.
            const double slack = scenario->frameTime / 2;
            size_t nextStep = 0;
            while (exitCode == 0 && !stopNow && !session->finished() &&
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
