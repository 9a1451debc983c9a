/*
 * Turns the bytes of a settings file into a shared TamberSettings record; a failed read is logged
 * with the asset's path and the reader's reason and gives nullptr, so the pointer needs a test
 * before use.
 */
#include "kit/manager/TamberSettings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

std::shared_ptr<Tamber::Manager::TamberSettings> engine::AssetLoader<Tamber::Manager::TamberSettings>::Load(
    const std::vector<uint8_t>& bytes, std::string_view assetPath) {
    JsonReadResult<Tamber::Manager::TamberSettings> read =
        FromJson<Tamber::Manager::TamberSettings>(std::string(bytes.begin(), bytes.end()));
    if (!read) {
        Log::Error("TamberSettings: " + std::string(assetPath) + " is not a settings record: " + read.error);
        return nullptr;
    }
    return std::make_shared<Tamber::Manager::TamberSettings>(std::move(*read));
}
