// Shared pieces of the render tests: a running world per test, a scratch folder, and scene files
// written into an asset folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace rendertest {

// A fresh folder under the system's temp folder, removed with its contents at the end.
class ScratchFolder : public engine::TemporaryFolder {
public:
    ScratchFolder() : TemporaryFolder("chainshot-render") {}

    // Writes a file under the folder (making its folders) and gives its full path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

// A running world on a fresh clock, reading assets from a scratch folder; scenes load from JSON text.
class RenderWorldTest : public ::testing::Test {
protected:
    RenderWorldTest() {
        engine::Assets::SetRoot(assets.path());
        world.MakeCurrent();
    }

    bool LoadScene(const std::string& json) {
        const auto file = assets.Write("scenes/Test.json", json);
        return world.scenes().LoadFileNow(file, "Test");
    }
    void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) world.Frame(seconds);
    }

    ScratchFolder assets;
    engine::World world;
};

}  // namespace rendertest
