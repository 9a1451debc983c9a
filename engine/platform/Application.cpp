/*
 * Answers what the game asks of its host: where to keep data and cache files, which language the
 * device uses, how to open a web address and whether to quit. Overrides, the installed opener, the
 * quit flag and the running xdg-open children share one static state, which has no lock. Paths and
 * language are worked out afresh on each call, an override first and then the environment, so a
 * changed setting shows at once. An address is checked first, then goes to the installed opener
 * or, failing that, to the system's.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

// POSIX leaves this declaration to the program; it hands the child our own environment in
// posix_spawnp().
extern char** environ;

namespace engine {
namespace {

// An empty path, an unset language or an empty opener means there is no override and the default
// applies.
struct ApplicationState {
    std::string dataPathOverride;
    std::string cachePathOverride;
    std::optional<SystemLanguage> languageOverride;
    Application::UrlOpener urlOpener;
    bool quitRequested = false;
    std::vector<pid_t> openerChildren;  // xdg-open runs not yet reaped
};

// Built on first use, so it is ready even for a call made while other statics are being
// initialised.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

struct LanguageName {
    SystemLanguage language;
    std::string_view name;
};

// Read in both directions, by ToString() and SystemLanguageFromName(), so a new language needs one
// row here for both.
constexpr std::array kLanguageNames = {
    LanguageName{SystemLanguage::Unknown, "Unknown"},
    LanguageName{SystemLanguage::English, "English"},
    LanguageName{SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    LanguageName{SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    LanguageName{SystemLanguage::Chinese, "Chinese"},
    LanguageName{SystemLanguage::Japanese, "Japanese"},
    LanguageName{SystemLanguage::Korean, "Korean"},
    LanguageName{SystemLanguage::French, "French"},
    LanguageName{SystemLanguage::German, "German"},
    LanguageName{SystemLanguage::Spanish, "Spanish"},
    LanguageName{SystemLanguage::Portuguese, "Portuguese"},
    LanguageName{SystemLanguage::Russian, "Russian"},
    LanguageName{SystemLanguage::Italian, "Italian"},
    LanguageName{SystemLanguage::Dutch, "Dutch"},
    LanguageName{SystemLanguage::Polish, "Polish"},
    LanguageName{SystemLanguage::Turkish, "Turkish"},
    LanguageName{SystemLanguage::Swedish, "Swedish"},
    LanguageName{SystemLanguage::Ukrainian, "Ukrainian"},
    LanguageName{SystemLanguage::Arabic, "Arabic"},
    LanguageName{SystemLanguage::Thai, "Thai"},
    LanguageName{SystemLanguage::Vietnamese, "Vietnamese"},
    LanguageName{SystemLanguage::Indonesian, "Indonesian"},
};

struct LanguageCode {
    std::string_view code;  // ISO 639-1, lower case
    SystemLanguage language;
};

// Chinese has no row because LanguageFromLocale() settles it earlier by script and region. A
// language may have several codes, as Indonesian does.
constexpr std::array kLanguageCodes = {
    LanguageCode{"en", SystemLanguage::English},    LanguageCode{"ja", SystemLanguage::Japanese},
    LanguageCode{"ko", SystemLanguage::Korean},     LanguageCode{"fr", SystemLanguage::French},
    LanguageCode{"de", SystemLanguage::German},     LanguageCode{"es", SystemLanguage::Spanish},
    LanguageCode{"pt", SystemLanguage::Portuguese}, LanguageCode{"ru", SystemLanguage::Russian},
    LanguageCode{"it", SystemLanguage::Italian},    LanguageCode{"nl", SystemLanguage::Dutch},
    LanguageCode{"pl", SystemLanguage::Polish},     LanguageCode{"tr", SystemLanguage::Turkish},
    LanguageCode{"sv", SystemLanguage::Swedish},    LanguageCode{"uk", SystemLanguage::Ukrainian},
    LanguageCode{"ar", SystemLanguage::Arabic},     LanguageCode{"th", SystemLanguage::Thai},
    LanguageCode{"vi", SystemLanguage::Vietnamese}, LanguageCode{"id", SystemLanguage::Indonesian},
    LanguageCode{"in", SystemLanguage::Indonesian},  // the old code older Android versions still report
};

// Changes ASCII letters only and ignores the C locale, so scheme and language comparisons do not
// vary with the user's settings. Bytes of UTF-8 text pass through unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Unset and empty variables look the same to callers. The view points into the environment itself,
// so it must not be kept across a change to that variable.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// These locales, "C.UTF-8" among them, name no language, so DeviceLanguage() looks further when it
// meets one.
bool IsCLocale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("C@");
}

std::string HomeFolder() {
    const std::string_view home = Env("HOME");
    if (!home.empty()) return std::string(home);
    // The entry lives in storage that the C library owns and may reuse, so the folder is returned
    // as a copy. A missing entry or an empty folder falls through to the empty result.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0])
        return entry->pw_dir;
    return {};
}

// "/data//" becomes "/data", while "/" stays as it is because the last character is never removed.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Why an address may not be opened; empty when it may.
std::string RefusalReason(std::string_view url) {
    // The scheme ends at the first colon. It is compared in lower case, so "HTTPS" is accepted as
    // well.
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "no scheme";
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "only http, https and market addresses are opened";
    const std::string_view rest = url.substr(colon + 1);
    // The size test must come before rest[2], which would otherwise read past the end for a bare
    // "//". A slash, question mark or hash right after the two slashes means the host is empty.
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' || rest[2] == '#')
        return "no host";
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would read as -61, fall below
    // 0x20 and be refused. The limit 0x20 includes the space.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "contains white space or control characters";
    return {};
}

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// A desktop has no store app: store addresses go to the store's web pages instead.
std::string DesktopAddress(std::string_view url) {
    constexpr std::string_view kMarket = "market://";
    // The prefix is compared in lower case because RefusalReason() lets any letter case through;
    // the remainder keeps its own case, which ids may depend on.
    if (url.size() < kMarket.size() || Lower(url.substr(0, kMarket.size())) != kMarket)
        return std::string(url);
    const std::string_view rest = url.substr(kMarket.size());
    // A remainder of "search?q=a" goes directly under the store folder, while "details?id=a" goes
    // under its apps folder.
    if (rest.starts_with("search")) return "https://play.google.com/store/" + std::string(rest);
    return "https://play.google.com/store/apps/" + std::string(rest);
}

// Collects xdg-open runs that have finished, so none stays a zombie.
void ReapOpenerChildren() {
    // With WNOHANG, waitpid() returns at once: 0 means still running, so the entry stays. A
    // finished child is removed, and so is one that gives -1, since waiting for it again would not
    // help; its status is not read.
    std::erase_if(State().openerChildren, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == 0) return false;
        if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            Log::Error("Application::OpenURL: xdg-open exited with status " +
                       std::to_string(WEXITSTATUS(status)));
        return true;
    });
}

bool OpenWithSystem(std::string_view url) {
    // Earlier runs are collected when the next address is opened, so the game never waits for
    // xdg-open.
    ReapOpenerChildren();
    std::string program = "xdg-open";
    std::string target = DesktopAddress(url);
    // The argument array needs writable char pointers, hence the two local strings, which must
    // outlive the spawn call. The null pointer ends the list.
    char* argv[] = {program.data(), target.data(), nullptr};

    // No shell: the address is one argument. Quiet stdin and stdout so a headless trace stays clean.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals, defaultSignals;
    // A child inherits the blocked signals, and signals ignored by the parent stay ignored after
    // exec. The child therefore starts with nothing blocked and with SIGPIPE back at its default
    // action.
    sigemptyset(&noSignals);
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    posix_spawnattr_setpgroup(&attributes, 0);  // Ctrl+C on the game leaves the browser alone
    // Each attribute set above takes effect only if its flag is given here.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno,
    // which is why strerror() gets the result.
    const int result = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        Log::Error("Application::OpenURL: cannot run xdg-open for \"" + Printable(target) +
                   "\": " + std::strerror(result));
        return false;
    }
    // Kept so that a later call can reap it. Returning true says only that xdg-open was started; a
    // failing exit status is logged when it is reaped.
    State().openerChildren.push_back(pid);
    Log::Info("Application::OpenURL: opening " + Printable(target));
    return true;
}
#else
// On a phone and in a page the platform bridge installs the opener (SetUrlOpener).
bool OpenWithSystem(std::string_view url) {
    Log::Error("Application::OpenURL: no URL opener installed for \"" + Printable(url) + "\"");
    return false;
}
#endif

}  // namespace

std::string_view ToString(SystemLanguage language) {
    for (const LanguageName& entry : kLanguageNames)
        if (entry.language == language) return entry.name;
    return "Unknown";
}

// The match is exact and case-sensitive. A name not in the table gives nullopt, which keeps it
// apart from the valid name "Unknown".
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (const LanguageName& entry : kLanguageNames)
        if (entry.name == name) return entry.language;
    return std::nullopt;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Drop the character set and modifier ("zh_TW.UTF-8", "de_DE@euro"), then split the subtags.
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> tags;
    size_t start = 0;
    // "zh-Hant-HK" yields "zh", "hant" and "hk". Since the test is <=, an empty locale still
    // yields one empty tag, which tags.front() below relies on.
    while (start <= locale.size()) {
        const size_t end = std::min(locale.find_first_of("_-", start), locale.size());
        tags.push_back(Lower(locale.substr(start, end - start)));
        start = end + 1;
    }
    const std::string& language = tags.front();
    // Scripts are searched through all tags before any region, so "zh_Hans_HK" is Simplified
    // although its region alone would give Traditional. A plain "zh" stays Chinese.
    if (language == "zh") {
        // A script subtag says it outright; otherwise the region decides.
        for (size_t i = 1; i < tags.size(); ++i) {
            if (tags[i] == "hans") return SystemLanguage::ChineseSimplified;
            if (tags[i] == "hant") return SystemLanguage::ChineseTraditional;
        }
        for (size_t i = 1; i < tags.size(); ++i) {
            if (tags[i] == "cn" || tags[i] == "sg") return SystemLanguage::ChineseSimplified;
            if (tags[i] == "tw" || tags[i] == "hk" || tags[i] == "mo")
                return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::Chinese;
    }
    // Only the first subtag counts here: "pt_BR" and "pt_PT" both give Portuguese.
    for (const LanguageCode& entry : kLanguageCodes)
        if (entry.code == language) return entry.language;
    return SystemLanguage::Unknown;
}

// Tries the override, XDG_DATA_HOME, the home folder and last the temporary folder. The folder is
// created on each call if missing; if that fails, the error is logged and the path is returned all
// the same.
std::string Application::PersistentDataPath() {
    std::string path = State().dataPathOverride;
    if (path.empty()) {
        // XDG says a relative XDG_DATA_HOME is to be ignored.
        const std::string_view xdg = Env("XDG_DATA_HOME");
        if (xdg.starts_with('/')) {
            path = WithoutTrailingSlashes(std::string(xdg)) + "/chainshot";
        } else if (const std::string home = HomeFolder(); !home.empty()) {
            path = WithoutTrailingSlashes(home) + "/.local/share/chainshot";
        } else {
            // The error_code overloads report failure through ec instead of throwing, so a missing
            // temporary folder does not end the program here.
            std::error_code ec;
            path = (std::filesystem::temp_directory_path(ec) / "chainshot").string();
            Log::Error("Application::PersistentDataPath: no home folder; using " + path);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Application::PersistentDataPath: cannot create " + path + ": " + ec.message());
    return path;
}

std::string Application::CachePath() {
    std::string path = State().cachePathOverride;
    // An overridden data folder takes the cache with it: "/tmp/run" gives "/tmp/run/cache". A path
    // from SetCachePath() still comes first.
    if (path.empty() && !State().dataPathOverride.empty()) path = State().dataPathOverride + "/cache";
    if (path.empty()) {
        // XDG says a relative XDG_CACHE_HOME is to be ignored.
        const std::string_view xdg = Env("XDG_CACHE_HOME");
        if (xdg.starts_with('/')) {
            path = WithoutTrailingSlashes(std::string(xdg)) + "/chainshot";
        } else if (const std::string home = HomeFolder(); !home.empty()) {
            path = WithoutTrailingSlashes(home) + "/.cache/chainshot";
        } else {
            std::error_code ec;
            path = (std::filesystem::temp_directory_path(ec) / "chainshot-cache").string();
            Log::Error("Application::CachePath: no home folder; using " + path);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Application::CachePath: cannot create " + path + ": " + ec.message());
    return path;
}

// An empty path removes the override. No folder is made here; CachePath() does that when it is
// next called.
void Application::SetCachePath(std::string_view path) {
    if (path.empty()) {
        State().cachePathOverride.clear();
        return;
    }
    std::error_code ec;
    // A relative path is fixed against the current folder now, so a later change of working
    // directory does not move the cache.
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // Normalising works on the text alone: "/a/./b/../c/" becomes "/a/c/", then loses its last
    // slash. If no absolute path could be formed, the path is kept as given.
    State().cachePathOverride =
        WithoutTrailingSlashes(ec ? std::string(path) : absolute.lexically_normal().string());
}

// Also moves the default cache folder, as CachePath() places it under this override unless it has
// one of its own.
void Application::SetPersistentDataPath(std::string_view path) {
    if (path.empty()) {
        State().dataPathOverride.clear();
        return;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    State().dataPathOverride =
        WithoutTrailingSlashes(ec ? std::string(path) : absolute.lexically_normal().string());
}

SystemLanguage Application::DeviceLanguage() {
    if (State().languageOverride) return *State().languageOverride;
    std::string_view locale;
    // The first variable that is not empty decides alone. With LC_ALL=C and LANG=de_DE, LANG is
    // not consulted and the search goes on to LANGUAGE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Env(name);
        if (!locale.empty()) break;
    }
    if (!locale.empty() && !IsCLocale(locale)) return LanguageFromLocale(locale);
    // GNU's LANGUAGE list ("pt_BR:pt:en"): its first entry.
    const std::string_view list = Env("LANGUAGE");
    size_t start = 0;
    while (start < list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        // Empty entries are skipped, so ":de" gives German. The first real entry is final, even
        // when its language comes out as Unknown.
        if (end > start) return LanguageFromLocale(list.substr(start, end - start));
        start = end + 1;
    }
    return SystemLanguage::Unknown;
}

// Passing nullopt goes back to reading the environment.
void Application::SetDeviceLanguageOverride(std::optional<SystemLanguage> language) {
    State().languageOverride = language;
}

bool Application::OpenURL(std::string_view url) {
    // Checked ahead of both routes, so an installed opener too receives only addresses that
    // passed.
    if (const std::string reason = RefusalReason(url); !reason.empty()) {
        Log::Error("Application::OpenURL: refused \"" + Printable(url) + "\": " + reason);
        return false;
    }
    // A copy, so an opener that replaces itself while it runs stays alive until it returns.
    const UrlOpener opener = State().urlOpener;
    if (opener) return opener(url);
    return OpenWithSystem(url);
}

// An empty opener brings back the system route.
void Application::SetUrlOpener(UrlOpener opener) {
    State().urlOpener = std::move(opener);
}

// Sets a flag and returns; nothing is stopped here, so the caller keeps running until the flag is
// read through QuitRequested(). Repeated calls log once.
void Application::Quit() {
    if (!State().quitRequested) Log::Info("Application: quit requested");
    State().quitRequested = true;
}

bool Application::QuitRequested() {
    return State().quitRequested;
}

// After this, the next Quit() is logged again as a new request.
void Application::ClearQuit() {
    State().quitRequested = false;
}

bool Application::IsAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

// Decided when compiling, as in IsAndroid(): each build without __ANDROID__ reports "Linux".
std::string_view Application::Platform() {
#if defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

}  // namespace engine
