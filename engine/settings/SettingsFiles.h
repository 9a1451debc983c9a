// The settings file on the disk as SQLite and the file system report it, for StoredSettings alone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::settingsfiles {

// A path in quotes, for log lines.
std::string Quoted(const std::filesystem::path& path);
// What failed, in SQLite's words: the connection's message when it belongs to `code`, else the code's own.
std::string SqliteError(sqlite3* db, int code);
// SQLite's integrity report on one log line: its lines joined by "; ", control bytes shown as \xNN.
std::string OneLine(std::string_view report);
// Errors that say nothing about the file itself: waiting, memory, a full disk, a failing device.
bool IsTransient(int code);
// A failure for want of room on the disk (or in the user's quota).
bool IsDiskFull(sqlite3* db, int code, const std::filesystem::path& file);
// A write-ahead log or rollback journal beside the file that holds anything: the file alone is not the store.
bool HasLogContent(const std::filesystem::path& file);
// Moves a file aside, replacing an older one there; a missing optional source removes the stale target.
bool MoveAside(const std::filesystem::path& from, const std::filesystem::path& to, bool required);
// A file: address for SQLite, read-only, optionally promising that nothing else changes the file.
std::string FileUri(const std::filesystem::path& file, bool immutable);
// Removes a file with its write-ahead log and shared-memory index, if there.
void RemoveWithLogs(const std::filesystem::path& file);

}  // namespace engine::settingsfiles
