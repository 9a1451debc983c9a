// Facts about the running application and device: data folder, device language, platform, opening URLs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The languages the game can tell apart on a device.
enum class SystemLanguage {
    Unknown,
    English,
    ChineseSimplified,
    ChineseTraditional,
    Chinese,  // Chinese with no script or region given
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Portuguese,
    Russian,
    Italian,
    Dutch,
    Polish,
    Turkish,
    Swedish,
    Ukrainian,
    Arabic,
    Thai,
    Vietnamese,
    Indonesian,
};

// The enumerator's name, e.g. "ChineseSimplified".
std::string_view ToString(SystemLanguage language);
// The language of a name given by ToString (exact spelling); nothing for any other text.
[[nodiscard]] std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
// The language of a locale name: POSIX ("zh_TW.UTF-8", "de_DE@euro") or BCP 47 ("zh-Hans", "pt-BR").
SystemLanguage LanguageFromLocale(std::string_view locale);

class Application {
public:
    using UrlOpener = std::function<bool(std::string_view url)>;

    // Folder for stored settings and downloaded files, without a trailing slash; created when asked for.
    // The override from SetPersistentDataPath, else $XDG_DATA_HOME/chainshot, else ~/.local/share/chainshot.
    static std::string PersistentDataPath();
    // Overrides the data folder (the --data-dir option); an empty path goes back to the default.
    static void SetPersistentDataPath(std::string_view path);
    // Folder for downloaded files that can be fetched again (promotion pictures), without a trailing slash;
    // created when asked for. The override from SetCachePath (a phone's cache folder), else "cache" in an
    // overridden data folder, else $XDG_CACHE_HOME/chainshot, else ~/.cache/chainshot.
    static std::string CachePath();
    // Overrides the cache folder; an empty path goes back to the default.
    static void SetCachePath(std::string_view path);

    // The device language: the override if set, else from LC_ALL, LC_MESSAGES or LANG (the first set),
    // falling back to the first entry of LANGUAGE when that locale is unset, "C" or "POSIX".
    static SystemLanguage DeviceLanguage();
    // Fixes the language for tests and the command line; nullopt reads the environment again.
    static void SetDeviceLanguageOverride(std::optional<SystemLanguage> language);

    // Opens an http, https or market address with the system; other addresses are refused and logged.
    // Returns whether the address was handed over.
    static bool OpenURL(std::string_view url);
    // Replaces what opens accepted addresses (tests, scenarios, a phone bridge); nullptr restores the
    // default, which runs xdg-open without a shell.
    static void SetUrlOpener(UrlOpener opener);

    // The game asks to leave the app (Back on the home screen): the frame loop ends after this frame and
    // on a phone the activity finishes. The request stays until ClearQuit (a new session).
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();

    static bool IsAndroid();
    // "Linux" on the desktop, "Android" on phones.
    static std::string_view Platform();
};

}  // namespace engine
