/*
 * Parses outside JSON text, turning parse exceptions into error texts, and formats values for such
 * texts. Both public parsers share one template, which scans the nesting depth first and then runs
 * the library's parser. ReadJsonFloats builds on ReadJson but replaces its error with one that
 * describes the whole array.
 */
#include "engine/json/JsonCheck.h"

#include <cstring>
#include <exception>

namespace engine {
namespace {

template <class J>
std::optional<J> Parse(std::string_view text, std::string& error, int maxDepth) {
    // Runs first so that a text nested too deep is refused before a tree is built for it.
    if (!JsonDepthWithin(text, maxDepth)) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return J::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep the position and reason.
        std::string_view what = e.what();
        if (what.starts_with('[')) {
            const size_t close = what.find("] ");
            if (close != std::string_view::npos) what.remove_prefix(close + 2);
        }
        error = "malformed JSON: " + std::string(what);
    } catch (const std::exception& e) {
        error = std::string("cannot parse JSON: ") + e.what();
    }
    return std::nullopt;
}

template <class J>
std::string ShowValue(const J& value) {
    constexpr size_t kShown = 60;
    // The replace handler keeps dump from throwing on a string that is not valid UTF-8, which
    // would otherwise escape while an error is being worded.
    std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A value of 100 bytes becomes its first 57 plus the dots, 60 in all.
    if (shown.size() > kShown) shown = shown.substr(0, kShown - 3) + "...";
    return shown;
}

}  // namespace

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    // Outside texts only brackets count. A text is skipped to its closing quote with memchr: a quote ends it
    // unless an odd run of backslashes escapes it. Texts are most of a scene file.
    int depth = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                if (!quote) return true;  // unterminated: the parser says so
                const char* run = quote;
                while (run > p && run[-1] == '\\') --run;
                p = quote + 1;
                // One backslash before the quote is an odd run, so the quote is escaped and the
                // search goes on; two are an escaped backslash, an even run, so the text ends
                // here.
                if ((quote - run) % 2 == 0) break;
            }
        } else if (c == '[' || c == '{') {
            // With maxDepth 1, [1] passes and [[1]] is refused at its second bracket.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth) {
    return Parse<nlohmann::json>(text, error, maxDepth);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string& error,
                                                       int maxDepth) {
    return Parse<nlohmann::ordered_json>(text, error, maxDepth);
}

namespace json_check {
std::string Show(const nlohmann::json& value) {
    return ShowValue(value);
}
std::string Show(const nlohmann::ordered_json& value) {
    return ShowValue(value);
}
}  // namespace json_check

std::optional<std::string> ReadJsonFloats(const nlohmann::json& value, float* out, int count,
                                          std::string_view what) {
    if (!value.is_array() || value.size() != static_cast<size_t>(count))
        return json_check::Mismatch(what, value);
    for (int i = 0; i < count; ++i) {
        // Elements before the bad one are already in out by now; the error shows the whole array,
        // not the element.
        if (ReadJson(value[i], out[i])) return json_check::Mismatch(what, value);
    }
    return std::nullopt;
}

}  // namespace engine
