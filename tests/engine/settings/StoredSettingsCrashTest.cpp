// A writer process killed at random moments: the file always reopens holding one whole flush, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "tests/engine/settings/SettingsTestFolder.h"

using engine::LogCapture;
using engine::StoredSettings;
using engine::StoredValue;

namespace {

using Snapshot = std::vector<std::pair<std::string, StoredValue>>;

constexpr int kRounds = 200;
constexpr int kMaxKillDelayUs = 25000;

// Every value flush number `generation` leaves in the file; generation 0 is the empty file. Each flush
// changes every key and the long texts span several pages, so a torn write would show.
Snapshot Expected(int generation) {
    Snapshot values;
    if (generation == 0) return values;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        values.emplace_back("float." + n,
                            StoredValue(static_cast<float>(generation) * 0.5f + static_cast<float>(i)));
        values.emplace_back("int." + n, StoredValue(generation * 10 + i));
        values.emplace_back("text." + n,
                            StoredValue(std::string(400, static_cast<char>('a' + generation % 26)) +
                                        std::to_string(generation)));
    }
    values.emplace_back("generation", StoredValue(generation));
    // Present only after odd flushes, so deletes are part of what must commit whole.
    if (generation % 2 == 1) values.emplace_back("odd", StoredValue(generation));
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return values;
}

// Loops forever: apply the next generation, flush, report it. Never returns; exit codes name a failure.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int reportFd) {
    auto settings = StoredSettings::Open(file);
    if (!settings) _exit(2);
    int generation = settings->GetInt("generation");
    for (;;) {
        ++generation;
        for (const auto& [key, value] : Expected(generation)) settings->Set(key, value);
        if (generation % 2 == 0) settings->DeleteKey("odd");
        if (!settings->Flush()) _exit(3);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
}

}  // namespace

class StoredSettingsCrashTest : public SettingsTestFolder {};

TEST_F(StoredSettingsCrashTest, KilledWriterLeavesTheLastReportedFlushOrTheNext) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> killDelayUs(0, kMaxKillDelayUs);
    int held = 0;  // the generation the file was last seen to hold
    int committedBeforeReport = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            RunWriter(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        usleep(static_cast<useconds_t>(killDelayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer stopped by itself with exit code " << WEXITSTATUS(status);

        int reported = held;
        int generation = 0;
        while (read(pipeFds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        close(pipeFds[0]);

        LogCapture log;
        auto settings = StoredSettings::Open(file);
        ASSERT_TRUE(settings) << "round " << round;
        ASSERT_EQ(log.ErrorCount(), 0) << "round " << round << ": " << log.lines().front().text;
        const int found = settings->GetInt("generation");
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "round " << round << ": reported " << reported << ", file holds " << found;
        const Snapshot snapshot = settings->Snapshot();
        ASSERT_TRUE(snapshot == Expected(found))
            << "round " << round << ": not the whole of flush " << found << "; first difference "
            << FirstDifference(snapshot, Expected(found));
        committedBeforeReport += found == reported + 1;
        held = found;
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
    // The kills must have landed among real flushes for the test to mean anything.
    EXPECT_GT(held, kRounds);
    RecordProperty("flushes", held);
    RecordProperty("committedBeforeReport", committedBeforeReport);
    std::printf("%d rounds, %d flushes, %d kills between a commit and its report\n", kRounds, held,
                committedBeforeReport);
}
