// Scene loading: the build list, loads by name or index at the end of the frame, the active scene.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class SceneManager {
public:
    explicit SceneManager(World& world);

    // Game code's calls, on the running world: the load happens at the end of the frame.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static std::string ActiveSceneName();
    static int ActiveSceneIndex();
    static int SceneCountInBuildSettings();

    // The scene names in build order, from assets/scenes/build.json or the list chosen below.
    const std::vector<std::string>& buildList();
    // Chooses another build list, assets/scenes/NAME.json (a second app made of the same scenes).
    void UseBuildList(std::string_view name);
    // The asset path of the build list in use ("scenes/build.json").
    const std::string& buildListPath() const { return buildListPath_; }
    int IndexOf(std::string_view name);
    void Request(std::string_view name);
    void Request(int buildIndex);
    // Loads at once (start-up, tests); false and logged when the scene cannot be read, and the current
    // scene stays.
    [[nodiscard]] bool LoadNow(std::string_view name);
    // Loads a scene file from anywhere (tests, scenarios), under the given name.
    [[nodiscard]] bool LoadFileNow(const std::filesystem::path& file, std::string_view name);
    // Loads a scene from its text (tests, fuzzing), naming it `label` in errors.
    [[nodiscard]] bool LoadText(const std::string& text, const std::string& label, std::string_view name);
    // Runs a requested load; called by the frame loop at the end of the frame.
    void ProcessPending();

    const std::string& activeName() const { return activeName_; }
    int activeIndex() const { return activeIndex_; }

private:
    World& world_;
    std::string buildListPath_ = "scenes/build.json";
    std::optional<std::vector<std::string>> buildList_;
    std::optional<std::string> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace engine
