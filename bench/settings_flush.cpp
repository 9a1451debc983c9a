// Cost of one settings flush that writes 100 changed keys to a real SQLite file (WAL, synchronous=FULL).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/settings/StoredSettings.h"

namespace {

void BM_FlushHundredChangedKeys(benchmark::State& state) {
    // Declared before settings, so the folder outlives the store whose database file lies in it.
    const engine::TemporaryFolder folder("chainshot-bench");
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    auto settings = engine::StoredSettings::Open(folder / "settings.db");
    if (!settings) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("level." + std::to_string(i) + ".best");

    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // The round number differs in each iteration (1, then 2, and so on), so all 100 keys hold
        // a new value and Flush has something to write. Setting them is untimed.
        for (const std::string& key : keys) settings->SetInt(key, round);
        state.ResumeTiming();
        if (!settings->Flush()) state.SkipWithError("flush failed");
    }
    // Counts keys rather than flushes: 50 iterations report 5,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
    // Lets go of the store before the folder is removed.
    settings.reset();
}
BENCHMARK(BM_FlushHundredChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
