// Stored settings on a real, small file system that is full: every key is read, failed writes are logged
// and kept, and they are stored once there is room again, with the file whole throughout.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "tests/engine/settings/SettingsTestFolder.h"
#include "tests/support/SmallFullDisk.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::StoredSettings;
using engine::StoredValue;

// How the disk came to be full.
enum class Filled {
    BeforeOpen,         // the store was closed cleanly, then the disk filled
    NoNewFile,          // as BeforeOpen, and not even an empty file can be made
    AfterKilledWriter,  // the game was killed after a flush, leaving its write-ahead log
    WhileOpen,          // the disk filled while the game ran
    BeforeFirstStart,   // there is no store yet
};

inline const char* Describe(Filled filled) {
    switch (filled) {
        case Filled::BeforeOpen:
            return "BeforeOpen";
        case Filled::NoNewFile:
            return "NoNewFile";
        case Filled::AfterKilledWriter:
            return "AfterKilledWriter";
        case Filled::WhileOpen:
            return "WhileOpen";
        case Filled::BeforeFirstStart:
            return "BeforeFirstStart";
    }
    return "";
}

inline void PrintTo(Filled filled, std::ostream* out) {
    *out << Describe(filled);
}

namespace {

using Snapshot = std::vector<std::pair<std::string, StoredValue>>;

// What the game had stored before the disk filled up, ordered by key; a long text spans several pages.
Snapshot StoredBefore() {
    return {{"PLAYER_PREF_ADS_CONFIG_KEY", StoredValue(std::string(9000, 'a'))},
            {"current_level", StoredValue(11)},
            {"level", StoredValue(12)},
            {"music", StoredValue(0.25f)},
            {"name", StoredValue("p")}};
}

}  // namespace

class StoredSettingsFullDiskTest : public ::testing::TestWithParam<Filled> {
protected:
    void SetUp() override {
        if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    }

    // Writes the values through the store as the game does, in this process or in one that dies after.
    void Store(const std::filesystem::path& file, const Snapshot& values, bool killAfter) {
        if (!killAfter) {
            auto settings = StoredSettings::Open(file);
            ASSERT_TRUE(settings);
            for (const auto& [key, value] : values) settings->Set(key, value);
            ASSERT_TRUE(settings->Flush());
            return;
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto settings = StoredSettings::Open(file);
            if (!settings) _exit(2);
            for (const auto& [key, value] : values) settings->Set(key, value);
            _exit(settings->Flush() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0u) << "the killed writer left no log";
    }

    testsupport::SmallFullDisk disk{512 * 1024};
};

TEST_P(StoredSettingsFullDiskTest, EveryKeyIsReadAndChangesAreStoredOnceThereIsRoom) {
    const Filled filled = GetParam();
    const std::filesystem::path file = disk.path() / "data" / "settings.db";
    const Snapshot before = filled == Filled::BeforeFirstStart ? Snapshot{} : StoredBefore();
    if (filled == Filled::BeforeFirstStart) {
        std::filesystem::create_directories(file.parent_path());
    } else {
        Store(file, before, filled == Filled::AfterKilledWriter);
        if (HasFatalFailure()) return;
    }

    if (filled != Filled::WhileOpen) {
        ASSERT_TRUE(disk.Fill());
    }
    if (filled == Filled::NoNewFile) {
        ASSERT_TRUE(disk.FillFileEntries());
    }
    std::unique_ptr<StoredSettings> settings;
    {
        LogCapture log;
        settings = StoredSettings::Open(file);
        ASSERT_TRUE(settings) << (log.lines().empty() ? "" : log.lines().back().text);
        for (const auto& line : log.lines()) EXPECT_NE(line.text.find(file.string()), std::string::npos);
    }
    EXPECT_FALSE(settings->readOnly());
    // Compared whole, shown by the first difference: the long texts would fill pages.
    EXPECT_TRUE(settings->Snapshot() == before) << FirstDifference(settings->Snapshot(), before);
    if (filled == Filled::WhileOpen) {
        ASSERT_TRUE(disk.Fill());
    }

    // The game plays on: a new level, a key gone, a new long text that needs pages of its own.
    settings->SetInt("level", 13);
    settings->DeleteKey("name");
    settings->SetString("PREF_KEY_SPREAD_CONFIG", std::string(20000, 's'));
    Snapshot after = before;
    std::erase_if(after, [](const auto& entry) { return entry.first == "name" || entry.first == "level"; });
    after.emplace_back("PREF_KEY_SPREAD_CONFIG", StoredValue(std::string(20000, 's')));
    after.emplace_back("level", StoredValue(13));
    std::sort(after.begin(), after.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        EXPECT_FALSE(settings->Flush());
        EXPECT_EQ(log.ErrorCount(), 1) << "each failed write is logged once";
        EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
        EXPECT_TRUE(settings->dirty());
        EXPECT_TRUE(settings->Snapshot() == after) << FirstDifference(settings->Snapshot(), after);
    }

    disk.Free();
    {
        LogCapture log;
        EXPECT_TRUE(settings->Flush());
        EXPECT_EQ(log.ErrorCount(), 0) << (log.lines().empty() ? "" : log.lines().front().text);
    }
    EXPECT_FALSE(settings->dirty());
    settings.reset();

    LogCapture log;
    auto reopened = StoredSettings::Open(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(log.ErrorCount(), 0) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_TRUE(reopened->Snapshot() == after) << FirstDifference(reopened->Snapshot(), after);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
}

INSTANTIATE_TEST_SUITE_P(Filled, StoredSettingsFullDiskTest,
                         ::testing::Values(Filled::BeforeOpen, Filled::NoNewFile, Filled::AfterKilledWriter,
                                           Filled::WhileOpen, Filled::BeforeFirstStart),
                         [](const auto& info) { return std::string(Describe(info.param)); });
