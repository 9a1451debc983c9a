// The engine's log: information and error lines, to stderr by default, capturable by tests and scenarios.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Adds a sink that sees every line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Drops every sink, as at start; whether lines go to stderr stays as set.
    static void RemoveAllSinks();
    // Whether lines also go to stderr (on by default).
    static void SetEchoToStderr(bool echo);
};

// Text safe to put in a log line (names and addresses that come from outside): control bytes shown as
// \xNN, text over 200 characters cut.
std::string Printable(std::string_view text);

// Collects every log line while it lives; for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // True when some line of the level contains the text.
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int ErrorCount() const;

private:
    std::vector<Line> lines_;
    int sinkId_ = 0;
    bool silenced_ = false;
};

}  // namespace engine
