// Stored settings opened from a damaged file. Whatever the bytes: a store that opens takes writes, the
// file then passes the whole integrity check with one row per key, and what was written reads back.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/StoredSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        // In memory where there is such a folder: every input is written and flushed several times.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "chainshot-settings-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fuzz::Fail("no temporary folder");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The whole integrity check's first line and the rows of the table and their distinct keys.
std::string CheckFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string result;
    for (const char* sql :
         {"PRAGMA integrity_check", "SELECT count(*) = count(DISTINCT key) FROM settings"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        result += ";";
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::Quiet(), true);
    (void)quiet;
    const std::filesystem::path file = Folder() / "settings.db";
    std::error_code ec;
    for (const char* suffix :
         {"", "-wal", "-shm", "-journal", ".corrupt", ".corrupt-wal", ".corrupt-shm", ".new"})
        std::filesystem::remove(file.string() + suffix, ec);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::vector<std::pair<std::string, engine::StoredValue>> expected;
    {
        engine::LogCapture log;
        auto settings = engine::StoredSettings::Open(file);
        if (!settings) {
            fuzz::Check(log.ErrorCount() > 0, "a store that did not open was not logged");
            return 0;
        }
        if (settings->readOnly()) return 0;
        settings->SetInt("level", 2);
        settings->SetString("fuzz", "written");
        settings->SetFloat("volume", 0.5f);
        fuzz::Check(settings->Flush(), "a store that opened for writing did not take a flush");
        expected = settings->Snapshot();
    }
    fuzz::Check(CheckFile(file) == "ok;1;",
                "the store fails the integrity check after writes: " + CheckFile(file));
    engine::LogCapture log;
    auto reopened = engine::StoredSettings::Open(file);
    fuzz::Check(reopened != nullptr, "the written store does not reopen");
    // Rows whose value does not fit their kind stay in the file as they were and are skipped at each open;
    // anything else logged means the store the game wrote is not sound.
    for (const auto& line : log.lines()) {
        if (line.level == engine::LogLevel::Error && line.text.find("skipped key") == std::string::npos)
            fuzz::Fail("the written store does not reopen cleanly: " + line.text);
    }
    // Compared by kind and bits: a float stored as NaN reads back as NaN.
    const auto snapshot = reopened->Snapshot();
    bool same = snapshot.size() == expected.size();
    for (size_t i = 0; same && i < snapshot.size(); ++i)
        same = snapshot[i].first == expected[i].first && snapshot[i].second.SameAs(expected[i].second);
    std::string shown;
    for (const auto& [key, value] : snapshot) shown += " " + key + "=" + value.ToString();
    shown += " /";
    for (const auto& [key, value] : expected) shown += " " + key + "=" + value.ToString();
    fuzz::Check(same, "what was written does not read back:" + shown.substr(0, 400));
    return 0;
}
