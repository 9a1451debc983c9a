// The shipped text tables against the shipped scenes: both languages hold the same keys, once each, and
// every text a scene or template asks for by key is in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

const std::filesystem::path kAssets = CHAINSHOT_ASSET_DIR;

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Key → how often the table holds it.
std::map<std::string, int> TableKeys(const std::string& name) {
    std::map<std::string, int> keys;
    const nlohmann::json table = ReadJson(kAssets / "texts" / name);
    for (const auto& item : table.value("items", nlohmann::json::array())) ++keys[item.value("key", "")];
    return keys;
}

// Every key a LocalizedText asks for, anywhere in the document, with the file it was found in.
void CollectKeys(const nlohmann::json& value, const std::string& file,
                 std::map<std::string, std::string>& out) {
    if (value.is_object()) {
        if (value.value("type", "") == "Tamber.Localization.LocalizedText" && value.contains("fields"))
            out.emplace(value["fields"].value("key", ""), file);
        for (const auto& [name, child] : value.items()) CollectKeys(child, file, out);
    } else if (value.is_array()) {
        for (const auto& child : value) CollectKeys(child, file, out);
    }
}

TEST(ShippedTables, BothLanguagesHoldEveryKeyTheScenesUseOnce) {
    const auto english = TableKeys("localization_en.json");
    const auto chinese = TableKeys("localization_zh_hans.json");
    ASSERT_FALSE(english.empty());
    for (const auto& [key, count] : english) {
        EXPECT_EQ(count, 1) << "\"" << key << "\" repeated in the English table";
        EXPECT_TRUE(chinese.contains(key)) << "\"" << key << "\" has no Chinese text";
    }
    for (const auto& [key, count] : chinese) {
        EXPECT_EQ(count, 1) << "\"" << key << "\" repeated in the Chinese table";
        EXPECT_TRUE(english.contains(key)) << "\"" << key << "\" has no English text";
    }

    std::map<std::string, std::string> used;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / folder)) {
            if (entry.path().extension() != ".json") continue;
            CollectKeys(ReadJson(entry.path()), entry.path().filename().string(), used);
        }
    }
    EXPECT_GT(used.size(), 20u) << "the scenes ask for their texts by key";
    for (const auto& [key, file] : used) {
        EXPECT_TRUE(english.contains(key)) << file << " asks for \"" << key << "\", which no table holds";
    }
}

}  // namespace
