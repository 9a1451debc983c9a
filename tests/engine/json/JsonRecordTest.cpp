// Reading and writing records by field name: malformed input, refused kinds and ranges, order and round
// trips.
#include "engine/json/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// The gap before 7 makes the number differ from the position in the list. In JSON the value is
// this number; the name "Top" is refused.
enum class Placement { Top = 0, Bottom = 1, Middle = 7 };

struct AdsIds {
    std::string appId;
    int weight = 0;
    bool operator==(const AdsIds&) const = default;
};

// The scalar defaults all differ from zero, false and empty, so a field that was wrongly reset can
// be told from one left alone.
struct Sample {
    int count = 1;
    long long big = 2;
    float ratio = 0.5f;
    double precise = 0.25;
    bool enabled = true;
    std::string label = "def";
    Placement placement = Placement::Bottom;
    // Differs from the defaults of AdsIds itself, which shows whether a partly given object starts
    // from this value or from a fresh AdsIds.
    AdsIds ids{"nested", 3};
    // Not empty, so that a list that was read can be seen to replace the default and not to be
    // added to it.
    std::vector<int> numbers{1, 2};
    std::vector<AdsIds> networks;
    std::vector<std::string> names;
    std::map<std::string, std::string> table;
    // Written as a JSON object like the map above, but it keeps the order of its keys where the
    // map sorts them.
    std::vector<std::pair<std::string, int>> ordered;
    bool operator==(const Sample&) const = default;
};

}  // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a scope that
// encloses the template's namespace. It also has to come before the first use that reads or writes
// the type.
template <>
struct engine::JsonFields<AdsIds> {
    static constexpr auto fields = std::make_tuple(engine::JsonField("appId", &AdsIds::appId),
                                                   engine::JsonField("weight", &AdsIds::weight));
};

template <>
struct engine::JsonFields<Sample> {
    // The order here is the order in which keys are written, so moving an entry changes the output
    // text. Reading goes by key and does not depend on it.
    static constexpr auto fields = std::make_tuple(
        engine::JsonField("count", &Sample::count), engine::JsonField("big", &Sample::big),
        engine::JsonField("ratio", &Sample::ratio), engine::JsonField("precise", &Sample::precise),
        engine::JsonField("enabled", &Sample::enabled), engine::JsonField("label", &Sample::label),
        engine::JsonField("placement", &Sample::placement), engine::JsonField("ids", &Sample::ids),
        engine::JsonField("numbers", &Sample::numbers), engine::JsonField("networks", &Sample::networks),
        engine::JsonField("names", &Sample::names), engine::JsonField("table", &Sample::table),
        engine::JsonField("ordered", &Sample::ordered));
};

namespace engine {
namespace {

TEST(JsonRecordTest, MalformedTextFailsWithAnError) {
    // An array, not a pointer, so that sizeof counts past the zero byte in the middle. The 1
    // subtracted further down drops only the terminator.
    const char kNulText[] = "{\"label\":\"a\0b\"}";
    // Deep enough to exhaust the stack of a reader that recurses for each bracket; it has to end
    // in an ordinary error.
    const std::string deep(100000, '[');
    // Some of these are valid JSON, such as 42 or null, and fail only because a record must be an
    // object. 1e400 is well formed too but exceeds the largest double, about 1.8e308.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"blank", "  \n\t "},
        {"truncated object", "{\"count\":"},
        {"truncated string", "{\"label\":\"abc"},
        {"unclosed", "{\"count\":1"},
        {"trailing comma", "{\"count\":1,}"},
        {"single quotes", "{'count':1}"},
        {"bare word", "{count:1}"},
        {"trailing garbage", "{} x"},
        {"two documents", "{}{}"},
        {"comment", "{/* c */}"},
        {"invalid utf-8", "{\"label\":\"\xff\xfe\"}"},
        {"nul byte", std::string(kNulText, sizeof(kNulText) - 1)},
        {"array", "[1,2]"},
        {"number", "42"},
        {"string", "\"text\""},
        {"null", "null"},
        {"boolean", "true"},
        {"number too large for a double", "{\"precise\":1e400}"},
        {"deep nesting", deep},
    };
    for (const auto& [name, text] : cases) {
        const JsonReadResult<Sample> result = FromJson<Sample>(text);
        EXPECT_FALSE(result.ok()) << name;
        EXPECT_FALSE(result.error.empty()) << name;
    }
}

TEST(JsonRecordTest, ErrorSaysWhatAndWhere) {
    // The text is nine characters long, so the value is missed at column 10, just past its end.
    EXPECT_NE(FromJson<Sample>("{\"count\":").error.find("line 1, column 10"), std::string::npos);
    EXPECT_EQ(FromJson<Sample>("[1]").error, "expected a JSON object, got array");
}

TEST(JsonRecordTest, NullsMissingAndUnknownKeysLeaveTheDefault) {
    // A null field counts as absent, and an unknown key is skipped along with whatever it holds,
    // even when a known name such as "count" appears inside it.
    const std::string cases[] = {
        R"({"count":null})",
        R"({"ratio":null})",
        R"({"enabled":null})",
        R"({"label":null})",
        R"({"ids":null})",
        R"({"numbers":null})",
        R"({"table":null})",
        R"({})",
        R"({"unknown":1,"another":{"count":9}})",
        R"({"unknown":[[[[{"deep":[1]}]]]]})",
    };
    for (const std::string& text : cases) {
        const JsonReadResult<Sample> result = FromJson<Sample>(text);
        ASSERT_TRUE(result.ok()) << text << ": " << result.error;
        // Comparing the whole record also catches a null that emptied a list or changed a
        // neighbouring field.
        EXPECT_EQ(*result, Sample{}) << text;
    }
}

TEST(JsonRecordTest, WrongKindsAndOutOfRangeNumbersAreRefusedNamingTheField) {
    // The brackets are balanced and the key is unknown, so depth is the only reason to refuse it.
    // The limit holds for skipped values as well.
    const std::string deepUnknown =
        "{\"unknown\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The text, and what the error must name.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"count":"5"})",
         "\"count\": expected a whole number from -2147483648 to 2147483647, found \"5\""},
        {R"({"count":1.5})", "\"count\""},
        {R"({"count":true})", "\"count\""},
        {R"({"count":[]})", "\"count\""},
        {R"({"count":3e10})", "\"count\""},
        {R"({"count":-3e10})", "\"count\""},
        {R"({"count":2147483648})", "\"count\""},
        {R"({"big":1.5})", "\"big\""},
        {R"({"big":"7"})", "\"big\""},
        {R"({"big":18446744073709551615})", "\"big\""},
        {R"({"big":1e19})", "\"big\""},
        {R"({"ratio":"0.5"})", "\"ratio\": expected a number"},
        {R"({"ratio":true})", "\"ratio\""},
        {R"({"ratio":1e39})", "\"ratio\": expected a number within the range of a float, found 1e+39"},
        {R"({"precise":"x"})", "\"precise\""},
        {R"({"enabled":1})", "\"enabled\": expected true or false, found 1"},
        {R"({"enabled":"true"})", "\"enabled\""},
        {R"({"label":5})", "\"label\": expected a text, found 5"},
        {R"({"label":["a"]})", "\"label\""},
        {R"({"label":{}})", "\"label\""},
        {R"({"placement":"Top"})", "\"placement\""},
        {R"({"placement":1.5})", "\"placement\""},
        {R"({"ids":"x"})", "\"ids\": expected an object"},
        {R"({"ids":[]})", "\"ids\""},
        {R"({"ids":{"weight":"heavy"}})", "\"ids\": \"weight\": expected a whole number"},
        {R"({"numbers":{}})", "\"numbers\": expected a list"},
        {R"({"numbers":5})", "\"numbers\""},
        {R"({"numbers":[4,"x"]})", "\"numbers\": [1]: expected a whole number"},
        {R"({"networks":{"appId":"a"}})", "\"networks\""},
        {R"({"networks":[{"appId":"a"},5]})", "\"networks\": [1]: expected an object, found 5"},
        {R"({"names":["one",null]})", "\"names\": [1]: expected a text, found null"},
        {R"({"table":["a"]})", "\"table\""},
        {R"({"table":{"b":"2","n":3}})", "\"table\": \"n\": expected a text"},
        {R"({"ordered":[["a",1]]})", "\"ordered\""},
        {R"({"ordered":{"a":"skip"}})", "\"ordered\": \"a\": expected a whole number"},
        {deepUnknown, "nested deeper than 100 levels"},
    };
    for (const auto& [text, named] : cases) {
        const JsonReadResult<Sample> result = FromJson<Sample>(text);
        // The text is cut to 60 characters because one case holds 200000 brackets.
        ASSERT_FALSE(result.ok()) << text.substr(0, 60);
        EXPECT_NE(result.error.find(named), std::string::npos) << text.substr(0, 60) << ": " << result.error;
    }
}

TEST(JsonRecordTest, AcceptsEveryKindByName) {
    // "ordered" comes first here though it is declared last, which shows that keys are matched by
    // name. 7.0 is accepted for an int because its value is whole, and a plain 3 is accepted for a
    // float.
    const JsonReadResult<Sample> result = FromJson<Sample>(R"({
        "ordered": {"z": 1, "m": 3},
        "count": 7.0, "big": 9007199254740993, "ratio": 3, "precise": 1e300, "enabled": false,
        "label": "h\u00e9 \"q\"", "placement": 7, "ids": {"weight": 9, "extra": true},
        "numbers": [4, 6], "networks": [{"appId": "a"}, {"weight": 2}],
        "names": ["one", "three"], "table": {"b": "2", "a": "1"}
    })");
    ASSERT_TRUE(result.ok()) << result.error;
    const Sample& s = *result;
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.big, 9007199254740993LL);  // kept exact, not through a double
    EXPECT_EQ(s.ratio, 3.0f);
    EXPECT_EQ(s.precise, 1e300);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.label, "h\xc3\xa9 \"q\"");
    EXPECT_EQ(s.placement, Placement::Middle);
    EXPECT_EQ(s.ids, (AdsIds{"nested", 9}));  // a missing nested key keeps its default
    EXPECT_EQ(s.numbers, (std::vector<int>{4, 6}));
    // New list elements start from AdsIds's own defaults, so the second has an empty appId and not
    // the "nested" of Sample's ids.
    EXPECT_EQ(s.networks, (std::vector<AdsIds>{{"a", 0}, {"", 2}}));
    EXPECT_EQ(s.names, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(s.table, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(s.ordered, (std::vector<std::pair<std::string, int>>{{"z", 1}, {"m", 3}}));
}

// Both ends of each range are accepted. The largest long long also shows that no double is
// involved: it would round up to 9223372036854775808, which is out of range.
TEST(JsonRecordTest, IntegerLimits) {
    const auto min = FromJson<Sample>(R"({"count":-2147483648,"big":-9223372036854775808})");
    ASSERT_TRUE(min.ok());
    EXPECT_EQ(min->count, std::numeric_limits<int>::min());
    EXPECT_EQ(min->big, std::numeric_limits<long long>::min());
    const auto max = FromJson<Sample>(R"({"count":2147483647,"big":9223372036854775807})");
    ASSERT_TRUE(max.ok());
    EXPECT_EQ(max->count, std::numeric_limits<int>::max());
    EXPECT_EQ(max->big, std::numeric_limits<long long>::max());
}

TEST(JsonRecordTest, WritesCompactInDeclaredOrder) {
    Sample s;
    // Widened to a double this is 0.10000000149011612, so the "0.1" expected below means a float
    // is written with just the digits a float needs.
    s.ratio = 0.1f;
    // Both containers are filled out of alphabetical order. The map comes out sorted, "a" before
    // "b", while the list of pairs keeps "z" before "a".
    s.table = {{"b", "2"}, {"a", "1"}};
    s.ordered = {{"z", 1}, {"a", 2}};
    s.networks = {{"x", 1}};
    EXPECT_EQ(ToJson(s),
              R"({"count":1,"big":2,"ratio":0.1,"precise":0.25,"enabled":true,"label":"def","placement":1,)"
              R"("ids":{"appId":"nested","weight":3},"numbers":[1,2],"networks":[{"appId":"x","weight":1}],)"
              R"("names":[],"table":{"a":"1","b":"2"},"ordered":{"z":1,"a":2}})");
}

TEST(JsonRecordTest, RoundTripKeepsEveryValue) {
    Sample s;
    s.count = std::numeric_limits<int>::min();
    s.big = std::numeric_limits<long long>::max();
    // The smallest positive float, about 1.4e-45; it would come back as zero if subnormal values
    // were lost on the way.
    s.ratio = std::numeric_limits<float>::denorm_min();
    s.precise = -1.0 / 3.0;
    s.enabled = false;
    // Holds each kind of character that needs escaping, a zero byte and a three-byte UTF-8
    // character. The length is taken from the array so that the text does not stop at the zero
    // byte.
    const char label[] = "quote\" slash\\ tab\t newline\n nul\0 \xe4\xb8\xad";
    s.label = std::string(label, sizeof(label) - 1);
    s.placement = Placement::Middle;
    s.ids = {"ca-app-pub-1/2", -4};
    // The default is {1, 2}, so an empty list has to be written out as empty; leaving the key out
    // would bring the default back.
    s.numbers = {};
    s.networks = {{"a", 1}, {"b", 2}};
    s.names = {"", "x"};
    // An empty key and an empty value are both legal and must not be taken for missing.
    s.table = {{"", "empty key"}, {"k", ""}};
    s.ordered = {{"z", 3}, {"a", 1}};
    const JsonReadResult<Sample> back = FromJson<Sample>(ToJson(s));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back, s);

    Sample extremes;
    // The shortest decimal for this value, 3.4028235e38, lies slightly above it when read as a
    // double, so a plain comparison with the largest float would refuse it.
    extremes.ratio = std::numeric_limits<float>::max();
    // lowest() is the most negative double; min() would be the smallest positive normal one.
    extremes.precise = std::numeric_limits<double>::lowest();
    const auto back2 = FromJson<Sample>(ToJson(extremes));
    ASSERT_TRUE(back2.ok());
    EXPECT_EQ(*back2, extremes);
}

TEST(JsonRecordTest, UnwritableValuesStillGiveValidJson) {
    Sample s;
    // The byte 0xff cannot occur in UTF-8. It is replaced by a single character and the text
    // around it stays.
    s.label = "bad \xff utf-8";
    // JSON has no spelling for NaN or infinity, so these two values cannot survive the round trip.
    s.ratio = std::nanf("");
    s.precise = std::numeric_limits<double>::infinity();
    const std::string text = ToJson(s);
    const JsonReadResult<Sample> back = FromJson<Sample>(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back->label, "bad \xef\xbf\xbd utf-8");  // replacement character
    EXPECT_EQ(back->ratio, Sample{}.ratio);            // written as null, read back as the default
    EXPECT_EQ(back->precise, Sample{}.precise);
}

TEST(JsonRecordTest, ReadsFromParsedValues) {
    // nlohmann turns a braced list whose elements are all pairs starting with a string into an
    // object, so "ids" and "ordered" are objects here, not arrays.
    nlohmann::json plain = {{"count", 5}, {"ids", {{"appId", "p"}}}, {"ordered", {{"b", 1}, {"a", 2}}}};
    const JsonReadResult<Sample> fromPlain = FromJson<Sample>(plain);
    ASSERT_TRUE(fromPlain.ok());
    EXPECT_EQ(fromPlain->count, 5);
    // "weight" is not given, so the 3 comes from Sample's default for ids.
    EXPECT_EQ(fromPlain->ids, (AdsIds{"p", 3}));
    // A plain json object keeps its keys sorted; an ordered one keeps insertion order.
    EXPECT_EQ(fromPlain->ordered, (std::vector<std::pair<std::string, int>>{{"a", 2}, {"b", 1}}));

    // The same keys in the same order as above, so only the kind of JSON object accounts for the
    // different result.
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(R"({"ordered":{"b":1,"a":2}})");
    EXPECT_EQ(FromJson<Sample>(ordered)->ordered,
              (std::vector<std::pair<std::string, int>>{{"b", 1}, {"a", 2}}));

    EXPECT_EQ(FromJson<Sample>(nlohmann::json::array()).error, "expected a JSON object, got array");
    // A default-constructed value is null. At the top level that is an error, though a null field
    // merely keeps its default.
    EXPECT_EQ(FromJson<Sample>(nlohmann::json()).error, "expected a JSON object, got null");

    EXPECT_EQ(ToJsonValue(AdsIds{"id", 2}), nlohmann::ordered_json::parse(R"({"appId":"id","weight":2})"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Only brackets outside texts count towards the nesting limit, however the texts escape their quotes.
TEST(JsonCheckTest, DepthCountsBracketsOutsideTexts) {
    struct Case {
        std::string text;
        // Inclusive: two nested brackets are still within a limit of 2.
        int maxDepth;
        bool within;
    };
    // In the fourth case the quote is escaped, so the brackets after it are still text. In the
    // fifth the backslash itself is escaped, so the next quote ends the text and the brackets
    // after it reach depth 3, over the limit of 2. The sixth has both, an escaped backslash and
    // then an escaped quote, and stays inside the text. The last never closes its text, so its
    // brackets do not count and even a limit of 0 holds.
    const Case cases[] = {
        {R"([[1]])", 2, true},
        {R"([[[1]]])", 2, false},
        {R"(["[[[[", "{{{{"])", 1, true},
        {R"(["\"[[[["])", 1, true},
        {R"(["\\", [[1]]])", 2, false},
        {R"(["\\\"[[", 1])", 1, true},
        {R"({"a": "", "b": {"c": []}})", 3, true},
        {R"({"a": "", "b": {"c": []}})", 2, false},
        {R"("unterminated [[[)", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonDepthWithin(c.text, c.maxDepth), c.within) << c.text << " within " << c.maxDepth;
}

}  // namespace
}  // namespace engine
