// Settings test helpers: a fresh temporary folder per test (removed afterwards), file bytes, readable values.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/TemporaryFolder.h"
#include "engine/settings/StoredValue.h"

namespace engine {
// Shows values by kind and value in test failures.
inline void PrintTo(const StoredValue& value, std::ostream* out) {
    *out << value.ToString();
}
}  // namespace engine

// The first key where two snapshots differ, for failure messages.
inline std::string FirstDifference(const std::vector<std::pair<std::string, engine::StoredValue>>& actual,
                                   const std::vector<std::pair<std::string, engine::StoredValue>>& expected) {
    // Entries are compared by position, so both lists must be in the same order. A missing key
    // shows up as two different keys at one place.
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i])
            return "at '" + actual[i].first + "': " + actual[i].second.ToString().substr(0, 60) + " vs '" +
                   expected[i].first + "': " + expected[i].second.ToString().substr(0, 60);
    }
    // Reached when the shared length matches, so at most one list has extra entries at its end: 31
    // against 32 gives "31 keys vs 32".
    return actual.size() == expected.size()
               ? "none"
               : std::to_string(actual.size()) + " keys vs " + std::to_string(expected.size());
}

class SettingsTestFolder : public ::testing::Test {
public:
    // A file that cannot be opened reads as an empty string, just like an empty file.
    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

protected:
    // A failed ASSERT here keeps the test body from running. A derived fixture that overrides
    // SetUp must call this one, or file stays an empty path. The settings file is only named here,
    // not created.
    void SetUp() override {
        ASSERT_FALSE(folder.empty());
        file = folder / "settings.db";
    }

    // Must stay declared before folder, whose initialiser reads its path: members are initialised
    // in declaration order.
    engine::TemporaryFolder scratch_{"chainshot-settings"};
    std::filesystem::path folder = scratch_.path();
    std::filesystem::path file;
};
