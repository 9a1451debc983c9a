// Application facts: device language from the locale, the data folder, and opening URLs safely.
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
public:
    // Only reads the environment; the test makes the changes. The loop runs over names_ because
    // the parameter has been moved from. Each value is copied into a string, since a later setenv
    // may invalidate the pointer that getenv returned.
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& name : names_) {
            const char* value = std::getenv(name.c_str());
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // A variable that was unset before is unset again, not left behind as an empty one. This also
    // runs when a failed ASSERT leaves the test early.
    ~EnvGuard() {
        for (size_t i = 0; i < names_.size(); ++i)
            Set(names_[i].c_str(), saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // A null value means unset, which lets the destructor and the language table use the same call
    // for both cases.
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::vector<std::string> names_;
    // Runs parallel to names_: saved_[i] is the old value of names_[i], and nullopt means it was
    // not set.
    std::vector<std::optional<std::string>> saved_;
};

// A fresh temporary folder, removed with everything in it at the end.
class TempDir : public TemporaryFolder {
public:
    TempDir() : TemporaryFolder("chainshot-app") {}
};

// One environment and the language it should give. A null pointer leaves the variable unset, which
// is a different case from an empty string.
struct LanguageCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    SystemLanguage expected;
};

TEST(ApplicationTest, DeviceLanguageFromTheEnvironment) {
    EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"});
    // An override would win over the environment and make every row give the same answer.
    Application::SetDeviceLanguageOverride(std::nullopt);
    using L = SystemLanguage;
    // The rows go from reading a single locale to the order between the variables. For example,
    // LANG=C with LANGUAGE=pt_BR:pt:en falls through to the list, whose first entry gives
    // Portuguese, while LANG=en_GB stays English whatever the list says.
    const LanguageCase cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", nullptr, L::ChineseSimplified},
        {nullptr, nullptr, "zh_SG", nullptr, L::ChineseSimplified},
        {nullptr, nullptr, "zh_TW.Big5", nullptr, L::ChineseTraditional},
        {nullptr, nullptr, "zh_HK.UTF-8", nullptr, L::ChineseTraditional},
        {nullptr, nullptr, "zh_MO", nullptr, L::ChineseTraditional},
        {nullptr, nullptr, "zh", nullptr, L::Chinese},
        {nullptr, nullptr, "zh.UTF-8", nullptr, L::Chinese},
        {nullptr, nullptr, "zh-Hant", nullptr, L::ChineseTraditional},
        {nullptr, nullptr, "zh-Hans-HK", nullptr, L::ChineseSimplified},  // the script outranks the region
        {nullptr, nullptr, "ZH_cn", nullptr, L::ChineseSimplified},
        {nullptr, nullptr, "en_US.UTF-8", nullptr, L::English},
        {nullptr, nullptr, "de_DE@euro", nullptr, L::German},
        {nullptr, nullptr, "pt-BR", nullptr, L::Portuguese},
        {nullptr, nullptr, "in_ID", nullptr, L::Indonesian},
        {nullptr, nullptr, "sr_RS@latin", nullptr, L::Unknown},
        {"ja_JP.UTF-8", "de_DE", "fr_FR", nullptr, L::Japanese},  // LC_ALL first
        {nullptr, "de_DE.UTF-8", "fr_FR", nullptr, L::German},    // then LC_MESSAGES
        {"", "ko_KR", "fr_FR", nullptr, L::Korean},               // empty counts as unset
        {"C", nullptr, "fr_FR", nullptr, L::Unknown},             // LC_ALL=C hides LANG
        {nullptr, nullptr, "en_GB", "fr:de", L::English},         // LANGUAGE only below C
        {nullptr, nullptr, "C", "pt_BR:pt:en", L::Portuguese},
        {nullptr, nullptr, "POSIX", "ru", L::Russian},
        {nullptr, nullptr, "C.UTF-8", "it_IT", L::Italian},
        {nullptr, nullptr, nullptr, "es_ES:en", L::Spanish},
        {nullptr, nullptr, nullptr, ":zh_TW", L::ChineseTraditional},
        {nullptr, nullptr, nullptr, "", L::Unknown},
        {nullptr, nullptr, nullptr, nullptr, L::Unknown},
    };
    // All four variables are written for each row, so nothing is left over from the row before or
    // from the machine running the test.
    for (const LanguageCase& c : cases) {
        EnvGuard::Set("LC_ALL", c.lcAll);
        EnvGuard::Set("LC_MESSAGES", c.lcMessages);
        EnvGuard::Set("LANG", c.lang);
        EnvGuard::Set("LANGUAGE", c.language);
        // Compared by name so that a failure prints readable languages. The message shows a dash
        // for an unset variable, because a null char pointer must not be streamed.
        EXPECT_EQ(ToString(Application::DeviceLanguage()), ToString(c.expected))
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "-")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-") << " LANG=" << (c.lang ? c.lang : "-")
            << " LANGUAGE=" << (c.language ? c.language : "-");
    }
}

TEST(ApplicationTest, LanguageOverrideWinsUntilCleared) {
    EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"});
    // LC_ALL and LC_MESSAGES outrank LANG and would hide the German set below. LANGUAGE can keep
    // its value, as it counts only when the locale is C or missing.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    Application::SetDeviceLanguageOverride(SystemLanguage::French);
    EXPECT_EQ(Application::DeviceLanguage(), SystemLanguage::French);
    // Clearing has to lead back to the environment, so the answer turns from French to German
    // without LANG being touched again.
    Application::SetDeviceLanguageOverride(std::nullopt);
    EXPECT_EQ(Application::DeviceLanguage(), SystemLanguage::German);
}

TEST(ApplicationTest, LanguageNamesRoundTrip) {
    EXPECT_EQ(ToString(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(ToString(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    EXPECT_EQ(ToString(SystemLanguage::Unknown), "Unknown");
    // Walks the numeric values from 0 up to Indonesian, so a language added after it is not
    // covered until this bound moves. The round trip also fails if two languages share a name,
    // since a name can lead back to only one of them.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Indonesian); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        EXPECT_EQ(SystemLanguageFromName(ToString(language)), language) << i;
    }
    // Names match by exact case, and an unknown name gives nullopt, not SystemLanguage::Unknown.
    EXPECT_EQ(SystemLanguageFromName("english"), std::nullopt);
    EXPECT_EQ(SystemLanguageFromName(""), std::nullopt);
}

// The data path override is shared by the whole process, so it is dropped before and after each
// test. Members are destroyed in reverse order: the temporary folder goes first, then the
// environment is put back.
class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override { Application::SetPersistentDataPath(""); }
    void TearDown() override { Application::SetPersistentDataPath(""); }

    EnvGuard guard_{{"XDG_DATA_HOME", "HOME"}};
    TempDir temp_;
};

TEST_F(DataPathTest, XdgDataHomeThenHome) {
    const fs::path xdg = temp_.path() / "xdg";
    // The trailing slash must not show up as a double slash in the result, which is compared as
    // text.
    setenv("XDG_DATA_HOME", (xdg.string() + "/").c_str(), 1);
    setenv("HOME", (temp_.path() / "home").c_str(), 1);
    EXPECT_EQ(Application::PersistentDataPath(), (xdg / "chainshot").string());
    // Nothing in the test creates this folder, so asking for the path must have done it.
    EXPECT_TRUE(fs::is_directory(xdg / "chainshot"));

    const std::string fromHome = (temp_.path() / "home" / ".local" / "share" / "chainshot").string();
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    // The environment is read again on each call; a path remembered from the first call would
    // still point into xdg.
    EXPECT_EQ(Application::PersistentDataPath(), fromHome);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::PersistentDataPath(), fromHome);
    EXPECT_TRUE(fs::is_directory(fromHome));
}

TEST_F(DataPathTest, OverrideIsCreatedAndCanBeCleared) {
    setenv("XDG_DATA_HOME", (temp_.path() / "xdg").c_str(), 1);
    // None of the three levels exists yet, so the whole chain has to be created. Unlike the XDG
    // path, an override is used as given, with no application folder added, apart from the
    // trailing slashes being cut.
    const fs::path custom = temp_.path() / "a" / "b" / "c";
    Application::SetPersistentDataPath(custom.string() + "//");
    EXPECT_EQ(Application::PersistentDataPath(), custom.string());
    EXPECT_TRUE(fs::is_directory(custom));

    // A relative override is pinned to the folder it was given in.
    Application::SetPersistentDataPath("relative-data");
    EXPECT_EQ(Application::PersistentDataPath(), (fs::current_path() / "relative-data").string());
    // This folder was created in the working directory, outside temp_, so the fixture would not
    // remove it.
    fs::remove(fs::current_path() / "relative-data");

    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::PersistentDataPath(), (temp_.path() / "xdg" / "chainshot").string());
}

TEST_F(DataPathTest, DownloadsGoToTheCacheFolderNotTheDataFolder) {
    // The fixture's guard covers only XDG_DATA_HOME and HOME, so this variable needs its own.
    EnvGuard cache{{"XDG_CACHE_HOME"}};
    const fs::path xdg = temp_.path() / "xdg-cache";
    setenv("XDG_DATA_HOME", (temp_.path() / "xdg-data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (xdg.string() + "/").c_str(), 1);
    setenv("HOME", (temp_.path() / "home").c_str(), 1);
    EXPECT_EQ(Application::CachePath(), (xdg / "chainshot").string());
    EXPECT_TRUE(fs::is_directory(xdg / "chainshot"));
    EXPECT_NE(Application::CachePath(), Application::PersistentDataPath());
    setenv("XDG_CACHE_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(Application::CachePath(), (temp_.path() / "home" / ".cache" / "chainshot").string());

    // A data folder given on the command line keeps the cache too; a cache folder given (a phone's) wins.
    Application::SetPersistentDataPath((temp_.path() / "data").string());
    // The data override outranks the environment for the cache as well: the cache becomes a
    // subfolder of it, although HOME still offers a fallback.
    EXPECT_EQ(Application::CachePath(), (temp_.path() / "data" / "cache").string());
    Application::SetCachePath((temp_.path() / "phone-cache/").string());
    EXPECT_EQ(Application::CachePath(), (temp_.path() / "phone-cache").string());
    // TearDown resets only the data path, so the cache override must be cleared here or it would
    // reach later tests. The checks above are EXPECTs, so a failure among them still gets to this
    // line.
    Application::SetCachePath("");
    Application::SetPersistentDataPath("");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(Application::CachePath(), (temp_.path() / "home" / ".cache" / "chainshot").string());
}

TEST_F(DataPathTest, UncreatableFolderIsLogged) {
    // A folder cannot be made below a regular file, whatever rights the user running the test has.
    const fs::path file = temp_.path() / "plain-file";
    std::ofstream(file) << "x";
    Application::SetPersistentDataPath((file / "data").string());
    // Capturing starts after the override is set, so the error has to come from the
    // PersistentDataPath call. That call still returns the path it could not create.
    LogCapture log;
    EXPECT_EQ(Application::PersistentDataPath(), (file / "data").string());
    EXPECT_TRUE(log.Contains("cannot create", LogLevel::Error));
}

// Installs a recording opener for the test's length.
class OpenUrlTest : public ::testing::Test {
protected:
    // The view is copied into a string because it need not outlive the call. The lambda holds a
    // pointer to this fixture, so TearDown must remove it before the fixture is destroyed.
    // openerResult_ is read at call time, which lets a test change the answer midway.
    void SetUp() override {
        Application::SetUrlOpener([this](std::string_view url) {
            opened_.emplace_back(url);
            return openerResult_;
        });
    }
    void TearDown() override { Application::SetUrlOpener(nullptr); }

    std::vector<std::string> opened_;
    bool openerResult_ = true;
};

TEST_F(OpenUrlTest, AcceptedAddressesReachTheOpener) {
    const std::vector<std::string> accepted = {
        "https://example.com/page?a=1&b=$(x);c", "http://example.com",
        "market://details?id=com.example.game",  "HTTPS://EXAMPLE.COM/",
        "https://example.com/\xe4\xb8\xad",
    };
    for (const std::string& url : accepted) EXPECT_TRUE(Application::OpenURL(url)) << url;
    // Comparing the whole list shows that each address arrives once, in order and byte for byte:
    // capitals, shell characters and UTF-8 are kept, and a market address is not yet rewritten.
    EXPECT_EQ(opened_, accepted);

    // The opener's own answer is what OpenURL returns, even for an address it accepts.
    openerResult_ = false;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

TEST_F(OpenUrlTest, OtherAddressesAreRefusedAndLogged) {
    // The last entry gives its length because a plain C string would end at the zero byte and
    // leave an acceptable address: 20 characters up to the slash, the zero and the x make 22.
    const std::string refused[] = {
        "",
        "example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "mailto:someone@example.com",
        "intent://scan/#Intent;scheme=zxing;end",
        ":https://example.com",
        "-https://example.com",
        "https:",
        "https://",
        "https:example.com",
        "https:///etc/passwd",
        "market:details?id=x",
        "https://example.com/a b",
        "https://example.com/\n--help",
        std::string("https://example.com/\0x", 22),
    };
    for (const std::string& url : refused) {
        // A fresh capture for each address, so a message about an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_TRUE(log.Contains("refused", LogLevel::Error)) << url;
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(OpenUrlTest, OpenerMayReplaceItselfWhileRunning) {
    // Setting a new opener drops the stored one while it is still running. OpenURL has to keep the
    // running callable alive until it returns, or reading opened_ through the captured pointer
    // would touch freed memory. The first call returns true, and the second reaches the
    // replacement, which returns false.
    Application::SetUrlOpener([this](std::string_view url) {
        opened_.emplace_back(url);
        Application::SetUrlOpener([](std::string_view) { return false; });
        return !opened_.empty();  // touches the capture after its owner was replaced
    });
    EXPECT_TRUE(Application::OpenURL("https://example.com"));
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

// The default opener, run against a stand-in xdg-open that records its arguments.
class SystemOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetUrlOpener(nullptr);
        bin_ = temp_.path() / "bin";
        fs::create_directories(bin_);
        record_ = temp_.path() / "args";
        const fs::path script = bin_ / "xdg-open";
        // Shell built-ins only (PATH holds nothing else); the last line marks a finished record.
        std::ofstream(script)
            << "#!/bin/sh\n"
            << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > '"
            << record_.string() << "'\n";
        // The temporary stream above is closed by now, which matters because Linux refuses to run
        // a file that is still open for writing. The execute bit is needed for the script to be
        // started by name.
        chmod(script.c_str(), 0755);
    }

    // The stand-in's argument lines, waiting (up to ten seconds) for it to finish writing them.
    std::vector<std::string> RecordedArguments() {
        std::vector<std::string> lines;
        for (int i = 0; i < 500; ++i) {
            // The script writes from its own process, so the file may be missing or half written.
            // Each try reads it from the start and keeps nothing from the last one. If the end
            // line never comes, the lines read last are returned and the comparison in the test
            // fails.
            lines.clear();
            std::ifstream in(record_);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (!lines.empty() && lines.back() == "end") {
                lines.pop_back();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A test may open a second address. An old record left here already ends in the end line
        // and would be taken for the new one.
        fs::remove(record_);
        return lines;
    }

    EnvGuard guard_{{"PATH"}};
    TempDir temp_;
    fs::path bin_;
    fs::path record_;
};

TEST_F(SystemOpenerTest, PassesTheAddressAsOneArgument) {
    setenv("PATH", bin_.c_str(), 1);
    // ${IFS} stands for a space without containing one, since an address with a real space is
    // refused before it reaches the opener.
    const std::string url = "https://example.com/a?b=1&c=$(touch${IFS}pwned);d=`id`|e>f";
    LogCapture log;
    ASSERT_TRUE(Application::OpenURL(url));
    // The first line is the argument count. A shell on the way would have split the address at &
    // and ; or expanded parts of it.
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_TRUE(log.Contains("opening", LogLevel::Info));
}

TEST_F(SystemOpenerTest, StoreAddressesOpenTheStoreWebPage) {
    setenv("PATH", bin_.c_str(), 1);
    // The rewriting belongs to the default opener: a custom one gets the market address unchanged.
    // A details address goes below store/apps, a search address directly below store, and the
    // query is carried over as it is.
    ASSERT_TRUE(Application::OpenURL("market://details?id=com.example.game"));
    EXPECT_EQ(
        RecordedArguments(),
        (std::vector<std::string>{"1", "https://play.google.com/store/apps/details?id=com.example.game"}));
    ASSERT_TRUE(Application::OpenURL("market://search?q=domino"));
    EXPECT_EQ(RecordedArguments(),
              (std::vector<std::string>{"1", "https://play.google.com/store/search?q=domino"}));
}

TEST_F(SystemOpenerTest, MissingXdgOpenFailsAndIsLogged) {
    // This folder is never created, so the search for xdg-open finds nothing. The failed start
    // must come back to the caller as false as well as being logged.
    setenv("PATH", (temp_.path() / "empty").c_str(), 1);
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains("cannot run xdg-open", LogLevel::Error));
}

// These values are fixed for a Linux build; the test would fail on another platform.
TEST(ApplicationTest, DesktopPlatform) {
    EXPECT_FALSE(Application::IsAndroid());
    EXPECT_EQ(Application::Platform(), "Linux");
}

}  // namespace
}  // namespace engine
