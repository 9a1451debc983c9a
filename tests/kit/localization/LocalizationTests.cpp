// Localization: which table the language decision picks, how a table loads (and fails to), lookups,
// labels filled once the manager is ready, language-dependent objects, and the tables the game ships.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "kit/localization/LocalizationData.h"
#include "kit/localization/LocalizationManager.h"
#include "kit/localization/LocalizedObject.h"
#include "kit/localization/LocalizedText.h"

namespace {

using engine::SystemLanguage;
using engine::TextAsset;
using Tamber::Localization::LocalizationManager;
using Tamber::Localization::LocalizedObject;
using Tamber::Localization::LocalizedText;
using Language = LocalizationManager::Language;

// The name matters as well as the text: the error line for a broken table must contain it.
std::shared_ptr<TextAsset> Table(std::string name, std::string text) {
    return std::make_shared<TextAsset>(TextAsset{std::move(name), std::move(text)});
}

// Both tables hold the same keys, so the value alone tells which one was loaded.
const char* const kChinese = R"({"items":[{"key":"play","value":"开始"},{"key":"next","value":"下一关"}]})";
const char* const kEnglish = R"({"items":[{"key":"play","value":"Play"},{"key":"next","value":"Next"}]})";

// The device language and the language override are static and outlive the world. The destructor
// resets both, or a choice made in one test would decide the language in the next.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        world.MakeCurrent();
        engine::Application::SetDeviceLanguageOverride(SystemLanguage::English);
    }
    ~LocalizationTest() override {
        engine::Application::SetDeviceLanguageOverride(std::nullopt);
        LocalizationManager::SetLanguageOverride(std::nullopt);
    }

    // Pass nullptr for a table to get a manager that has none. The table is read only when the
    // manager starts, so a caller needs a frame before isReady can be true.
    LocalizationManager& MakeManager(Language language,
                                     std::shared_ptr<TextAsset> chinese = Table("zh", kChinese),
                                     std::shared_ptr<TextAsset> others = Table("en", kEnglish)) {
        engine::GameObject& object = world.CreateObject("LocalizationManager");
        // Kept inactive until the language and both tables are set, so the manager never wakes
        // with half of its fields.
        object.SetActive(false);
        auto& manager = object.AddComponent<LocalizationManager>();
        manager.defaultyLanguage = language;
        manager.localizationChineseSimplified = std::move(chinese);
        manager.localizationOthers = std::move(others);
        object.SetActive(true);
        return manager;
    }
    // The authored text is in place before the label becomes active, so a test can tell an
    // untouched label from a filled one.
    engine::Text& MakeLabel(const std::string& key, const std::string& authored = "authored") {
        engine::GameObject& object = world.CreateObject("Label " + key);
        object.SetActive(false);
        auto& label = object.AddComponent<engine::Text>();
        label.text = authored;
        object.AddComponent<LocalizedText>().key = key;
        object.SetActive(true);
        return label;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1 / 60.0f);
    }

    engine::World world;
};

TEST_F(LocalizationTest, TheLanguageDecisionPicksTheTable) {
    struct Case {
        Language configured;
        SystemLanguage device;
        std::optional<Language> commandLine;
        bool chinese;
    };
    // With NONE the device decides, and only ChineseSimplified leads to the Chinese table:
    // Traditional and the plain Chinese value get the other one. A configured language wins over
    // the device, and a command-line choice wins over both. LanguageFor maps a device language to
    // such a choice, German to the other table and ChineseSimplified to the Chinese one.
    const std::vector<Case> cases = {
        {Language::NONE, SystemLanguage::ChineseSimplified, {}, true},
        {Language::NONE, SystemLanguage::ChineseTraditional, {}, false},
        {Language::NONE, SystemLanguage::Chinese, {}, false},
        {Language::NONE, SystemLanguage::English, {}, false},
        {Language::NONE, SystemLanguage::Unknown, {}, false},
        {Language::ENGLISH, SystemLanguage::ChineseSimplified, {}, false},
        {Language::CHINESE, SystemLanguage::English, {}, true},
        {Language::CHINESE, SystemLanguage::ChineseTraditional, {}, true},
        // A language chosen on the command line stands in for the scene's choice.
        {Language::ENGLISH, SystemLanguage::English, Language::CHINESE, true},
        {Language::CHINESE, SystemLanguage::ChineseSimplified, Language::ENGLISH, false},
        {Language::CHINESE, SystemLanguage::English, LocalizationManager::LanguageFor(SystemLanguage::German),
         false},
        {Language::ENGLISH, SystemLanguage::English,
         LocalizationManager::LanguageFor(SystemLanguage::ChineseSimplified), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("configured " + std::to_string(int(c.configured)) + ", device " +
                     std::string(engine::ToString(c.device)));
        // Both overrides are set before the manager is made, so they are in force from the moment
        // it wakes.
        engine::Application::SetDeviceLanguageOverride(c.device);
        LocalizationManager::SetLanguageOverride(c.commandLine);
        LocalizationManager& manager = MakeManager(c.configured);
        // Asked before any frame has run: the decision does not wait for the table.
        EXPECT_EQ(manager.isChinese(), c.chinese);
        Frames(1);
        ASSERT_TRUE(manager.isReady());
        EXPECT_EQ(manager.GetLocalizedValue("play"), c.chinese ? "开始" : "Play");
        // The old manager has to be gone before the next case makes its own; the extra frame lets
        // the removal finish.
        engine::Destroy(manager.gameObject());
        Frames(1);
    }
}

TEST_F(LocalizationTest, LooksUpKeysOnlyOnceLoadedAndAnswersUnknownKeysWithThemselves) {
    LocalizationManager& manager = MakeManager(Language::ENGLISH);
    EXPECT_FALSE(manager.isReady()) << "the table loads when the manager starts";
    // Before the table is loaded every key counts as unknown, so the key itself comes back.
    EXPECT_EQ(manager.GetLocalizedValue("play"), "play");
    Frames(1);
    ASSERT_TRUE(manager.isReady());
    EXPECT_EQ(manager.GetLocalizedValue("play"), "Play");
    // "Play" is not a key, so this is the key handed back, which happens to equal the value of
    // "play". The next line is the one that would catch a lookup ignoring case: it would give
    // "Play", not "PLAY".
    EXPECT_EQ(manager.GetLocalizedValue("Play"), "Play") << "keys are case-sensitive";
    EXPECT_EQ(manager.GetLocalizedValue("PLAY"), "PLAY");
    EXPECT_EQ(manager.GetLocalizedValue(""), "");
}

TEST_F(LocalizationTest, ABrokenTableLeavesTheManagerNotReady) {
    struct Case {
        std::string name;
        std::shared_ptr<TextAsset> table;
        bool logged;
        // The empty default lets a row leave this out when the table's name is all that the error
        // must contain.
        std::string named = {};  // what the error line must name besides the table
    };
    // One bad entry spoils the whole table, even where the others are sound. A missing table is
    // the one case that logs nothing. Item positions count from 0, so [1] is the second item. The
    // 50000 nested lists must run into the depth limit and give an ordinary error, since a parser
    // that recursed that far could exhaust the stack.
    const std::vector<Case> cases = {
        {"repeated key",
         Table("dup",
               R"({"items":[{"key":"a","value":"1"},{"key":"b","value":"2"},{"key":"a","value":"3"}]})"),
         true},
        {"not JSON", Table("junk", "{\"items\": ["), true},
        {"no items", Table("bare", R"({"entries":[]})"), true},
        {"an array", Table("array", R"([{"key":"a","value":"1"}])"), true},
        {"no table", nullptr, false},
        {"a key that is not a text",
         Table("numbers", R"({"items":[{"key":"a","value":"1"},{"key":5,"value":"x"}]})"), true,
         "\"items\": [1]: \"key\": expected a text, found 5"},
        {"a value that is a list", Table("lists", R"({"items":[{"key":"a","value":["1"]}]})"), true,
         "\"items\": [0]: \"value\": expected a text"},
        {"an item that is not an object", Table("texts", R"({"items":["a"]})"), true, "\"items\": [0]"},
        {"deep nesting",
         Table("deep", "{\"items\":[], \"x\":" + std::string(50000, '[') + std::string(50000, ']') + "}"),
         true, "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        LocalizationManager& manager = MakeManager(Language::ENGLISH, Table("zh", kChinese), c.table);
        engine::Text& label = MakeLabel("a");
        // Several frames, so that an error repeated on each frame would push the count below over
        // 1.
        Frames(5);
        EXPECT_FALSE(manager.isReady());
        // Several of these tables hold a readable "a" before the fault. Getting the key back shows
        // that no part of a broken table is used.
        EXPECT_EQ(manager.GetLocalizedValue("a"), "a");
        EXPECT_EQ(label.text, "authored") << "the label waits and keeps its text";
        EXPECT_EQ(log.ErrorCount(), c.logged ? 1 : 0);
        if (c.table && c.logged) {
            EXPECT_TRUE(log.Contains("\"" + c.table->name + "\"", engine::LogLevel::Error));
        }
        if (!c.named.empty()) {
            EXPECT_TRUE(log.Contains(c.named, engine::LogLevel::Error)) << log.lines().front().text;
        }
        // For a repeated key the error has to name the key too, not only the table.
        if (c.name == "repeated key") {
            EXPECT_TRUE(log.Contains("\"a\"", engine::LogLevel::Error));
        }
        engine::Destroy(manager.gameObject());
        engine::Destroy(label.gameObject());
        Frames(1);
    }
}

TEST_F(LocalizationTest, LocalizedTextSetsItsLabelOnceTheManagerIsReady) {
    LocalizationManager& manager = MakeManager(Language::CHINESE);
    manager.SetEnabled(false);  // exists, but has not started: not ready
    engine::Text& play = MakeLabel("play");
    engine::Text& unknown = MakeLabel("no_such_key");
    // An empty key means that there is nothing to look up: the label keeps its text, whereas an
    // unknown key replaces it.
    engine::Text& empty = MakeLabel("", "kept");
    Frames(3);
    EXPECT_EQ(play.text, "authored");

    manager.SetEnabled(true);
    // One frame is enough for both steps: the manager starts and loads its table, and the waiting
    // labels pick up their values.
    Frames(1);
    EXPECT_EQ(play.text, "开始");
    EXPECT_EQ(unknown.text, "no_such_key");
    EXPECT_EQ(empty.text, "kept");

    play.text = "changed later";
    // Were the label filled again on each frame, it would lose text set by other code.
    Frames(2);
    EXPECT_EQ(play.text, "changed later") << "the lookup happens once";

    // A label switched on once the table is ready reads in the language from its very first frame.
    engine::Text& next = MakeLabel("next");
    EXPECT_EQ(next.text, "下一关") << "before any frame is drawn";
}

TEST_F(LocalizationTest, WithoutAManagerLabelsAndObjectsStayAsAuthored) {
    engine::Text& label = MakeLabel("play");
    engine::GameObject& en = world.CreateObject("en");
    engine::GameObject& cn = world.CreateObject("cn");
    auto& chooser = world.CreateObject("Chooser").AddComponent<LocalizedObject>();
    // Set after the component was added to an active object, so it must not read these fields
    // before its first frame.
    chooser.enObject = &en;
    chooser.cnObject = &cn;
    Frames(2);
    EXPECT_EQ(label.text, "authored");
    // Without a manager there is no language to go by, so neither variant is hidden.
    EXPECT_TRUE(en.activeSelf());
    EXPECT_TRUE(cn.activeSelf());
}

TEST_F(LocalizationTest, LocalizedObjectShowsTheVariantOfTheLanguage) {
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        // The table need not load: the decision alone counts.
        LocalizationManager& manager =
            MakeManager(chinese ? Language::CHINESE : Language::ENGLISH, nullptr, nullptr);
        engine::GameObject& en = world.CreateObject("en");
        engine::GameObject& cn = world.CreateObject("cn");
        // Both start in the opposite of the expected state, so the check passes only if the
        // chooser changes each of them.
        cn.SetActive(!chinese);
        en.SetActive(chinese);
        auto& chooser = world.CreateObject("Chooser").AddComponent<LocalizedObject>();
        chooser.enObject = &en;
        chooser.cnObject = &cn;
        Frames(1);
        EXPECT_EQ(cn.activeSelf(), chinese);
        EXPECT_EQ(en.activeSelf(), !chinese);
        // The two variants are left in the world. That does no harm, as the next chooser gets its
        // own pair by pointer and does not search by name.
        engine::Destroy(manager.gameObject());
        engine::Destroy(chooser.gameObject());
        Frames(1);
    }
}

TEST_F(LocalizationTest, TheShippedTablesLoadAndTranslateTheSameKeys) {
    auto chinese = engine::Assets::Load<TextAsset>("texts/localization_zh_hans.json");
    auto english = engine::Assets::Load<TextAsset>("texts/localization_en.json");
    ASSERT_TRUE(chinese && english);
    auto zh = engine::FromJson<Tamber::Localization::LocalizationData>(chinese->text);
    auto en = engine::FromJson<Tamber::Localization::LocalizationData>(english->text);
    ASSERT_TRUE(zh.ok() && en.ok());
    // A set merges repeated keys, so comparing the sets shows only that neither table lacks a key
    // of the other. Repeats are caught further down, where a table with one would leave the
    // manager not ready.
    std::set<std::string> zhKeys, enKeys;
    for (const auto& item : zh->items) zhKeys.insert(item.key);
    for (const auto& item : en->items) enKeys.insert(item.key);
    EXPECT_EQ(zhKeys, enKeys);
    // Looking in the English keys is enough, since the two sets were just compared. A key missing
    // here would show its own name on screen in place of a text.
    for (const char* key : {"play", "level", "next", "retry", "home", "skip", "settings", "music", "effects",
                            "level_complete", "try_again", "loading", "levels", "locked"}) {
        EXPECT_TRUE(enKeys.count(key)) << key;
    }

    for (bool useChinese : {true, false}) {
        engine::LogCapture log;
        // The shared pointers are copied into the manager, so both rounds use the same two assets,
        // and destroying the first manager does not take them away.
        LocalizationManager& manager =
            MakeManager(useChinese ? Language::CHINESE : Language::ENGLISH, chinese, english);
        Frames(1);
        ASSERT_TRUE(manager.isReady()) << "each key occurs once";
        EXPECT_EQ(manager.GetLocalizedValue("level_complete"), useChinese ? "过关啦！" : "Level complete!");
        EXPECT_EQ(manager.GetLocalizedValue("loading"), useChinese ? "加载中..." : "Loading...");
        engine::Destroy(manager.gameObject());
        Frames(1);
    }
    // Scene files name components by these strings, so each type must be found in the registry
    // under exactly this spelling. Renaming one means changing the scenes as well.
    for (std::string_view name :
         {"Tamber.Localization.LocalizationManager", "Tamber.Localization.LocalizedText",
          "Tamber.Localization.LocalizedObject"}) {
        EXPECT_NE(engine::Registry::Find(name), nullptr) << name;
    }
}

}  // namespace
