// Localization tables: a table that loads holds exactly its items' texts; one that is refused says why.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "kit/localization/LocalizationManager.h"
#include "tests/fuzz/FuzzSupport.h"

// Runs the input through a manager as its table and holds two signals to each other: ready must
// mean no logged error, and not ready at least one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so logging is quieted once per process, on the first input.
    static const bool quiet = (fuzz::Quiet(), true);
    (void)quiet;
    using Tamber::Localization::LocalizationManager;
    LocalizationManager manager;
    manager.defaultyLanguage = LocalizationManager::Language::ENGLISH;
    manager.localizationOthers = std::make_shared<engine::TextAsset>(
        engine::TextAsset{"fuzz_table", std::string(fuzz::Text(data, size))});
    // Made before Start so that errors logged during loading are counted.
    engine::LogCapture log;
    manager.Start();
    const bool loaded = manager.isReady();
    fuzz::Check(loaded || log.ErrorCount() > 0, "a refused table was not logged");
    fuzz::Check(!loaded || log.ErrorCount() == 0, "a table that loaded logged an error");
    return 0;
}
