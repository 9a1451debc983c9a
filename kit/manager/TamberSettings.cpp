#include "kit/manager/TamberSettings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

std::shared_ptr<Tamber::Manager::TamberSettings> engine::AssetLoader<Tamber::Manager::TamberSettings>::Load(
    const std::filesystem::path& file, std::string_view assetPath) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("TamberSettings: cannot read " + std::string(assetPath));
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    JsonReadResult<Tamber::Manager::TamberSettings> read =
        FromJson<Tamber::Manager::TamberSettings>(text.str());
    if (!read) {
        Log::Error("TamberSettings: " + std::string(assetPath) + " is not a settings record: " + read.error);
        return nullptr;
    }
    return std::make_shared<Tamber::Manager::TamberSettings>(std::move(*read));
}
