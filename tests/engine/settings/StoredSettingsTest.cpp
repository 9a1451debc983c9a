// Stored settings on a real SQLite file: typed access, flushing, reopening, deleting, corrupt files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "tests/engine/settings/SettingsTestFolder.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::StoredSettings;
using engine::StoredValue;

namespace {

// A second, plain SQLite connection on the same file: to craft files and to hold locks.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

using Snapshot = std::vector<std::pair<std::string, StoredValue>>;

void SortByKey(Snapshot& values) {
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<std::string> Keys(const Snapshot& snapshot) {
    std::vector<std::string> keys;
    for (const auto& entry : snapshot) keys.push_back(entry.first);
    return keys;
}

}  // namespace

class StoredSettingsTest : public SettingsTestFolder {
protected:
    std::unique_ptr<StoredSettings> OpenClean() {
        LogCapture log;
        auto settings = StoredSettings::Open(file);
        EXPECT_NE(settings, nullptr);
        EXPECT_EQ(log.ErrorCount(), 0) << (log.lines().empty() ? "" : log.lines().front().text);
        return settings;
    }
};

TEST(StoredValueTest, ToStringShowsKindAndValue) {
    const std::pair<StoredValue, std::string> cases[] = {
        {StoredValue(-12), "int -12"},
        {StoredValue(0.25f), "float 0.25"},
        {StoredValue(0.1f), "float 0.1"},
        {StoredValue(3.0f), "float 3"},
        {StoredValue(-std::numeric_limits<float>::infinity()), "float -inf"},
        {StoredValue(std::numeric_limits<float>::quiet_NaN()), "float nan"},
        {StoredValue("12"), "string \"12\""},
        {StoredValue(std::string("a\"b\\c\nd\x01", 8)), "string \"a\\\"b\\\\c\\nd\\x01\""},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.ToString(), text);
}

TEST(StoredValueTest, SameAsComparesKindAndBits) {
    EXPECT_TRUE(StoredValue(1).SameAs(StoredValue(1)));
    EXPECT_FALSE(StoredValue(1).SameAs(StoredValue(1.0f)));
    EXPECT_FALSE(StoredValue("1").SameAs(StoredValue(1)));
    EXPECT_FALSE(StoredValue(0.0f).SameAs(StoredValue(-0.0f)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(StoredValue(nan).SameAs(StoredValue(nan)));
}

TEST_F(StoredSettingsTest, TypedGetsGiveDefaultsForMissingKeysAndOtherKinds) {
    auto settings = OpenClean();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetInt("missing"), 0);
    EXPECT_EQ(settings->GetInt("missing", 7), 7);
    EXPECT_EQ(settings->GetFloat("missing"), 0.0f);
    EXPECT_EQ(settings->GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(settings->GetString("missing"), "");
    EXPECT_EQ(settings->GetString("missing", "none"), "none");
    EXPECT_FALSE(settings->HasKey("missing"));

    settings->SetInt("level", 4);
    settings->SetFloat("volume", 0.75f);
    settings->SetString("name", "12");
    EXPECT_TRUE(settings->HasKey("level"));
    EXPECT_EQ(settings->GetInt("level", -1), 4);
    EXPECT_EQ(settings->GetFloat("volume", -1), 0.75f);
    EXPECT_EQ(settings->GetString("name", "x"), "12");

    // Each key read as another kind gives the default, never a conversion.
    EXPECT_EQ(settings->GetFloat("level", -1), -1.0f);
    EXPECT_EQ(settings->GetString("level", "d"), "d");
    EXPECT_EQ(settings->GetInt("volume", -1), -1);
    EXPECT_EQ(settings->GetString("volume", "d"), "d");
    EXPECT_EQ(settings->GetInt("name", -1), -1);
    EXPECT_EQ(settings->GetFloat("name", -1), -1.0f);

    // Setting another kind replaces the kind.
    settings->SetString("level", "four");
    EXPECT_EQ(settings->GetInt("level", -1), -1);
    EXPECT_EQ(settings->GetString("level"), "four");
}

TEST_F(StoredSettingsTest, ValuesKeepKindAndExactValueAcrossReopen) {
    file = folder / "nested" / "deeper" / "settings.db";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Snapshot values = {
        {"", StoredValue("empty key")},
        {"f.denormal", StoredValue(std::numeric_limits<float>::denorm_min())},
        {"f.inf", StoredValue(std::numeric_limits<float>::infinity())},
        {"f.max", StoredValue(std::numeric_limits<float>::max())},
        {"f.nan", StoredValue(nan)},
        {"f.negzero", StoredValue(-0.0f)},
        {"f.third", StoredValue(1.0f / 3.0f)},
        {"f.whole", StoredValue(2.0f)},
        {"i.max", StoredValue(INT_MAX)},
        {"i.min", StoredValue(INT_MIN)},
        {"key 'with' \"quotes\"", StoredValue(1)},
        {"s.empty", StoredValue("")},
        {"s.long", StoredValue(std::string(200000, 'x'))},
        {"s.nul", StoredValue(std::string("a\0b", 3))},
        {"s.number", StoredValue("42")},
        {"s.utf8", StoredValue("ドミノ ✓")},
    };
    {
        auto settings = OpenClean();
        ASSERT_TRUE(settings);
        // Set in reverse so the snapshot's order comes from the keys, not from the order of writes.
        for (auto it = values.rbegin(); it != values.rend(); ++it) settings->Set(it->first, it->second);
        EXPECT_EQ(settings->Snapshot(), values);
        ASSERT_TRUE(settings->Flush());
    }
    auto reopened = OpenClean();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Keys(reopened->Snapshot()), Keys(values));
    EXPECT_EQ(reopened->Snapshot(), values);
    EXPECT_TRUE(std::isnan(reopened->GetFloat("f.nan")));
    EXPECT_EQ(reopened->GetString("s.number"), "42");
    EXPECT_EQ(reopened->GetInt("s.number", -1), -1);
}

TEST_F(StoredSettingsTest, ReopenShowsFlushedValuesAndNotUnflushedOnes) {
    {
        auto settings = OpenClean();
        ASSERT_TRUE(settings);
        settings->SetInt("stars", 3);
        settings->SetString("kept", "yes");
        ASSERT_TRUE(settings->Flush());
        EXPECT_FALSE(settings->dirty());

        settings->SetInt("stars", 9);
        settings->SetInt("unflushed", 1);
        settings->DeleteKey("kept");
        EXPECT_TRUE(settings->dirty());
        // Dropped without a flush, as when the app is killed.
    }
    auto reopened = OpenClean();
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->dirty());
    EXPECT_EQ(reopened->GetInt("stars"), 3);
    EXPECT_FALSE(reopened->HasKey("unflushed"));
    EXPECT_EQ(reopened->GetString("kept"), "yes");
}

TEST_F(StoredSettingsTest, DeleteKeyAndDeleteAllReachTheFile) {
    {
        auto settings = OpenClean();
        ASSERT_TRUE(settings);
        for (const char* key : {"a", "b", "c", "d"}) settings->SetInt(key, 1);
        ASSERT_TRUE(settings->Flush());

        settings->DeleteKey("b");
        EXPECT_FALSE(settings->HasKey("b"));
        EXPECT_EQ(settings->GetInt("b", -1), -1);
        // A key set and deleted again before the flush never reaches the file.
        settings->SetInt("e", 5);
        settings->DeleteKey("e");
        ASSERT_TRUE(settings->Flush());
    }
    {
        auto settings = OpenClean();
        ASSERT_TRUE(settings);
        EXPECT_EQ(Keys(settings->Snapshot()), (std::vector<std::string>{"a", "c", "d"}));

        // DeleteAll, then a key set afterwards: only that key survives.
        settings->DeleteAll();
        EXPECT_TRUE(settings->Snapshot().empty());
        EXPECT_TRUE(settings->dirty());
        settings->SetInt("c", 2);
        settings->SetInt("new", 3);
        ASSERT_TRUE(settings->Flush());
    }
    {
        auto settings = OpenClean();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->Snapshot(), (Snapshot{{"c", StoredValue(2)}, {"new", StoredValue(3)}}));
        // An unflushed DeleteAll leaves the file as it was.
        settings->DeleteAll();
    }
    auto settings = OpenClean();
    ASSERT_TRUE(settings);
    EXPECT_EQ(Keys(settings->Snapshot()), (std::vector<std::string>{"c", "new"}));
}

TEST_F(StoredSettingsTest, OnlyRealChangesMakeTheStoreDirty) {
    auto settings = OpenClean();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->dirty());
    settings->SetInt("a", 1);
    settings->SetFloat("b", 0.5f);
    EXPECT_TRUE(settings->dirty());
    ASSERT_TRUE(settings->Flush());
    EXPECT_FALSE(settings->dirty());

    settings->SetInt("a", 1);
    settings->SetFloat("b", 0.5f);
    settings->DeleteKey("never there");
    EXPECT_FALSE(settings->dirty());

    settings->SetFloat("a", 1.0f);
    EXPECT_TRUE(settings->dirty());
}

TEST_F(StoredSettingsTest, FailedFlushLogsTheFileAndRetriesLater) {
    auto settings = OpenClean();
    ASSERT_TRUE(settings);
    settings->SetInt("coins", 10);
    ASSERT_TRUE(settings->Flush());

    RawDatabase other(file);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
    {
        LogCapture log;
        // Nothing pending: no write is tried, so the lock does not matter.
        EXPECT_TRUE(settings->Flush());
        EXPECT_EQ(log.ErrorCount(), 0);

        settings->SetInt("coins", 20);
        settings->DeleteKey("gone");
        settings->SetString("name", "p");
        EXPECT_FALSE(settings->Flush());
        EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
        EXPECT_TRUE(settings->dirty());
        EXPECT_EQ(settings->GetInt("coins"), 20);
    }
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    EXPECT_TRUE(settings->Flush());
    EXPECT_FALSE(settings->dirty());
    settings.reset();
    auto reopened = OpenClean();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Snapshot(), (Snapshot{{"coins", StoredValue(20)}, {"name", StoredValue("p")}}));
}

TEST_F(StoredSettingsTest, ObserverSeesEverySetAndDelete) {
    auto settings = OpenClean();
    ASSERT_TRUE(settings);
    std::vector<std::string> seen;
    settings->SetWriteObserver([&](std::string_view key, const std::optional<StoredValue>& value) {
        // The change is already visible when the observer runs.
        EXPECT_EQ(settings->HasKey(key), value.has_value());
        seen.push_back(std::string(key) + "=" + (value ? value->ToString() : "deleted"));
    });
    settings->SetInt("b", 1);
    settings->SetInt("b", 1);
    settings->SetFloat("a", 0.5f);
    settings->SetString("c", "x");
    settings->DeleteKey("c");
    settings->DeleteKey("missing");
    settings->DeleteAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"b=int 1", "b=int 1", "a=float 0.5", "c=string \"x\"",
                                              "c=deleted", "missing=deleted", "a=deleted", "b=deleted"}));
}

TEST_F(StoredSettingsTest, CurrentStoreIsSetByTheAppAndClearedWhenItCloses) {
    EXPECT_EQ(StoredSettings::Current(), nullptr);
    auto settings = OpenClean();
    ASSERT_TRUE(settings);
    StoredSettings::SetCurrent(settings.get());
    StoredSettings::Current()->SetInt("through current", 1);
    EXPECT_EQ(settings->GetInt("through current"), 1);
    settings.reset();
    EXPECT_EQ(StoredSettings::Current(), nullptr);
}

TEST_F(StoredSettingsTest, MismatchedRowsAreSkippedAndTheRestLoads) {
    {
        RawDatabase raw(file);
        ASSERT_EQ(raw.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"
                           " WITHOUT ROWID"),
                  SQLITE_OK);
        ASSERT_EQ(raw.Exec("INSERT INTO settings VALUES ('good', 'int', 7), ('bool', 'bool', 1),"
                           " ('text as int', 'int', 'seven'), ('huge', 'int', 9000000000),"
                           " ('int as float', 'float', 2)"),
                  SQLITE_OK);
    }
    LogCapture log;
    auto settings = StoredSettings::Open(file);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Snapshot(),
              (Snapshot{{"good", StoredValue(7)}, {"int as float", StoredValue(2.0f)}}));
    EXPECT_EQ(log.ErrorCount(), 3);
    EXPECT_TRUE(log.Contains("'huge'", LogLevel::Error));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
}

TEST_F(StoredSettingsTest, OpenFailsCleanlyWhenTheFolderCannotBeMade) {
    WriteBytes(folder / "plain file", "x");
    LogCapture log;
    EXPECT_EQ(StoredSettings::Open(folder / "plain file" / "settings.db"), nullptr);
    EXPECT_TRUE(log.Contains("plain file", LogLevel::Error));
}

// Contents of a file that cannot be used as our store as it is, and the keys a new store must keep from it.
struct BadFile {
    const char* name;
    std::string (*make)(const std::filesystem::path& file);
    Snapshot kept;
    // The file lost some rows: what is kept is a part of `kept`, each with its own value.
    bool partial = false;
};

void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.name;
}

std::string RandomBytes(const std::filesystem::path&) {
    std::mt19937 random(1234);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string ShortText(const std::filesystem::path&) {
    return "not a database\n";
}

Snapshot ManyKeys() {
    Snapshot values;
    for (int i = 0; i < 200; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "key%03d", i);
        values.emplace_back(key, StoredValue(std::string(40, 'v') + std::to_string(i)));
    }
    return values;
}

// A real store with the values given, its log folded into the main file.
std::string WrittenStore(const std::filesystem::path& file, const Snapshot& values) {
    {
        auto settings = StoredSettings::Open(file);
        for (const auto& [key, value] : values) settings->Set(key, value);
        settings->Flush();
    }  // closing the only connection folds the log into the main file
    return SettingsTestFolder::ReadBytes(file);
}

// A real store whose table pages were overwritten after it was written.
std::string DamagedStore(const std::filesystem::path& file) {
    std::string bytes = WrittenStore(file, ManyKeys());
    EXPECT_GT(bytes.size(), 3u * 4096u);
    for (size_t i = 4096; i < 3 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
    return bytes;
}

// A real store where one key changed in place (a flipped byte): the file opens and every row reads, but
// the row stands out of key order, which only the whole integrity check sees.
std::string BitFlippedKey(const std::filesystem::path& file) {
    std::string bytes = WrittenStore(file, ManyKeys());
    const size_t at = bytes.find("key050");
    EXPECT_NE(at, std::string::npos);
    bytes[at + 3] = '9';
    return bytes;
}
Snapshot BitFlippedKeys() {
    Snapshot values = ManyKeys();
    values[50].first = "key950";
    SortByKey(values);
    return values;
}

// Rows written in reverse key order under a collation that is then taken out of the schema: the quick
// check passes, and a write of an existing key could add a second row for it.
std::string RowsOutOfKeyOrder(const std::filesystem::path& file) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_create_collation(
            db, "backwards", SQLITE_UTF8, nullptr, [](void*, int an, const void* a, int bn, const void* b) {
                return -std::string_view(static_cast<const char*>(a), size_t(an))
                            .compare(std::string_view(static_cast<const char*>(b), size_t(bn)));
            });
        const char* sql =
            "CREATE TABLE settings (key TEXT PRIMARY KEY COLLATE backwards NOT NULL, kind TEXT NOT NULL, "
            "value)"
            " WITHOUT ROWID;"
            "INSERT INTO settings VALUES ('current_level', 'int', 2), ('level', 'int', 2), ('music', "
            "'float', 0.5),"
            " ('sfx', 'float', 1.0), ('PREF_KEY_PLAY_TIMES', 'int', 7);"
            "PRAGMA writable_schema = ON;"
            "UPDATE sqlite_master SET sql = replace(sql, ' COLLATE backwards', '') WHERE name = 'settings';";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    return SettingsTestFolder::ReadBytes(file);
}
const Snapshot kOutOfOrderKeys = {{"PREF_KEY_PLAY_TIMES", StoredValue(7)},
                                  {"current_level", StoredValue(2)},
                                  {"level", StoredValue(2)},
                                  {"music", StoredValue(0.5f)},
                                  {"sfx", StoredValue(1.0f)}};

// A store whose header says it was written by a newer format (write version 3): it opens and reads, but
// SQLite takes no write to it.
std::string WriteVersion3(const std::filesystem::path& file) {
    std::string bytes = WrittenStore(file, {{"level", StoredValue(2)}, {"current_level", StoredValue(2)}});
    bytes[18] = 3;
    return bytes;
}

// A real store whose schema row spells its kind "tablE" (a flipped bit): SQLite still reads the table and
// integrity_check passes, but a lookup by that field finds no table, which once hid every stored key.
std::string SchemaKindMisspelt(const std::filesystem::path& file) {
    std::string bytes = WrittenStore(file, {{"level", StoredValue(2)}, {"current_level", StoredValue(2)}});
    const size_t at = bytes.find("tablesettingssettings");
    EXPECT_NE(at, std::string::npos);
    bytes[at + 4] = 'E';
    return bytes;
}

// A table called settings that lets a key have two rows: its rows are carried into one that cannot.
std::string NoPrimaryKey(const std::filesystem::path& file) {
    {
        RawDatabase raw(file);
        raw.Exec(
            "CREATE TABLE settings (key TEXT NOT NULL, kind TEXT NOT NULL, value);"
            "INSERT INTO settings VALUES ('level', 'int', 3), ('name', 'string', 'p')");
    }
    return SettingsTestFolder::ReadBytes(file);
}

// A valid SQLite file whose settings table is some other shape.
std::string ForeignTable(const std::filesystem::path& file) {
    {
        RawDatabase raw(file);
        raw.Exec("CREATE TABLE settings (a INTEGER, b INTEGER); INSERT INTO settings VALUES (1, 2)");
    }
    return SettingsTestFolder::ReadBytes(file);
}

// The first line of the whole integrity check, and the number of rows, through a plain connection.
std::pair<std::string, int> CheckFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::pair<std::string, int> result{"cannot query", -1};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result.first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result.second = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

class CorruptFileTest : public SettingsTestFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CorruptFileTest, KeepsEveryReadableKeyInANewStoreAndMovesTheFileAside) {
    const std::string bad = GetParam().make(file);
    WriteBytes(file, bad);
    const std::filesystem::path aside = file.string() + ".corrupt";
    WriteBytes(aside, "an older corrupt file");
    Snapshot kept;
    {
        LogCapture log;
        auto settings = StoredSettings::Open(file);
        ASSERT_TRUE(settings);
        EXPECT_FALSE(settings->readOnly());
        kept = settings->Snapshot();
        if (GetParam().partial) {
            for (const auto& entry : kept)
                EXPECT_NE(std::find(GetParam().kept.begin(), GetParam().kept.end(), entry),
                          GetParam().kept.end())
                    << entry.first;
        } else {
            EXPECT_EQ(kept, GetParam().kept) << FirstDifference(kept, GetParam().kept);
        }
        // One line says what happened and what was kept.
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
        EXPECT_TRUE(log.Contains("kept " + std::to_string(kept.size()) + " keys", LogLevel::Error))
            << log.lines().front().text;
        EXPECT_TRUE(ReadBytes(aside) == bad) << "the file moved aside is not the bad file as it was";
        // The line says what went wrong: one printable line, never SQLite's text for no error.
        const std::string& line = log.lines().front().text;
        EXPECT_EQ(line.find("not an error"), std::string::npos) << line;
        EXPECT_EQ(std::count_if(line.begin(), line.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
                  0)
            << line;

        // Writes, of a kept key and of a new one, reach a sound file with one row per key.
        if (!kept.empty()) settings->SetString(kept.front().first, "rewritten");
        settings->SetInt("fresh", 1);
        EXPECT_TRUE(settings->Flush());
        EXPECT_EQ(CheckFile(file), std::make_pair(std::string("ok"), static_cast<int>(kept.size()) + 1));
    }
    if (!kept.empty()) kept.front().second = StoredValue("rewritten");
    kept.emplace_back("fresh", StoredValue(1));
    SortByKey(kept);
    LogCapture log;
    auto reopened = StoredSettings::Open(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(reopened->Snapshot(), kept) << FirstDifference(reopened->Snapshot(), kept);
    EXPECT_TRUE(ReadBytes(aside) == bad) << "the file moved aside is not the bad file as it was";
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, CorruptFileTest,
    ::testing::Values(
        BadFile{"RandomBytes", RandomBytes, {}}, BadFile{"ShortText", ShortText, {}},
        BadFile{"DamagedStore", DamagedStore, ManyKeys(), true},
        BadFile{"BitFlippedKey", BitFlippedKey, BitFlippedKeys()},
        BadFile{"RowsOutOfKeyOrder", RowsOutOfKeyOrder, kOutOfOrderKeys},
        BadFile{
            "WriteVersion3", WriteVersion3, {{"current_level", StoredValue(2)}, {"level", StoredValue(2)}}},
        BadFile{"SchemaKindMisspelt",
                SchemaKindMisspelt,
                {{"current_level", StoredValue(2)}, {"level", StoredValue(2)}}},
        BadFile{"NoPrimaryKey", NoPrimaryKey, {{"level", StoredValue(3)}, {"name", StoredValue("p")}}},
        BadFile{"ForeignTable", ForeignTable, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs `check` in a child process that the system will not let write `file` (as nobody when we are root,
// since root writes any file); the child's failures fail this test.
void AsUserWithoutWriteAccess(const std::filesystem::path& folder, const std::function<void()>& check,
                              mode_t folderMode = 0777) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            chmod(folder.c_str(), folderMode);
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        }
        check();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed in the child (see its output above)";
}

TEST_F(StoredSettingsTest, AReadOnlyFileIsUsedReadOnlyAndNeverTakenForCorrupt) {
    // A copied or restored file: rollback-journal mode (never opened by the game) and in WAL mode.
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL mode" : "rollback-journal mode");
        std::filesystem::remove(file);
        {
            RawDatabase raw(file);
            ASSERT_EQ(
                raw.Exec(std::string(wal ? "PRAGMA journal_mode=WAL;" : "") +
                         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"
                         " WITHOUT ROWID;"
                         "INSERT INTO settings VALUES ('level', 'int', 2), ('current_level', 'int', 2)"),
                SQLITE_OK);
        }
        const std::string before = ReadBytes(file);
        chmod(file.c_str(), 0444);
        AsUserWithoutWriteAccess(folder, [&] {
            LogCapture log;
            auto settings = StoredSettings::Open(file);
            ASSERT_TRUE(settings);
            EXPECT_TRUE(settings->readOnly());
            EXPECT_EQ(settings->GetInt("level"), 2);
            EXPECT_EQ(settings->GetInt("current_level"), 2);
            EXPECT_EQ(log.ErrorCount(), 1);
            EXPECT_TRUE(log.Contains("read-only", LogLevel::Error));
            settings->SetInt("level", 3);
            EXPECT_EQ(settings->GetInt("level"), 3) << "changes still show in memory";
            EXPECT_FALSE(settings->Flush());
        });
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
        EXPECT_TRUE(ReadBytes(file) == before) << "a read-only file was changed";
        chmod(file.c_str(), 0644);
    }
}

TEST_F(StoredSettingsTest, AStoreInAFolderThatCannotBeWrittenIsReadAndKept) {
    // A log-mode store left whole (no log, no index beside it) in a folder the system will not let us
    // write, the file itself writable or not: every key is read, nothing is set aside or changed.
    {
        auto settings = OpenClean();
        settings->SetInt("level", 7);
        settings->SetInt("current_level", 6);
        settings->SetString("PREF_KEY_SPREAD_CONFIG", "{}");
        ASSERT_TRUE(settings->Flush());
    }
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    const std::string before = ReadBytes(file);
    for (const mode_t fileMode : {0666, 0444}) {
        SCOPED_TRACE(fileMode == 0666 ? "the file writable" : "the file read-only");
        chmod(file.c_str(), fileMode);
        AsUserWithoutWriteAccess(
            folder,
            [&] {
                LogCapture log;
                auto settings = StoredSettings::Open(file);
                ASSERT_TRUE(settings);
                EXPECT_TRUE(settings->readOnly());
                EXPECT_EQ(settings->GetInt("level"), 7);
                EXPECT_EQ(settings->GetInt("current_level"), 6);
                EXPECT_EQ(settings->GetString("PREF_KEY_SPREAD_CONFIG"), "{}");
                EXPECT_EQ(log.ErrorCount(), 1);
                EXPECT_TRUE(log.Contains("read-only", LogLevel::Error))
                    << (log.lines().empty() ? "" : log.lines().front().text);
                EXPECT_FALSE(log.Contains("damaged")) << "a whole store was taken for a damaged one";
                if (fileMode == 0666) {
                    EXPECT_TRUE(log.Contains("is in a read-only folder"));
                }
                settings->SetInt("level", 8);
                EXPECT_EQ(settings->GetInt("level"), 8);
                EXPECT_FALSE(settings->Flush());
            },
            0555);
        chmod(folder.c_str(), 0755);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
        EXPECT_TRUE(ReadBytes(file) == before) << "the store was changed";
    }
    chmod(file.c_str(), 0644);
}

TEST_F(StoredSettingsTest, AFolderWhereTheFileBelongsIsNamedAndLeftAlone) {
    std::filesystem::create_directory(file);
    WriteBytes(file / "keep.txt", "mine");
    LogCapture log;
    EXPECT_EQ(StoredSettings::Open(file), nullptr);
    ASSERT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.lines().front().text;
    EXPECT_NE(line.find("is a folder"), std::string::npos) << line;
    EXPECT_EQ(line.find("disk I/O error"), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(file / "keep.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
}
