#include "engine/settings/StoredSettings.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/settings/SettingsFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

StoredSettings* currentSettings = nullptr;

// Typed rows: `kind` says how to read `value`, which has no column type so SQLite keeps what it is given.
// A float stored as NULL is NaN (SQLite turns NaN into NULL).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value"
    ") WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)";
// Waits this long for a lock held by another connection before a flush or an open gives up.
constexpr int kBusyTimeoutMs = 250;

using settingsfiles::FileUri;
using settingsfiles::HasLogContent;
using settingsfiles::IsDiskFull;
using settingsfiles::IsTransient;
using settingsfiles::MoveAside;
using settingsfiles::OneLine;
using settingsfiles::Quoted;
using settingsfiles::RemoveWithLogs;
using settingsfiles::SqliteError;

std::optional<StoredKind> ParseKind(std::string_view text) {
    if (text == "int") return StoredKind::Int;
    if (text == "float") return StoredKind::Float;
    if (text == "string") return StoredKind::String;
    return std::nullopt;
}

// Reads one row's value by its kind; empty when the stored value does not fit the kind.
std::optional<StoredValue> ReadValue(sqlite3_stmt* row, StoredKind kind) {
    const int type = sqlite3_column_type(row, 2);
    switch (kind) {
        case StoredKind::Int: {
            if (type != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return StoredValue(static_cast<int>(v));
        }
        case StoredKind::Float:
            if (type == SQLITE_NULL) return StoredValue(std::numeric_limits<float>::quiet_NaN());
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
            return StoredValue(static_cast<float>(sqlite3_column_double(row, 2)));
        case StoredKind::String: {
            if (type != SQLITE_TEXT) return std::nullopt;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            return StoredValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2))));
        }
    }
    return std::nullopt;
}

// Runs a statement that gives one text (a pragma, a count) into `out`; SQLITE_OK or the error code.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out = text ? text : "";
            code = SQLITE_OK;
        }
    }
    const int finalizeCode = sqlite3_finalize(statement);
    return code == SQLITE_DONE ? finalizeCode : code;
}

}  // namespace

struct StoredSettings::OpenFailure {
    std::string reason;
    // The file is damaged, unwritable or not ours, rather than busy or short of resources.
    bool fileAtFault = false;
    // The disk has no room for the write that failed.
    bool diskFull = false;
};

void StoredSettings::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void StoredSettings::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<StoredSettings> StoredSettings::Open(const fs::path& file) {
    auto settings = std::make_unique<StoredSettings>(PrivateTag{});
    settings->file_ = file;

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("StoredSettings: cannot create the folder of " + Quoted(file) + ": " + ec.message());
        return nullptr;
    }

    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        // A folder (or a device) where the file belongs: nothing of it is touched.
        Log::Error("StoredSettings: cannot open " + Quoted(file) + ": it is " +
                   (fs::is_directory(file, ec) ? "a folder" : "not a regular file") +
                   ", not a settings file; move it away to keep progress");
        return nullptr;
    }

    std::optional<OpenFailure> failure = settings->Inspect();
    if (failure && !failure->fileAtFault) {
        Log::Error("StoredSettings: cannot open " + Quoted(file) + ": " + failure->reason);
        return nullptr;
    }
    if (failure && !failure->reason.starts_with("is "))
        failure->reason = "cannot be read (" + failure->reason + ")";
    if (!failure) {
        if (fs::exists(file, ec) && !WritableBySystem(file)) {
            // A copied or restored file the system will not let us write: used as it is, never set aside.
            settings->readOnly_ = true;
            const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
            const bool folderOnly = access(file.c_str(), W_OK) == 0;
            // Read as immutable, the file alone: a log beside it that could not be opened is not in it.
            const bool logUnread = HasLogContent(file) && !fs::exists(file.string() + "-shm", ec);
            Log::Error("StoredSettings: " + Quoted(file) +
                       (folderOnly ? " is in a read-only folder (" + Quoted(folder) + ")" : " is read-only") +
                       "; its " + std::to_string(settings->values_.size()) +
                       " keys are used and changes are not saved" +
                       (logUnread
                            ? " (its write-ahead log cannot be read here, so its last changes may be missing)"
                            : ""));
            return settings;
        }
        failure = settings->OpenForWriting();
        if (!failure) return settings;
        if (failure->diskFull) {
            // Every value is read: the game runs on them, and the first flush that finds room opens the
            // file for writing and stores the changes.
            settings->writerPending_ = true;
            Log::Error("StoredSettings: no room on the disk for " + Quoted(file) + " (" + failure->reason +
                       "); its " + std::to_string(settings->values_.size()) +
                       " keys are used and changes are kept in memory until a flush finds room");
            return settings;
        }
        if (!failure->fileAtFault) {
            Log::Error("StoredSettings: cannot open " + Quoted(file) + ": " + failure->reason);
            return nullptr;
        }
        failure->reason = "cannot take a write: " + failure->reason;
    }
    if (!settings->CarryIntoNewStore(failure->reason)) return nullptr;
    return settings;
}

bool StoredSettings::WritableBySystem(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The folder takes the journal or the write-ahead log.
    return access(file.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

bool StoredSettings::CarryIntoNewStore(const std::string& reason) {
    std::map<std::string, StoredValue, std::less<>> kept = std::move(values_);
    Close();
    const fs::path aside = fs::path(file_.string() + ".corrupt");
    const fs::path fresh = fs::path(file_.string() + ".new");
    RemoveWithLogs(fresh);

    // The new store is written whole beside the old file before anything is moved.
    std::string failure;
    {
        auto replacement = std::make_unique<StoredSettings>(PrivateTag{});
        replacement->file_ = fresh;
        if (auto opened = replacement->OpenForWriting()) {
            failure = opened->reason;
        } else {
            for (const auto& [key, value] : kept) replacement->Set(key, value);
            if (!replacement->Flush()) failure = "the new store could not be written";
            if (failure.empty()) {
                std::string ignored;
                QueryText(replacement->db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)", ignored);
            }
        }
    }
    std::error_code ec;
    if (failure.empty()) {
        // The old file stays whole under its new name (a second link first, so no moment is without it);
        // its log goes with it, so it is never replayed into the new store.
        RemoveWithLogs(aside);
        fs::create_hard_link(file_, aside, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(file_, aside, fs::copy_options::overwrite_existing, ec);
        }
        if (ec) failure = "cannot keep the old file as " + Quoted(aside) + ": " + ec.message();
    }
    if (failure.empty()) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (!MoveAside(fs::path(file_.string() + suffix), fs::path(aside.string() + suffix), false)) {
                failure = std::string("cannot move its ") + (suffix + 1) + " file aside";
                break;
            }
        }
    }
    if (failure.empty()) {
        fs::rename(fresh, file_, ec);
        if (ec) failure = "cannot put the new store in place: " + ec.message();
    }
    RemoveWithLogs(fresh);
    if (!failure.empty()) {
        // Nothing was moved: the keys that could be read are used, and nothing is saved.
        Log::Error("StoredSettings: " + Quoted(file_) + " " + reason + "; no new store could be made (" +
                   failure + "), so its " + std::to_string(kept.size()) +
                   " readable keys are used and changes are not saved");
        values_ = std::move(kept);
        readOnly_ = true;
        return true;
    }

    std::string keys;
    for (const auto& entry : kept) {
        if (keys.size() > 200) {
            keys += ", ...";
            break;
        }
        keys += (keys.empty() ? "'" : ", '") + entry.first + "'";
    }
    Log::Error("StoredSettings: " + Quoted(file_) + " " + reason + "; kept " + std::to_string(kept.size()) +
               " keys" + (kept.empty() ? "" : " (" + keys + ")") + " in a new store and moved the file to " +
               Quoted(aside));
    if (auto reopened = Inspect(); reopened) {
        Log::Error("StoredSettings: cannot read the new store " + Quoted(file_) + ": " + reopened->reason);
        return false;
    }
    if (auto reopened = OpenForWriting()) {
        Log::Error("StoredSettings: cannot open the new store " + Quoted(file_) + ": " + reopened->reason);
        return false;
    }
    return true;
}

void StoredSettings::Close() {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    erase_.reset();
    eraseAll_.reset();
    db_.reset();
    values_.clear();
}

std::optional<StoredSettings::OpenFailure> StoredSettings::Fail(int code, std::string_view what,
                                                                std::string detail) {
    // Want of room says nothing about the file itself.
    const bool diskFull = IsDiskFull(db_.get(), code, file_);
    OpenFailure failure{std::string(what) + ": " + (detail.empty() ? SqliteError(db_.get(), code) : detail),
                        !IsTransient(code) && !diskFull, diskFull};
    db_.reset();
    return failure;
}

std::optional<StoredSettings::OpenFailure> StoredSettings::Inspect() {
    Close();
    std::error_code ec;
    if (!fs::exists(file_, ec)) return std::nullopt;

    // Only reads: a file that is not ours is moved aside exactly as it was.
    // The whole check: the quick one misses rows out of key order, after which writes duplicate keys.
    std::string text;
    int code = SQLITE_OK;
    sqlite3* raw = nullptr;
    enum class Attempt { ReadOnly, Immutable, Recover };
    for (const Attempt attempt : {Attempt::ReadOnly, Attempt::Immutable, Attempt::Recover}) {
        if (attempt == Attempt::Immutable) {
            // A log-mode file in a folder we cannot write is read as a file that nothing else changes, and
            // so is one on a full disk, where its shared-memory index cannot be made: with no log beside
            // it, the file alone holds every committed value.
            // SQLite reads a log-mode file read-only only when its index can be made or the file is
            // opened as immutable; a folder we cannot write gives CANTOPEN, READONLY_DIRECTORY or
            // READONLY_CANTINIT.
            const bool fullDisk = IsDiskFull(db_.get(), code, file_) && !HasLogContent(file_);
            const bool noIndex = (code & 0xff) == SQLITE_CANTOPEN || code == SQLITE_READONLY_DIRECTORY ||
                                 code == SQLITE_READONLY_CANTINIT;
            if (!fullDisk && (!noIndex || WritableBySystem(file_))) continue;
        } else if (attempt == Attempt::Recover) {
            // A journal left by a killed writer must be rolled back (or a log recovered) before reading.
            if ((code != SQLITE_READONLY_ROLLBACK && code != SQLITE_READONLY_RECOVERY) ||
                !WritableBySystem(file_))
                break;
        }
        const int flags =
            attempt == Attempt::Recover ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        const std::string name =
            attempt == Attempt::Recover ? file_.string() : FileUri(file_, attempt == Attempt::Immutable);
        code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
        db_.reset(raw);
        if (code != SQLITE_OK) return Fail(code, "open");
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        code = QueryText(raw, "PRAGMA integrity_check(1)", text);
        if (code == SQLITE_OK) break;
    }
    if (code != SQLITE_OK) {
        // Unreadable from the start (not a database, or unreadable pages): nothing to carry over.
        auto failure = Fail(code, "integrity_check");
        values_.clear();
        return failure;
    }
    std::optional<OpenFailure> damage;
    if (text != "ok") damage = OpenFailure{"is damaged (integrity_check: " + OneLine(text) + ")", true};

    // The table as SQLite itself sees it (from its schema's text), not by the schema row's type field,
    // which a damaged file can spell otherwise while the table still holds the player's rows.
    code = QueryText(raw, "SELECT count(*) FROM pragma_table_info('settings')", text);
    if (code != SQLITE_OK) {
        auto failure = Fail(code, "schema");
        if (damage) return damage;
        return failure;
    }
    if (text != "0") {
        // One row per key is the table's own rule: its key must be its whole primary key.
        std::string keyIsPrimary;
        code = QueryText(raw,
                         "SELECT (SELECT pk FROM pragma_table_info('settings') WHERE name = 'key') = 1 AND"
                         " (SELECT count(*) FROM pragma_table_info('settings') WHERE pk > 0) = 1 AND"
                         " (SELECT count(*) FROM pragma_table_info('settings')"
                         "  WHERE name IN ('kind', 'value')) = 2",
                         keyIsPrimary);
        if (code == SQLITE_OK && keyIsPrimary != "1" && !damage)
            damage = OpenFailure{"is not a settings store of ours (its table has another shape)", true};
        if (auto failure = Load()) {
            if (!damage)
                damage =
                    OpenFailure{"is damaged (read: " + failure->second + ")", !IsTransient(failure->first)};
        }
    }
    // A schema row of a kind SQLite does not know passes integrity_check, but it is damage all the same.
    std::string unknownKinds;
    if (!damage &&
        QueryText(
            raw, "SELECT count(*) FROM sqlite_master WHERE type NOT IN ('table', 'index', 'view', 'trigger')",
            unknownKinds) == SQLITE_OK &&
        unknownKinds != "0")
        damage = OpenFailure{"is damaged (its schema has a row of no known kind)", true};
    if (damage) db_.reset();
    return damage;
}

std::optional<StoredSettings::OpenFailure> StoredSettings::OpenForWriting() {
    std::map<std::string, StoredValue, std::less<>> loaded = std::move(values_);
    Close();
    values_ = std::move(loaded);
    sqlite3* raw = nullptr;
    const int openCode =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (openCode != SQLITE_OK) return Fail(openCode, "open");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (sqlite3_db_readonly(raw, "main") == 1) return Fail(SQLITE_READONLY, "open", "opened read-only");

    std::string text;
    int code = QueryText(raw, "PRAGMA journal_mode=WAL", text);
    if (code != SQLITE_OK) return Fail(code, "journal_mode");
    if (text != "wal") return Fail(SQLITE_READONLY, "journal_mode", "is '" + text + "', not 'wal'");
    code = sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return Fail(code, "synchronous");
    code = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return Fail(code, "create table");

    auto prepare = [raw](const char* sql, Statement& out) {
        sqlite3_stmt* statement = nullptr;
        const int result = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        out.reset(statement);
        return result;
    };
    const std::pair<const char*, Statement*> statements[] = {
        {"BEGIN IMMEDIATE", &begin_},
        {"COMMIT", &commit_},
        {"ROLLBACK", &rollback_},
        {kUpsert, &upsert_},
        {"DELETE FROM settings WHERE key = ?1", &erase_},
        {"DELETE FROM settings", &eraseAll_},
    };
    for (const auto& [sql, statement] : statements) {
        code = prepare(sql, *statement);
        if (code != SQLITE_OK) {
            auto failure = Fail(code, std::string("prepare ") + sql);
            begin_.reset(), commit_.reset(), rollback_.reset(), upsert_.reset(), erase_.reset(),
                eraseAll_.reset();
            return failure;
        }
    }
    // A write the file cannot take (a header of a newer format, say) shows here, not at the first flush.
    const bool writes = sqlite3_step(begin_.get()) == SQLITE_DONE;
    code = sqlite3_errcode(raw);
    sqlite3_reset(begin_.get());
    if (writes) {
        // Rewrites the header's own value inside the transaction, then takes it back.
        std::string version;
        code = QueryText(raw, "PRAGMA user_version", version);
        if (code == SQLITE_OK)
            code = sqlite3_exec(
                raw, ("PRAGMA user_version = " + std::to_string(std::atoll(version.c_str()))).c_str(),
                nullptr, nullptr, nullptr);
        // Undoes the probe; the probe's own result is what tells whether the file takes writes.
        static_cast<void>(RunStatement(rollback_.get()));
    }
    // Another connection holding the write lock says nothing about the file: its writes wait for the lock.
    const bool locked = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    if ((!writes || code != SQLITE_OK) && !locked) {
        const std::string error = SqliteError(raw, code);
        begin_.reset(), commit_.reset(), rollback_.reset(), upsert_.reset(), erase_.reset(),
            eraseAll_.reset();
        return Fail(code, "write test", error);
    }
    return std::nullopt;
}

std::optional<std::pair<int, std::string>> StoredSettings::Load() {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_.get(), "SELECT key, kind, value FROM settings", -1, &raw, nullptr);
    Statement select(raw);
    if (code != SQLITE_OK) return std::pair{code, SqliteError(db_.get(), code)};
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        const std::string key(keyText ? keyText : "",
                              static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        const std::optional<StoredKind> kind = ParseKind(kindText ? kindText : "");
        std::optional<StoredValue> value = kind ? ReadValue(select.get(), *kind) : std::nullopt;
        if (!value) {
            Log::Error("StoredSettings: skipped key '" + key + "' of " + Quoted(file_) +
                       ": its value does not match kind '" + (kindText ? kindText : "") + "'");
            continue;
        }
        values_.emplace(key, std::move(*value));
    }
    if (code != SQLITE_DONE) return std::pair{code, SqliteError(db_.get(), code)};
    return std::nullopt;
}

StoredSettings::~StoredSettings() {
    if (currentSettings == this) currentSettings = nullptr;
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    const int* value = it != values_.end() ? it->second.AsInt() : nullptr;
    return value ? *value : defaultValue;
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    const float* value = it != values_.end() ? it->second.AsFloat() : nullptr;
    return value ? *value : defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    const std::string* value = it != values_.end() ? it->second.AsString() : nullptr;
    return value ? *value : std::string(defaultValue);
}

std::optional<StoredValue> StoredSettings::Get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void StoredSettings::SetInt(std::string_view key, int value) {
    Set(key, StoredValue(value));
}
void StoredSettings::SetFloat(std::string_view key, float value) {
    Set(key, StoredValue(value));
}
void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Set(key, StoredValue(value));
}

void StoredSettings::Set(std::string_view key, StoredValue value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        MarkChanged(key);
    } else if (!it->second.SameAs(value)) {
        it->second = value;
        MarkChanged(key);
    }
    Notify(key, value);
}

bool StoredSettings::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void StoredSettings::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        MarkChanged(key);
    }
    Notify(key, std::nullopt);
}

void StoredSettings::DeleteAll() {
    std::map<std::string, StoredValue, std::less<>> removed;
    removed.swap(values_);
    dirtyKeys_.clear();
    clearAll_ = true;
    for (const auto& entry : removed) Notify(entry.first, std::nullopt);
}

void StoredSettings::MarkChanged(std::string_view key) {
    if (dirtyKeys_.find(key) == dirtyKeys_.end()) dirtyKeys_.emplace(key);
}

void StoredSettings::Notify(std::string_view key, const std::optional<StoredValue>& value) {
    if (observer_) observer_(key, value);
}

std::optional<std::string> StoredSettings::RunStatement(sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    while (code == SQLITE_ROW) code = sqlite3_step(statement);
    std::optional<std::string> error;
    if (code != SQLITE_DONE) error = SqliteError(db_.get(), code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
}

bool StoredSettings::FailFlush(std::string_view step, std::string_view error) {
    Log::Error("StoredSettings: flush of " + Quoted(file_) + " failed at " + std::string(step) + ": " +
               std::string(error) + "; the changes stay pending");
    // The failure is reported above; a rollback that fails too leaves the changes pending all the same.
    if (!sqlite3_get_autocommit(db_.get())) static_cast<void>(RunStatement(rollback_.get()));
    return false;
}

bool StoredSettings::Flush() {
    if (!dirty()) return true;
    if (readOnly_) {
        if (!readOnlyReported_)
            Log::Error("StoredSettings: " + Quoted(file_) +
                       " is read-only; the changes are kept in memory only");
        readOnlyReported_ = true;
        return false;
    }
    if (writerPending_) {
        if (auto failure = OpenForWriting()) {
            Log::Error("StoredSettings: flush of " + Quoted(file_) + " failed at open: " + failure->reason +
                       "; the changes stay pending");
            return false;
        }
        writerPending_ = false;
    }

    if (auto error = RunStatement(begin_.get())) return FailFlush("begin", *error);
    if (clearAll_) {
        if (auto error = RunStatement(eraseAll_.get())) return FailFlush("delete all", *error);
    }
    for (const std::string& key : dirtyKeys_) {
        const auto it = values_.find(key);
        sqlite3_stmt* statement = it == values_.end() ? erase_.get() : upsert_.get();
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const StoredValue& value = it->second;
            const std::string_view kind = KindName(value.kind());
            sqlite3_bind_text(statement, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
            if (const int* i = value.AsInt()) {
                sqlite3_bind_int(statement, 3, *i);
            } else if (const float* f = value.AsFloat()) {
                if (std::isnan(*f)) {
                    sqlite3_bind_null(statement, 3);
                } else {
                    sqlite3_bind_double(statement, 3, static_cast<double>(*f));
                }
            } else {
                const std::string& text = *value.AsString();
                sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (auto error = RunStatement(statement)) return FailFlush("key '" + key + "'", *error);
    }
    if (auto error = RunStatement(commit_.get())) return FailFlush("commit", *error);

    dirtyKeys_.clear();
    clearAll_ = false;
    return true;
}

std::vector<std::pair<std::string, StoredValue>> StoredSettings::Snapshot() const {
    return {values_.begin(), values_.end()};
}

StoredSettings* StoredSettings::Current() {
    return currentSettings;
}
void StoredSettings::SetCurrent(StoredSettings* settings) {
    currentSettings = settings;
}

}  // namespace engine
