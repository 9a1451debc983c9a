// The settings file on the disk as SQLite and the file system report it: error texts, what a failure says
// about the file, and the moves and removals of a store with its log files.
#include "engine/settings/SettingsFiles.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::settingsfiles {
namespace {

namespace fs = std::filesystem;

// The file system of `file` has no free block, or no free entry for a new file, left for us.
bool NoRoomBeside(const fs::path& file) {
    struct statvfs room {};
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (statvfs(folder.c_str(), &room) != 0) return false;
    // Some file systems count no file entries at all (none in total): they never run out of them.
    return room.f_bavail == 0 || (room.f_files != 0 && room.f_favail == 0);
}

}  // namespace

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string SqliteError(sqlite3* db, int code) {
    // The connection's message belongs to its last failed call, which a reset may have cleared since: the
    // code's own text then says what went wrong.
    const bool ownMessage = db && sqlite3_extended_errcode(db) == code && code != SQLITE_OK;
    std::string text = ownMessage ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    text += " (code " + std::to_string(code);
    // The system's own word on a failed file operation ("No space left on device").
    const int primary = code & 0xff;
    if (ownMessage && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) &&
        sqlite3_system_errno(db) != 0)
        text += ": " + std::string(std::strerror(sqlite3_system_errno(db)));
    return text + ")";
}

// SQLite's integrity report on one log line: its lines joined by "; ", control bytes shown as \xNN.
std::string OneLine(std::string_view report) {
    std::string out;
    size_t start = 0;
    while (start <= report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string_view::npos) end = report.size();
        std::string_view line = report.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!line.empty()) out += (out.empty() ? "" : "; ") + Printable(line);
        start = end + 1;
    }
    return out;
}

// Errors that say nothing about the file itself: waiting, memory, a full disk, a failing device.
bool IsTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// A failure for want of room on the disk (or in the user's quota): a write, the growth of the shared-memory
// index, or a log or index file that could not be made.
bool IsDiskFull(sqlite3* db, int code, const fs::path& file) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL) return true;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return false;
    const int error = db ? sqlite3_system_errno(db) : 0;
    return error == ENOSPC || error == EDQUOT || NoRoomBeside(file);
}

// A write-ahead log or rollback journal beside the file that holds anything: the file alone is not the store.
bool HasLogContent(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-journal"}) {
        const fs::path log = fs::path(file.string() + suffix);
        if (fs::exists(log, ec) && fs::file_size(log, ec) != 0) return true;
        if (ec) return true;
    }
    return false;
}

// Moves a file aside, replacing an older one there; a missing optional source removes the stale target.
bool MoveAside(const fs::path& from, const fs::path& to, bool required) {
    std::error_code ec;
    if (!fs::exists(from, ec)) {
        if (required) return false;
        fs::remove(to, ec);
        return true;
    }
    fs::rename(from, to, ec);
    if (ec)
        Log::Error("StoredSettings: cannot move " + Quoted(from) + " to " + Quoted(to) + ": " + ec.message());
    return !ec;
}

// A file: address for SQLite, read-only, optionally promising that nothing else changes the file.
std::string FileUri(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// Removes a file with its write-ahead log and shared-memory index, if there.
void RemoveWithLogs(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(file.string() + suffix), ec);
}

}  // namespace engine::settingsfiles
