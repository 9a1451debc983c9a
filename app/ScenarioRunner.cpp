/*
 * Reads a JSON scenario into a checked structure, then plays it on a game session at a fixed frame
 * time while trace lines go to the output stream. Reading stops at the first field at fault, so
 * nothing starts on a bad file. The run puts stored settings in place, loads a scene, then
 * alternates due steps, one frame and a wait for web answers until a stop condition holds. The
 * trace and log sinks are in place before the session starts and are removed after it is gone,
 * because the trace sink refers to locals of the run.
 */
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
#include "engine/json/JsonCheck.h"
#include "engine/platform/Application.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/web/WebModule.h"
#include "kit/bridge/AdsManager.h"

namespace app {
namespace {

// The fields that steps of every kind read, with their kinds; a step is refused when one is of another kind.
enum class StepField { Text, Number };
// A field missing from this table is not checked when the scenario is read; its step handler then
// has to deal with a wrong kind itself.
constexpr std::pair<const char*, StepField> kStepFields[] = {
    {"object", StepField::Text},  {"component", StepField::Text},  {"method", StepField::Text},
    {"scene", StepField::Text},   {"text", StepField::Text},       {"key", StepField::Text},
    {"message", StepField::Text}, {"x", StepField::Number},        {"y", StepField::Number},
    {"value", StepField::Number}, {"fraction", StepField::Number},
};
// Times beyond this are refused, and frames shorter than kMinFrameTime: a clock that cannot advance (or a
// stop an hour of frames away) would never end the run.
constexpr double kMaxScenarioSeconds = 3600;
constexpr float kMinFrameTime = 1e-4f;
constexpr float kMaxFrameTime = 1.0f;

// Reads a time in seconds: a number from 0 to kMaxScenarioSeconds.
std::optional<std::string> ReadTime(const nlohmann::json& object, const char* key, double& out) {
    // The reader fills the number first and the range is tested after it, so a wrong kind is
    // reported before a wrong range.
    if (auto error = engine::ReadJsonField(object, key, out)) return error;
    if (out < 0 || out > kMaxScenarioSeconds)
        return "\"" + std::string(key) + "\": must be from 0 to " + std::to_string(int(kMaxScenarioSeconds)) +
               " seconds";
    return std::nullopt;
}

// Checks one step and copies it. An error names the field but not the step; the caller puts the
// step's index in front.
std::optional<std::string> ReadStep(const nlohmann::json& item, Step& step) {
    if (!item.is_object()) return std::string("a step must be {\"do\": kind, ...}");
    if (auto error = engine::ReadRequiredJsonField(item, "do", step.kind)) return error;
    // An unknown kind is refused here, which is why the run loop can dereference the handler it
    // finds without a test. The kinds must therefore be registered before a scenario is read.
    if (!ScenarioSteps::Find(step.kind)) return "unknown step \"" + step.kind + "\"";
    if (auto error = ReadTime(item, "at", step.at)) return error;
    // The values read in this loop are thrown away, as it tests kinds alone. The handler later
    // reads what it needs from the whole step kept in data.
    for (const auto& [key, kind] : kStepFields) {
        std::string text;
        float number = 0;
        auto error = kind == StepField::Text ? engine::ReadJsonField(item, key, text)
                                             : engine::ReadJsonField(item, key, number);
        if (error) return error;
    }
    step.data = item;
    return std::nullopt;
}

std::optional<std::string> ReadScenarioFields(const nlohmann::json& doc, Scenario& s) {
    if (!doc.is_object()) return std::string("a scenario is a JSON object");
    if (auto error = engine::ReadJsonField(doc, "scene", s.scene)) return error;
    if (auto error = engine::ReadJsonField(doc, "buildList", s.buildList)) return error;
    if (doc.contains("settings")) s.settings = doc["settings"];
    if (!s.settings.is_object()) return std::string("\"settings\": must be {key: value}");
    for (const auto& [key, value] : s.settings.items()) {
        int whole = 0;
        float number = 0;
        std::string text;
        // ReadJson gives back an error or nothing, so "!" means the value fits. 5 is tried as an
        // int, 0.5 as a float and anything else as a text; a whole number too big for an int is
        // refused, not turned into a float.
        const bool fits = value.is_number_integer() ? !engine::ReadJson(value, whole)
                          : value.is_number()       ? !engine::ReadJson(value, number)
                                                    : !engine::ReadJson(value, text);
        if (!fits)
            return "\"settings\": \"" + key + "\": expected an int, a float or a text, found " +
                   engine::json_check::Show(value);
    }
    if (auto error = engine::ReadJsonField(doc, "seed", s.seed)) return error;
    if (auto error = engine::ReadJsonField(doc, "frameTime", s.frameTime)) return error;
    // The default frame time lies within the range, so a value outside it was written in the
    // document and the lookup for the message finds the field.
    if (s.frameTime < kMinFrameTime || s.frameTime > kMaxFrameTime)
        return "\"frameTime\": must be from 0.0001 to 1 second, found " +
               engine::json_check::Show(doc["frameTime"]);
    if (doc.contains("stop")) {
        const auto& stop = doc["stop"];
        if (!stop.is_object())
            return "\"stop\": " + engine::json_check::Mismatch("{\"at\": seconds, \"when\": text}", stop);
        if (auto error = ReadTime(stop, "at", s.stopAt)) return "\"stop\": " + *error;
        if (auto error = engine::ReadJsonField(stop, "when", s.stopWhen)) return "\"stop\": " + *error;
    }
    std::string error;
    if (doc.contains("fakeAds")) {
        s.fakeAds = ReadFakeAdsAnswers(doc["fakeAds"], error);
        if (!s.fakeAds) return "\"fakeAds\": " + error;
    }
    if (doc.contains("webServer")) {
        s.webServer = doc["webServer"];
        // The prefix test takes "https" addresses as well. Any other text is refused, and an
        // object is left for LocalWebServer::Open to check.
        const bool address = s.webServer.is_string() && s.webServer.get<std::string>().starts_with("http");
        if (!address && !s.webServer.is_object()) {
            return std::string(
                "\"webServer\": must be an address (\"http://127.0.0.1:8080\") or "
                "{\"port\": N, \"answers\": ...}");
        }
    }
    if (doc.contains("steps")) {
        if (!doc["steps"].is_array()) return std::string("\"steps\": must be a list");
        for (size_t i = 0; i < doc["steps"].size(); ++i) {
            Step step;
            if (auto stepError = ReadStep(doc["steps"][i], step))
                return "\"steps\": [" + std::to_string(i) + "]: " + *stepError;
            // Steps keep the order of the file and are not sorted by time. The run loop walks them
            // with one index, so a step at 1 s written after a step at 2 s runs at 2 s.
            s.steps.push_back(std::move(step));
        }
    }
    return std::nullopt;
}

std::optional<Scenario> ReadScenario(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ReadScenarioText(text.str(), error);
}

}  // namespace

std::optional<Scenario> ReadScenarioText(std::string_view text, std::string& error) {
    // A syntax error is put into the caller's string by the parser, a field error by the branch
    // below; either way no half-read scenario gets out.
    const std::optional<nlohmann::json> doc = engine::ParseJson(text, error);
    if (!doc) return std::nullopt;
    Scenario s;
    if (auto fieldError = ReadScenarioFields(*doc, s)) {
        error = std::move(*fieldError);
        return std::nullopt;
    }
    return s;
}

namespace {

// Stores each value under the kind it was written in: 3 becomes an int, 3.0 a float and "3" a
// text. The int test has to come first, because a whole number also counts as a number.
void ApplySettings(const nlohmann::json& settings, engine::StoredSettings& store) {
    for (const auto& [key, value] : settings.items()) {
        int whole = 0;
        float number = 0;
        if (value.is_number_integer() && !engine::ReadJson(value, whole)) {
            store.SetInt(key, whole);
        } else if (value.is_number() && !engine::ReadJson(value, number)) {
            store.SetFloat(key, number);
        } else if (value.is_string()) {
            store.SetString(key, value.get<std::string>());
        } else {
            engine::Log::Error("Scenario: setting \"" + key + "\" must be a number or a text");
        }
    }
    store.Flush();
}

// Sends the kit's ads endpoint to the scenario's web server.
void PointAtServer(std::string server) {
    // Without an address the kit keeps the endpoint it has. Slashes at the end are stripped
    // because one is added before the path, so "host//" and "host" give the same result.
    if (server.empty()) return;
    while (server.ends_with('/')) server.pop_back();
    if (Tamber::Bridge::AdsManager* ads = Tamber::Bridge::AdsManager::instance())
        ads->updateHostUrl = server + "/" + std::string(Tamber::Bridge::AdsManager::kUpdatePath);
}

// Holds the game clock until every web request has ended (within the web module's time limit), serving
// the scenario's own server meanwhile, so a trace does not depend on how fast the answers come.
void SettleWeb(engine::World& world, LocalWebServer* server) {
    engine::WebModule* web = engine::WebModule::Current();
    if (!web || web->pending() == 0) return;
    // The limit is real time: the module's timeout, taken as at least 1 s, plus 1 s to let it
    // report the failure. A timeout of 10 s gives 11 s, one of 0 gives 2 s.
    const auto limit = std::chrono::duration<float>(std::max(engine::WebModule::timeoutSeconds(), 1.0f) + 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (server) server->Poll();
        // The module is updated directly instead of through a session frame, so answers are
        // handled while the game clock stands still.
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
    // Declared outside the session's block, so the folder outlives the session that writes into
    // it.
    engine::TemporaryFolder dataFolder("chainshot-scenario");
    if (options.dataDir.empty()) options.dataDir = dataFolder.path().string();
    // The caller's seed and data folder win over the scenario's seed and the temporary folder. For
    // the build list, the ad answers and the first scene it is the other way round: the scenario
    // wins when it names them.
    if (!options.seed) options.seed = scenario->seed;
    if (!scenario->buildList.empty()) options.buildList = scenario->buildList;
    if (scenario->fakeAds) options.fakeAds = scenario->fakeAds;
    std::unique_ptr<LocalWebServer> webServer;
    std::string webAddress;
    // An object opens a server here and a text names one elsewhere. With neither the address stays
    // empty, which later leaves the ads endpoint alone.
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
    // Takes the stop flag, the stream and the scenario by reference, so it has to be removed
    // before this function returns.
    engine::Trace::SetSink([&](std::string_view kind, std::string_view text) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%8.3f ", engine::Time::unscaledTime());
        out << stamp << kind << ' ' << text << '\n';
        // Just the text is searched, not the stamp or the kind. The flag is looked at between
        // frames, so the frame that wrote the line is completed.
        if (!scenario->stopWhen.empty() && text.find(scenario->stopWhen) != std::string_view::npos)
            stopNow = true;
    });
    // Log lines join the trace through this sink, so a stop text can match them too.
    const int logSink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        engine::Trace::Write(level == engine::LogLevel::Error ? "error" : "log", text);
    });
    engine::Log::SetEchoToStderr(false);

    int exitCode = 0;
    {
        // The session lives in this inner block so that it is destroyed while both sinks still
        // listen.
        auto session = GameSession::Start(options);
        // On a surface the host made current (a page's canvas), the renderer starts on it.
        if (session && options.display == Display::Surface && !session->StartRenderer()) session.reset();
        if (!session) {
            exitCode = 1;
        } else {
            // Done before the observer is set, so the scenario's own settings are not traced as
            // writes, and before the scene loads, so the scene can read them.
            ApplySettings(scenario->settings, session->settings());
            session->settings().SetWriteObserver(
                [](std::string_view key, const std::optional<engine::StoredValue>& value) {
                    engine::Trace::Write(
                        "setting", std::string(key) + " = " + (value ? value->ToString() : "(deleted)"));
                });
            if (!scenario->scene.empty()) options.firstScene = scenario->scene;
            bool loaded;
            // A name with ".json" at its end is a file beside the scenario: "demo.json" named in
            // tests/a.json is tests/demo.json. The length test keeps a bare ".json" out. Other
            // names go through the session's own loading.
            if (options.firstScene.size() > 5 && options.firstScene.ends_with(".json")) {
                const std::filesystem::path sceneFile = file.parent_path() / options.firstScene;
                loaded = session->world().scenes().LoadFileNow(sceneFile, sceneFile.stem().string());
            } else {
                loaded = session->LoadFirstScene(options);
            }
            if (!loaded) exitCode = 1;
            // Comes after the scene load because it needs the ads manager's instance; where there
            // is none, nothing is changed.
            PointAtServer(webAddress);

            // Times are compared with half a frame of slack: the clock adds up float frame times.
            const double slack = scenario->frameTime / 2;
            // With frames of 1/60 s the slack is 1/120 s: from a clock at 0, a stop at 30 s gives
            // 1800 frames, although the sum of the float times may fall just short of 30 or just
            // past it.
            size_t nextStep = 0;
            while (exitCode == 0 && !stopNow && !session->finished() &&
                   !engine::Application::QuitRequested() &&
                   engine::Time::unscaledTime() + slack < scenario->stopAt) {
                // Steps due by the coming frame run before it.
                while (nextStep < scenario->steps.size() &&
                       scenario->steps[nextStep].at <= engine::Time::unscaledTime() + slack) {
                    // The index moves on before the step runs, so no step is run twice.
                    const Step& step = scenario->steps[nextStep++];
                    if (auto stepError = (*ScenarioSteps::Find(step.kind))(step.data, *session)) {
                        engine::Trace::Write("error", "step " + step.kind + ": " + *stepError);
                        exitCode = 1;
                        break;
                    }
                }
                // After a failed step the frame is left out, and the loop ends at its next test.
                if (exitCode == 0) session->Frame(scenario->frameTime);
                if (!webAddress.empty() || !options.server.empty())
                    SettleWeb(session->world(), webServer.get());
            }
            // The larger code is kept, so a game that finished with 0 cannot hide a step that
            // failed with 1.
            if (session->finished()) exitCode = std::max(exitCode, *session->finished());
            // Quit comes before the observer is cleared, so writes made while quitting appear as
            // "setting" lines ahead of the "final" ones.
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
