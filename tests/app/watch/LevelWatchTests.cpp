// The maker's loop, headless: a game opened on a level rebuilds it when its template file changes on disk,
// and keeps the running level, saying why, when the new file cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/LevelWatch.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LevelWatchTest : testing::Test {
    void SetUp() override {
        // A copy of the assets whose level templates the test may rewrite.
        std::filesystem::copy(engine::Assets::Root(), assets.path(),
                              std::filesystem::copy_options::recursive);
        options.assetDir = assets.path().string();
        options.dataDir = data.path().string();
        options.seed = 3;
        options.level = 2;  // the third level, Level02
        session = app::GameSession::Start(options);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->LoadFirstScene(options));
    }
    void TearDown() override {
        session.reset();
        engine::Assets::Reset();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.0f) session->Frame(1 / 60.0f);
    }
    // The level built under the game scene's level root.
    engine::GameObject* Built() {
        engine::GameObject* root = session->world().Find("Level Root");
        if (!root || root->transform().children().empty()) return nullptr;
        return &root->transform().children().front()->gameObject();
    }

    engine::TemporaryFolder assets{"level-watch-assets"};
    engine::TemporaryFolder data{"level-watch-data"};
    app::SessionOptions options;
    std::unique_ptr<app::GameSession> session;
};

TEST_F(LevelWatchTest, AChangedTemplateIsRebuiltAndABrokenOneKeepsTheRunningLevel) {
    engine::LogCapture log;
    Run(1.0f);
    ASSERT_EQ(session->world().scenes().activeName(), "Game");
    engine::GameObject* first = Built();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->name().find("Level02"), std::string::npos) << first->name();
    const auto stored = engine::StoredSettings::Current()->Get("current_level");
    EXPECT_FALSE(stored && stored->ToString() != "int 0") << "the stored progress is not touched";

    // The generator writes the template again, with a change.
    const std::filesystem::path file = assets.path() / app::LevelWatch::TemplatePath(2);
    std::string text = ReadAll(file);
    const size_t name = text.find("\"Level02\"");
    ASSERT_NE(name, std::string::npos);
    text.replace(name, 9, "\"Level02 edited\"");
    std::ofstream(file) << text;
    Run(1.0f);
    engine::GameObject* rebuilt = Built();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->name().find("Level02 edited"), std::string::npos) << rebuilt->name();
    const auto& lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogCapture::Line& line) {
        return line.text.find("Level02.json changed; level 3 is rebuilt") != std::string::npos;
    }));

    // A file the generator left broken: the error says which file and why, and the level stays.
    std::ofstream(file) << "{\"object\": {\"name\": ";
    Run(1.0f);
    EXPECT_EQ(Built(), rebuilt) << "the running level is kept";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogCapture::Line& line) {
        return line.level == engine::LogLevel::Error &&
               line.text.find("Level02.json cannot be used") != std::string::npos &&
               line.text.find("the running level stays") != std::string::npos;
    }));

    // Fixed again: rebuilt again.
    text.replace(text.find("\"Level02 edited\""), 16, "\"Level02 fixed\"");
    std::ofstream(file) << text;
    Run(1.0f);
    ASSERT_NE(Built(), nullptr);
    EXPECT_NE(Built()->name().find("Level02 fixed"), std::string::npos) << Built()->name();
}

}  // namespace
