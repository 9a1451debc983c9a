/*
 * Writes each log line to stderr while echo is on, then hands it to the registered sinks in the
 * order they were added. One LogState holds the sinks, the next id and the echo flag. LogCapture
 * is a sink that stores lines from its construction to its destruction, and Printable makes text
 * fit for a log line.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool echo = true;
};

// Made on first use, so logging also works while other files' globals are being constructed.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.echo) {
        // A string_view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                     static_cast<int>(text.size()), text.data());
    }
    // A sink may remove itself or add another while it runs: walk by index over a stable count.
    const size_t count = state.sinks.size();
    for (size_t i = 0; i < count && i < state.sinks.size(); ++i) state.sinks[i].sink(level, text);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    // Ids are not reused, so removing a sink twice can't hit a later one.
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::RemoveAllSinks() {
    State().sinks.clear();
}

void Log::SetEchoToStderr(bool echo) {
    State().echo = echo;
}

LogCapture::LogCapture(bool silence) {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
    // Only the capture that turned echo off turns it on again, so a nested one ending first leaves
    // it off.
    if (silence && State().echo) {
        silenced_ = true;
        Log::SetEchoToStderr(false);
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    if (silenced_) Log::SetEchoToStderr(true);
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const Line& line : lines_)
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const Line& line : lines_)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::ErrorCount() const {
    int n = 0;
    for (const Line& line : lines_) n += line.level == LogLevel::Error;
    return n;
}

std::string Printable(std::string_view text) {
    constexpr size_t kMax = 200;
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text.substr(0, kMax)) {
        // As a signed char, bytes from 0x80 up would be negative and pass for control characters.
        // They are kept as they are, while a newline becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    if (text.size() > kMax) out += "...";
    return out;
}

}  // namespace engine
