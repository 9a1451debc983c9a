// The game's persistent store of ints, floats and texts by key: in memory at once, written to SQLite on
// Flush.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/settings/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoredSettings {
    // Lets only Open construct a store while keeping std::make_unique usable.
    struct PrivateTag {
        explicit PrivateTag() = default;
    };

public:
    // Sees every Set and DeleteKey (and each key DeleteAll removes); the value is empty for a delete.
    using WriteObserver = std::function<void(std::string_view key, const std::optional<StoredValue>& value)>;

    // Opens or creates the file (and its parent folders), checks it whole and loads every value. A file
    // the system will not let us write is used read-only. A damaged file, one that is not ours, or one that
    // opens but cannot take a write has every readable key carried into a new store first, and is then
    // moved aside to "<file>.corrupt"; one log line says what was kept. A whole file on a disk with no room
    // left is read and used; it is opened for writing at the first flush that finds room. Null, with an
    // error logged, only when no store can be opened at that path at all (or it is locked by another
    // process).
    [[nodiscard]] static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& file);

    // Made by Open only.
    explicit StoredSettings(PrivateTag) {}
    // Does not flush: changes since the last Flush are dropped, as in a killed app.
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // A key stored with another kind, or not stored, gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    std::optional<StoredValue> Get(std::string_view key) const;

    // Visible at once; written on the next Flush. Setting a key to its current kind and value changes
    // nothing.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Set(std::string_view key, StoredValue value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last flush in one transaction. On failure logs an error naming the file,
    // rolls back and keeps the changes pending so a later flush retries. Nothing pending: no write, true.
    bool Flush();
    bool dirty() const { return clearAll_ || !dirtyKeys_.empty(); }
    // The file cannot be written: values change in memory only and Flush fails.
    bool readOnly() const { return readOnly_; }

    // Every value, ordered by key.
    std::vector<std::pair<std::string, StoredValue>> Snapshot() const;
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }
    const std::filesystem::path& file() const { return file_; }

    // The process-wide store game code calls through; set by the app at start-up, null until then.
    static StoredSettings* Current();
    static void SetCurrent(StoredSettings* settings);

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    struct OpenFailure;

    // Reads the file through a read-only connection: the whole integrity check, the table's shape, every
    // row it can read. On failure says why and whether the file itself is at fault (the rows read stay).
    [[nodiscard]] std::optional<OpenFailure> Inspect();
    // Opens the file for writing, sets it up and proves that it takes a write; keeps the loaded values and
    // the pending changes.
    [[nodiscard]] std::optional<OpenFailure> OpenForWriting();
    // Writes the loaded values into a new store beside the file, keeps the file as "<file>.corrupt" and
    // puts the new store in its place. False only when the new store cannot then be opened.
    [[nodiscard]] bool CarryIntoNewStore(const std::string& reason);
    // The failure of a step, closing the connection.
    [[nodiscard]] std::optional<OpenFailure> Fail(int code, std::string_view what, std::string detail = {});
    static bool WritableBySystem(const std::filesystem::path& file);
    // Reads every row into memory, skipping (and logging) rows whose value does not fit their kind;
    // on failure the error code and text.
    [[nodiscard]] std::optional<std::pair<int, std::string>> Load();
    void Close();
    // Steps a statement to its end and resets it; the error text when it fails.
    [[nodiscard]] std::optional<std::string> RunStatement(sqlite3_stmt* statement);
    [[nodiscard]] bool FailFlush(std::string_view step, std::string_view error);
    void MarkChanged(std::string_view key);
    void Notify(std::string_view key, const std::optional<StoredValue>& value);

    std::filesystem::path file_;
    Database db_;
    Statement begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
    std::map<std::string, StoredValue, std::less<>> values_;
    // Keys changed since the last flush (set or deleted), and whether DeleteAll ran since then.
    std::set<std::string, std::less<>> dirtyKeys_;
    bool clearAll_ = false;
    bool readOnly_ = false;
    bool readOnlyReported_ = false;
    // The disk was full at open: the file is read but not yet open for writing.
    bool writerPending_ = false;
    WriteObserver observer_;
};

}  // namespace engine
