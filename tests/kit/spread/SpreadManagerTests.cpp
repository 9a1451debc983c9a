// The promotion manager against a real HTTP server on 127.0.0.1: where the record comes from, the
// opening of the market page and the next record, the image cache and the names it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/spread/SpreadManager.h"
#include "tests/kit/bridge/ActivityRecorder.h"
#include "tests/kit/spread/SpreadTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PictureBytes.h"

namespace {

using Tamber::Localization::LocalizationManager;
using Tamber::Spread::SpreadManager;
using testsupport::HttpTestServer;

// The parts of a promotion record that the tests vary; Record adds the rest as constants. The
// default picture references hold no slash, so they count as shipped pictures and cause no
// download, and step 0 asks for no next record. A test that wants either has to set it.
struct RecordText {
    std::string icon = "icon_builtin";
    std::string en = "cover_en";
    std::string zh = "cover_zh";
    int step = 0;
    std::string enName = "Rolling Hills";
    std::string zhName = "滚动山丘";
};

// The picture helpers return byte vectors, while the server and WriteCached take strings. Building
// the string from the iterator pair keeps NUL bytes, at which a C string would end.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The ordered JSON type writes the keys in the order they are set here, so one RecordText gives
// one exact text that can be compared with what was stored. The key spellings, converZhUrl and
// converEnUrl included, have to match what the manager reads: a key it does not find leaves that
// field empty.
std::string Record(const RecordText& r) {
    nlohmann::ordered_json j;
    j["zhName"] = r.zhName;
    j["enName"] = r.enName;
    j["appId"] = "com.maker.hills";
    j["iconUrl"] = r.icon;
    j["converZhUrl"] = r.zh;
    j["converEnUrl"] = r.en;
    j["marketUrl"] = "market://details?id=com.maker.hills";
    j["marketWebUrl"] = "https://play.example.com/hills";
    j["step"] = r.step;
    return j.dump();
}

class SpreadManagerTest : public spreadtest::SpreadTest {
protected:
    SpreadManagerTest() {
        EXPECT_TRUE(server.running());
        hostUrl = server.Url("/spread/update.php");
        cacheHost = SpreadManager::HostFolder(server.Url("/"));
    }
    // A record whose three pictures are web addresses on the test server.
    RecordText WebRecord(int step = 0) {
        RecordText r;
        r.icon = server.Url("/img/icon.png");
        r.en = server.Url("/img/cover_en.png");
        r.zh = server.Url("/img/cover_zh.png");
        r.step = step;
        return r;
    }
    void ServePictures(int delayMs = 0) {
        server.Set("/img/icon.png", 200, spreadtest::PngBytes(8, 8), delayMs);
        server.Set("/img/cover_en.png", 200, spreadtest::PngBytes(12, 20), delayMs);
        server.Set("/img/cover_zh.png", 200, spreadtest::PngBytes(14, 22), delayMs);
    }
    bool AllCached() const {
        return IsCached("icon.png") && IsCached("cover_en.png") && IsCached("cover_zh.png");
    }
    bool NoDownloadsRunning() const { return web.pending() == 0; }

    HttpTestServer server;
};

TEST(SpreadFileNames, TheFileNameIsWhatFollowsTheLastSlash) {
    struct Case {
        const char* url;
        const char* name;
    };
    const Case cases[] = {
        {"", ""},
        {"promo_icon", "promo_icon"},
        {"http://cdn.example.com/a/b/icon.png", "icon.png"},
        {"http://cdn.example.com/a/", "http://cdn.example.com/a/"},
        {"a/b/c", "c"},
        {"http://h/x?v=1/icon.png", "icon.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpreadManager::GetFileName(c.url), c.name) << c.url;
    // A reference without a slash names a picture shipped with the app, and one with a slash is a
    // web address. The empty text falls on the shipped side, so it has to be turned away later, by
    // the file name check.
    EXPECT_TRUE(SpreadManager::IsBuildInResource("promo_icon"));
    EXPECT_TRUE(SpreadManager::IsBuildInResource("")) << "an empty text holds no slash";
    EXPECT_FALSE(SpreadManager::IsBuildInResource("http://h/icon.png"));
}

TEST(SpreadFileNames, NamesThatCouldLeaveTheCacheFolderAreRefused) {
    // The text with a NUL is built with an explicit length of 3. From a plain literal the string
    // would end at the NUL and become "a", which is an acceptable name, and the case would test
    // nothing.
    const std::string refused[] = {
        "", ".", "..", "a/b", "a\\b", "..\\..\\settings.db", std::string("a\0b", 3), "http://h/"};
    for (const std::string& name : refused) EXPECT_FALSE(SpreadManager::IsUsableFileName(name)) << name;
    // Just "." and ".." as whole names mean folders, so "..." and "..png" are ordinary file names
    // and must pass. A query stays part of the name, as in "icon.png?v=2", and bytes outside ASCII
    // are allowed.
    const std::string usable[] = {"icon.png", "...", "..png", "icon.png?v=2", "图标.png"};
    for (const std::string& name : usable) EXPECT_TRUE(SpreadManager::IsUsableFileName(name)) << name;
}

TEST(SpreadFileNames, EachHostHasAFolderOfItsOwnWhoseNameIsSafe) {
    struct Case {
        const char* url;
        const char* folder;
    };
    const Case cases[] = {
        {"http://cdn.example.com/a/icon.png", "cdn.example.com"},
        {"https://CDN.Example.COM:8443/icon.png", "cdn.example.com%3A8443"},
        {"http://user:secret@pictures.example.org/icon.png", "pictures.example.org"},
        {"http://127.0.0.1:8080/spread/pictures/icon.png?v=2", "127.0.0.1%3A8080"},
        {"http://[::1]:80/icon.png", "%5B%3A%3A1%5D%3A80"},
        {"http://a%2F..%5Cb/icon.png", "a%252f..%255cb"},
        {"http://../icon.png", "-"},
        {"http:///icon.png", "-"},
        {"pictures/icon.png", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpreadManager::HostFolder(c.url), c.folder) << c.url;
}

TEST_F(SpreadManagerTest, TheShippedRecordAndPicturesAreUsedUntilTheServerSendsOne) {
    const auto market = engine::Assets::Load<engine::TextAsset>("config/market_info.json");
    const auto record = engine::Assets::Load<engine::TextAsset>("config/spread_config.json");
    ASSERT_TRUE(market && record);
    // The web helper is there although no download is expected. Without it no request could be
    // sent, and the empty request list at the end would prove nothing.
    AddWebHelper();
    auto& shipped = AddManager(record->text, market->text);

    EXPECT_EQ(shipped.marketInfo().marketId, "googleplay");
    EXPECT_EQ(shipped.marketInfo().marketPackage, "com.android.vending");
    ASSERT_TRUE(shipped.spreadConfig());
    EXPECT_EQ(shipped.spreadConfig()->enName, "Marble Maze");
    EXPECT_GE(shipped.spreadConfig()->step, 1) << "the first opening asks for a server record";
    EXPECT_EQ(shipped.GetAppName(), shipped.spreadConfig()->zhName)
        << "Chinese without a localization manager";

    const engine::Sprite icon = shipped.GetAppIcon();
    ASSERT_TRUE(icon) << "the icon is a picture shipped with the app";
    EXPECT_EQ(icon.texture->name, "promo_icon");
    EXPECT_EQ(icon.pixelRect(), (engine::Rect{0, 0, 128, 128}));
    const engine::Sprite cover = shipped.GetAppCover();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover.texture->name, "promo_cover_zh");
    // Frames have to run before the check, because a request started on waking would need some
    // time to reach the server and appear in its list.
    RunFor(0.1);
    EXPECT_TRUE(server.RequestLines().empty()) << "nothing is asked at start";
}

TEST_F(SpreadManagerTest, AStoredServerRecordWinsOverTheBuiltInOne) {
    RecordText fromServer;
    fromServer.enName = "From Server";
    // Stored before AddManager, which wakes the manager by activating its object, so the record is
    // in place however early it is read. Both records are valid here and differ in enName, which
    // shows the one that was chosen.
    settings->SetString(SpreadManager::PREF_KEY_SPREAD_CONFIG, Record(fromServer));
    EXPECT_EQ(AddManager(Record(RecordText{})).spreadConfig()->enName, "From Server");

    // A damaged store falls back to the built-in record.
    NewStart();
    settings->SetString(SpreadManager::PREF_KEY_SPREAD_CONFIG, "{broken");
    EXPECT_EQ(AddManager(Record(RecordText{})).spreadConfig()->enName, "Rolling Hills");
    EXPECT_TRUE(log.Contains("stored promotion record does not parse", engine::LogLevel::Error));
}

// AddManager turns nullopt into a null spreadConfigFile, and the settings are empty too, so there
// is no source for a record. Each getter must then give an empty result, and DoSpread must return
// without opening an address or sending a request.
TEST_F(SpreadManagerTest, WithoutARecordThereIsNoNameNoPictureAndNoOpening) {
    AddWebHelper();
    auto& manager = AddManager(std::nullopt);
    EXPECT_FALSE(manager.spreadConfig());
    EXPECT_EQ(manager.GetAppName(), "");
    EXPECT_FALSE(manager.GetAppIcon());
    EXPECT_FALSE(manager.GetAppCover());
    manager.DoSpread();
    RunFor(0.1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(server.RequestLines().empty());
}

TEST_F(SpreadManagerTest, WithNoServerConfiguredAnOpeningAsksNothingAndSaysSo) {
    AddWebHelper();
    RecordText builtIn;
    builtIn.step = 3;
    hostUrl.clear();  // neither the scene nor the shipped config/server.json names a server
    auto& manager = AddManager(Record(builtIn));
    manager.DoSpread();
    RunFor(0.1);
    EXPECT_EQ(opened.size(), 1u) << "the market link still opens";
    EXPECT_TRUE(server.RequestLines().empty());
    EXPECT_TRUE(log.Contains("no server configured", engine::LogLevel::Info));
}

TEST_F(SpreadManagerTest, NameAndCoverFollowTheLanguageChoice) {
    using L = LocalizationManager::Language;
    struct Case {
        std::optional<L> language;  // none: no localization manager
        engine::SystemLanguage device;
        bool chinese;
    };
    // Without a manager the choice is Chinese whatever the device says, and an explicit language
    // beats the device language. NONE leaves it to the device, where ChineseSimplified alone of
    // the three Chinese values selects the Chinese texts; Chinese and ChineseTraditional give
    // English.
    const Case cases[] = {
        {std::nullopt, engine::SystemLanguage::English, true},
        {L::ENGLISH, engine::SystemLanguage::ChineseSimplified, false},
        {L::CHINESE, engine::SystemLanguage::English, true},
        {L::NONE, engine::SystemLanguage::ChineseSimplified, true},
        {L::NONE, engine::SystemLanguage::ChineseTraditional, false},
        {L::NONE, engine::SystemLanguage::Chinese, false},
    };
    RecordText r;
    r.icon = "promo_icon";
    r.zh = "promo_cover_zh";
    r.en = "promo_cover_en.png";  // a shipped name may carry its extension
    for (const Case& c : cases) {
        NewStart();
        // NewStart does not reset this override, so each case sets its own device language, and
        // does so before the localization and promotion managers of that start are created.
        engine::Application::SetDeviceLanguageOverride(c.device);
        if (c.language) AddLocalization(*c.language);
        auto& manager = AddManager(Record(r));
        const std::string where =
            std::string(engine::ToString(c.device)) + (c.language ? " with manager" : "");
        EXPECT_EQ(manager.GetAppName(), c.chinese ? r.zhName : r.enName) << where;
        const engine::Sprite cover = manager.GetAppCover();
        ASSERT_TRUE(cover) << where;
        EXPECT_EQ(cover.texture->name, c.chinese ? "promo_cover_zh" : "promo_cover_en") << where;
    }
}

TEST_F(SpreadManagerTest, TheMarketAppGetsTheLinkOnlyWhenItIsInstalled) {
    const std::shared_ptr<kittest::ActivityLog> android = kittest::ActivityRecorder::Install();
    // Answers true for the package named in kMarket and false for another one. If the manager
    // asked about the promoted app instead of the market app, isMarketInstalled would come out
    // false.
    android->answers["isPackageInstalled"] = [](const std::vector<engine::JavaArgument>& arguments) {
        return std::get<std::string>(arguments.at(0)) == "com.market.app";
    };
    AddWebHelper();
    auto& installed = AddManager(Record(RecordText{}));
    // The question is asked once, while the manager is being created. That is why the Android side
    // is installed before AddManager above and removed before the second manager is made below.
    EXPECT_EQ(android->Named("isPackageInstalled"),
              std::vector<std::string>{"isPackageInstalled(\"com.market.app\")"});
    EXPECT_TRUE(installed.isMarketInstalled);
    installed.DoSpread();

    engine::AndroidActivity::Uninstall();
    NewStart();
    AddWebHelper();
    auto& notInstalled = AddManager(Record(RecordText{}));
    EXPECT_FALSE(notInstalled.isMarketInstalled) << "no Android side: not installed";
    notInstalled.DoSpread();

    // The list of opened addresses belongs to the fixture and lives through NewStart, so it holds
    // both openings in order: the market link from the first start, then the web address from the
    // second.
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.maker.hills",
                                                "https://play.example.com/hills"}));
    RunFor(0.3);
    EXPECT_TRUE(server.RequestLines().empty()) << "step 0 asks for no next record";
}

TEST_F(SpreadManagerTest, AnOpeningWithAStepTakesTheNextRecordBeforeItsPicturesArrive) {
    RecordText next = WebRecord(0);
    next.enName = "Next App";
    const std::string body = Record(next);
    server.Set("/spread/update.php", 200, body);
    // The 400 ms delay holds the pictures back while the record itself is answered at once. This
    // opens the gap in which the new record is already current but its icon is not in the cache
    // yet.
    ServePictures(400);
    AddWebHelper();
    RecordText builtIn;
    builtIn.step = 3;
    auto& manager = AddManager(Record(builtIn));
    int raised = 0;
    // Starts as true so that the later check can pass only if the callback ran and found no icon
    // at that moment.
    bool iconAtRaise = true;
    SpreadManager::SpreadAppUpdated.Add(&raised, [&] {
        ++raised;
        iconAtRaise = static_cast<bool>(manager.GetAppIcon());
    });

    manager.DoSpread();
    ASSERT_TRUE(RunUntil([&] { return raised > 0; }));
    // The first request is the one for the record, as the built-in picture names need no download.
    // Its query takes m1 from kMarket and 3 from the record in use when the button was pressed,
    // not the step 0 of the record that comes back.
    EXPECT_EQ(server.RequestLines().at(0), "GET /spread/update.php?marketId=m1&spreadStep=3 HTTP/1.1");
    EXPECT_EQ(manager.spreadConfig()->enName, "Next App");
    EXPECT_EQ(Stored(), body) << "the answer is stored exactly as received";
    EXPECT_FALSE(iconAtRaise) << "raised while the new pictures are still downloading, without failing";

    ASSERT_TRUE(RunUntil([&] { return AllCached() && NoDownloadsRunning(); }));
    const engine::Sprite icon = manager.GetAppIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon.pixelRect(), (engine::Rect{0, 0, 8, 8}));
    // Comparing the whole file shows that the cache holds the received bytes and not a picture
    // that was decoded and written again.
    EXPECT_EQ(ReadCached("cover_zh.png"), spreadtest::PngBytes(14, 22)) << "the body exactly as received";
    EXPECT_EQ(manager.GetAppCover().pixelRect(), (engine::Rect{0, 0, 14, 22}));

    // The new record's step is 0: the next opening only opens.
    manager.DoSpread();
    RunFor(0.3);
    EXPECT_EQ(server.Hits("/spread/update.php"), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(opened.size(), 2u);

    // The stored record is the current one at the next start.
    NewStart();
    // The same built-in record is handed in again, with step 3 and the name "Rolling Hills". That
    // "Next App" comes out shows that the stored answer takes precedence after a restart.
    EXPECT_EQ(AddManager(Record(builtIn)).spreadConfig()->enName, "Next App");
}

TEST_F(SpreadManagerTest, PicturesAreDownloadedOnceAndServeEveryLaterStart) {
    ServePictures();
    RecordText r = WebRecord();
    // Files are cached under the last part of the address, so both covers map to cover_en.png. One
    // download has to be enough for the two, which leaves two requests in total: the icon and one
    // cover.
    r.zh = server.Url("/other/cover_en.png");  // the same last part as the English cover
    AddWebHelper();
    AddManager(Record(r));
    ASSERT_TRUE(
        RunUntil([&] { return IsCached("icon.png") && IsCached("cover_en.png") && NoDownloadsRunning(); }));
    RunFor(0.2);
    EXPECT_EQ(server.Hits("/img/icon.png"), 1);
    EXPECT_EQ(server.Hits("/img/cover_en.png"), 1);
    EXPECT_EQ(server.Hits("/other/cover_en.png"), 0) << "one file serves both addresses";

    for (int start = 0; start < 2; ++start) {
        NewStart();
        AddWebHelper();
        auto& manager = AddManager(Record(r));
        RunFor(0.2);
        EXPECT_EQ(manager.GetAppIcon().pixelRect(), (engine::Rect{0, 0, 8, 8}));
        // There is no localization manager, so the Chinese cover is asked for. It has the 12x20
        // size of the English picture because both addresses lead to the same cached file.
        EXPECT_EQ(manager.GetAppCover().pixelRect(), (engine::Rect{0, 0, 12, 20}))
            << "zh cover shares the file";
    }
    EXPECT_EQ(server.RequestLines().size(), 2u) << "later starts read the cache";
}

TEST_F(SpreadManagerTest, AFailedDownloadLeavesNoFileAndIsAskedForAgainAtTheNextStart) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* logged;
    };
    // The logged texts all differ, so a line left by an earlier case cannot satisfy a later one.
    // The damaged picture keeps its first 60 bytes: the PNG signature and header chunk take 33 of
    // them and stay whole, so the size can be read but the pixel data is cut off.
    const Case cases[] = {
        {"network failure", HttpTestServer::kDrop, "", "could not be downloaded"},
        {"HTTP error page", 404, "<h1>Not Found</h1>", "answered HTTP 404"},
        {"not a picture", 200, "<html>captive portal</html>", "is refused (it is not a PNG or JPEG picture)"},
        {"over the pixel budget", 200, Bytes(testsupport::PngHeaderOnly(12000, 12000)),
         "is refused (it is 12000 x 12000 pixels, over the budget"},
        {"damaged picture", 200, spreadtest::PngBytes(8, 8).substr(0, 60), "is refused (a damaged"},
    };
    for (const Case& c : cases) {
        // The round before ended with three good pictures in the cache. If they stayed, this start
        // would read them and send no requests, and the wait for three new request lines would run
        // out.
        std::filesystem::remove_all(DataFolder());
        server.Set("/img/icon.png", c.status, c.body);
        server.Set("/img/cover_en.png", c.status, c.body);
        server.Set("/img/cover_zh.png", c.status, c.body);
        NewStart();
        AddWebHelper();
        auto& manager = AddManager(Record(WebRecord()));
        const size_t before = server.RequestLines().size();
        ASSERT_TRUE(RunUntil([&] {
            return server.RequestLines().size() == before + 3 && NoDownloadsRunning();
        })) << c.what;
        RunFor(0.05);
        EXPECT_FALSE(IsCached("icon.png")) << c.what;
        // The name with .download is checked as well, so that a failure leaves neither a finished
        // file nor a partial one behind.
        EXPECT_FALSE(IsCached("icon.png.download")) << c.what;
        EXPECT_FALSE(manager.GetAppIcon()) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;

        // The same addresses now answer with good pictures. The new start must ask for them again,
        // which shows that an earlier failure is not remembered.
        ServePictures();
        NewStart();
        AddWebHelper();
        auto& again = AddManager(Record(WebRecord()));
        ASSERT_TRUE(RunUntil([&] { return AllCached() && NoDownloadsRunning(); })) << c.what;
        EXPECT_TRUE(again.GetAppIcon()) << c.what;
    }
}

TEST_F(SpreadManagerTest, AnAnswerThatIsNotARecordIsIgnored) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"empty body", 200, ""},
        {"HTML", 200, "<html>hello</html>"},
        {"JSON that is no object", 200, "[1,2,3]"},
        {"cut-off JSON", 200, R"({"enName":"Half)"},
        {"server error page", 500, "<h1>Internal Server Error</h1>"},
        {"a step past the integer limit", 200, R"({"enName":"Big","step":3000000000})"},
        {"a step that is a text", 200, R"({"enName":"Text","step":"2"})"},
        {"a name that is a number", 200, R"({"enName":5,"step":1})"},
        {"deep nesting", 200, "{\"x\":" + std::string(20000, '[') + std::string(20000, ']') + "}"},
        {"network failure", HttpTestServer::kDrop, ""},
    };
    RecordText builtIn;
    builtIn.step = 1;
    for (const Case& c : cases) {
        server.Set("/spread/update.php", c.status, c.body);
        NewStart();
        AddWebHelper();
        auto& manager = AddManager(Record(builtIn));
        int raised = 0;
        SpreadManager::SpreadAppUpdated.Add(&raised, [&] { ++raised; });
        const int before = server.Hits("/spread/update.php");
        manager.DoSpread();
        ASSERT_TRUE(RunUntil([&] {
            return server.Hits("/spread/update.php") == before + 1 && NoDownloadsRunning();
        })) << c.what;
        RunFor(0.05);
        EXPECT_EQ(manager.spreadConfig()->enName, "Rolling Hills") << c.what;
        EXPECT_EQ(Stored(), "") << c.what;
        EXPECT_EQ(raised, 0) << c.what;
        SpreadManager::SpreadAppUpdated.Remove(&raised);
    }

    // Any JSON object is a record: missing keys leave empty fields and step 0, which ends the sequence.
    server.Set("/spread/update.php", 200, R"({"unknown":1})");
    NewStart();
    AddWebHelper();
    auto& manager = AddManager(Record(builtIn));
    int raised = 0;
    SpreadManager::SpreadAppUpdated.Add(&raised, [&] { ++raised; });
    manager.DoSpread();
    ASSERT_TRUE(RunUntil([&] { return raised > 0; }));
    EXPECT_EQ(Stored(), R"({"unknown":1})");
    EXPECT_EQ(manager.spreadConfig()->enName, "");
    EXPECT_EQ(manager.spreadConfig()->step, 0);
    EXPECT_FALSE(manager.GetAppIcon()) << "an empty icon reference gives no picture";
}

TEST_F(SpreadManagerTest, HostileFileNamesAreNeitherDownloadedNorRead) {
    // A valid picture where a careless join of each name would land.
    const std::string png = spreadtest::PngBytes(4, 4);
    WriteCached("a\\b", png);
    WriteCached("x", png);
    // The server would answer these paths with a good picture, so a name that slipped through the
    // check would show up as a request line and possibly as a loaded icon.
    server.Set("/a\\b", 200, png);
    server.Set("/x", 200, png);
    const std::string refused[] = {
        server.Url("/img/"),                       // ends in "/": the whole address would be the name
        server.Url("/.."),                         // the parent of the data folder
        server.Url("/."),                          // the data folder itself
        server.Url("/a\\b"),                       // a backslash
        server.Url("/x") + std::string("\0y", 2),  // a NUL cuts the name short
        "..",                                      // shipped-picture names are checked the same way
        "..\\..\\settings",
        std::string("x\0", 2),
    };
    for (const std::string& url : refused) {
        NewStart();
        AddWebHelper();
        RecordText r;
        // One reference fills all three fields, so the icon and the cover are both refused
        // whichever language is chosen.
        r.icon = r.en = r.zh = url;
        auto& manager = AddManager(Record(r));
        RunFor(0.15);
        EXPECT_FALSE(manager.GetAppIcon()) << url;
        EXPECT_FALSE(manager.GetAppCover()) << url;
    }
    EXPECT_TRUE(server.RequestLines().empty()) << "nothing refused is downloaded";
    EXPECT_TRUE(log.Contains("refused to download", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("refused to load", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("\\x00")) << "a NUL is shown, not written raw";
}

TEST_F(SpreadManagerTest, ACacheFileThatIsMissingOrBrokenGivesNoPicture) {
    auto& manager = AddManager(Record(WebRecord()));  // no web helper: nothing is downloaded
    EXPECT_FALSE(manager.GetAppIcon());
    EXPECT_EQ(log.ErrorCount(), 0) << "a picture still on its way is no error";

    // Damaged on the device: no picture, and the file is gone so that the next start downloads it again.
    WriteCached("icon.png", "not a picture");
    EXPECT_FALSE(manager.GetAppIcon());
    EXPECT_TRUE(log.Contains("icon.png", engine::LogLevel::Error));
    EXPECT_FALSE(IsCached("icon.png")) << "the cache keeps no bytes that do not decode";
    // The file is written anew because the call above removed it. This time the bytes start as a
    // PNG of 12000 x 12000 pixels, so it is the size and not the file type that rules the picture
    // out.
    WriteCached("icon.png", Bytes(testsupport::PngHeaderOnly(12000, 12000)));
    EXPECT_FALSE(manager.GetAppIcon());
    EXPECT_FALSE(IsCached("icon.png"));

    // Read and decoded on every call: a file replaced meanwhile shows at once.
    WriteCached("icon.png", spreadtest::PngBytes(3, 5));
    // The two files have different shapes, 3x5 and then 6x2, so a sprite kept from the first call
    // could not pass the second check.
    EXPECT_EQ(manager.GetAppIcon().pixelRect(), (engine::Rect{0, 0, 3, 5}));
    WriteCached("icon.png", spreadtest::PngBytes(6, 2));
    EXPECT_EQ(manager.GetAppIcon().pixelRect(), (engine::Rect{0, 0, 6, 2}));
}

// The manager wakes before there is a helper to download with, so it has to begin once one
// appears. Exactly three requests also rule out that a picture is fetched twice because of the
// late start.
TEST_F(SpreadManagerTest, PicturesAreFetchedWhenTheWebHelperComesAfterTheManager) {
    ServePictures();
    AddManager(Record(WebRecord()));
    AddWebHelper();
    ASSERT_TRUE(RunUntil([&] { return AllCached(); }));
    RunFor(0.1);
    EXPECT_EQ(server.RequestLines().size(), 3u);
}

TEST_F(SpreadManagerTest, ABuiltInIconKeepsWebCoversFromBeingFetched) {
    // Both covers are web addresses that are not cached, while the icon is replaced by a name
    // without a slash. No request at all may follow, so the covers are not judged on their own.
    RecordText r = WebRecord();
    r.icon = "promo_icon";
    AddWebHelper();
    auto& manager = AddManager(Record(r));
    RunFor(0.2);
    EXPECT_TRUE(server.RequestLines().empty()) << "only the icon decides";
    EXPECT_TRUE(manager.GetAppIcon());
}

}  // namespace

namespace {

// Pictures of the same name on two hosts are two files; the cache is the app's cache folder, apart from its
// data; pictures an older build kept in the data folder under their names alone move into it once.
class SpreadCacheTest : public SpreadManagerTest {
protected:
    static std::string ReadBytesOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    RecordText OnHost(const HttpTestServer& host) {
        RecordText r;
        r.icon = host.Url("/img/icon.png");
        r.en = host.Url("/img/cover_en.png");
        r.zh = host.Url("/img/cover_zh.png");
        return r;
    }
    HttpTestServer other;
};

TEST_F(SpreadCacheTest, TwoHostsPicturesOfOneNameAreTwoFiles) {
    ServePictures();
    other.Set("/img/icon.png", 200, spreadtest::PngBytes(4, 6));
    other.Set("/img/cover_en.png", 200, spreadtest::PngBytes(5, 7));
    other.Set("/img/cover_zh.png", 200, spreadtest::PngBytes(6, 8));
    AddWebHelper();
    AddManager(Record(OnHost(server)));
    ASSERT_TRUE(RunUntil([&] { return AllCached() && NoDownloadsRunning(); }));

    NewStart();
    AddWebHelper();
    auto& manager = AddManager(Record(OnHost(other)));
    ASSERT_TRUE(RunUntil([&] { return other.Hits("/img/icon.png") == 1 && NoDownloadsRunning(); }))
        << "the other host's icon.png is its own picture";
    RunFor(0.05);
    EXPECT_EQ(manager.GetAppIcon().pixelRect(), (engine::Rect{0, 0, 4, 6}));
    EXPECT_EQ(ReadCached("icon.png"), spreadtest::PngBytes(8, 8)) << "the first host's picture stays";
    const std::filesystem::path otherFile =
        DataFolder() / "cache" / "pictures" / SpreadManager::HostFolder(other.Url("/")) / "icon.png";
    EXPECT_EQ(SpreadManager::CachedFile(other.Url("/img/icon.png")), otherFile);
    EXPECT_TRUE(std::filesystem::exists(otherFile));
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        EXPECT_TRUE(entry.path().filename() == "cache") << entry.path() << " is no picture of the cache";
}

TEST_F(SpreadCacheTest, PicturesOfTheOldCacheAreMovedOnceAndNotDownloaded) {
    // The old layout: pictures in the data folder under their names alone, beside the player's own files.
    std::filesystem::create_directories(DataFolder());
    std::ofstream(DataFolder() / "icon.png", std::ios::binary) << spreadtest::PngBytes(3, 5);
    std::ofstream(DataFolder() / "cover_en.png", std::ios::binary) << spreadtest::PngBytes(12, 20);
    std::ofstream(DataFolder() / "screenshot.png", std::ios::binary) << spreadtest::PngBytes(2, 2);
    ServePictures();
    AddWebHelper();
    auto& manager = AddManager(Record(WebRecord()));
    ASSERT_TRUE(RunUntil([&] { return IsCached("cover_zh.png") && NoDownloadsRunning(); }));
    RunFor(0.05);
    EXPECT_EQ(server.Hits("/img/icon.png"), 0) << "the old cache's picture serves";
    EXPECT_EQ(server.Hits("/img/cover_en.png"), 0);
    EXPECT_EQ(server.Hits("/img/cover_zh.png"), 1) << "a picture the old cache lacks is downloaded";
    EXPECT_EQ(ReadCached("icon.png"), spreadtest::PngBytes(3, 5));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "icon.png")) << "moved, not copied";
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "cover_en.png"));
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "screenshot.png"))
        << "no address names it: left alone";
    EXPECT_EQ(manager.GetAppIcon().pixelRect(), (engine::Rect{0, 0, 3, 5}));
    EXPECT_TRUE(log.Contains("is moved to " + Cached("icon.png").string()));

    // Only pictures move: a record naming a file of the data folder that is none, the player's stored
    // settings, leaves it where it is.
    {
        auto player = engine::StoredSettings::Open(DataFolder() / "settings.db");
        ASSERT_NE(player, nullptr);
        player->SetInt("level", 9);
        ASSERT_TRUE(player->Flush());
    }
    const std::string store = ReadBytesOf(DataFolder() / "settings.db");
    ASSERT_FALSE(store.empty());
    NewStart();
    AddWebHelper();
    RecordText named;
    named.icon = named.en = named.zh = server.Url("/img/settings.db");
    auto& naming = AddManager(Record(named));
    RunFor(0.2);
    EXPECT_FALSE(naming.GetAppIcon());
    EXPECT_EQ(ReadBytesOf(DataFolder() / "settings.db"), store) << "the stored settings stay as they were";

    // Moved once: another host's icon.png is downloaded, not taken from the old place again.
    other.Set("/img/icon.png", 200, spreadtest::PngBytes(4, 6));
    NewStart();
    AddWebHelper();
    AddManager(Record(OnHost(other)));
    ASSERT_TRUE(RunUntil([&] { return other.Hits("/img/icon.png") == 1 && NoDownloadsRunning(); }));
    EXPECT_EQ(ReadCached("icon.png"), spreadtest::PngBytes(3, 5));
}

}  // namespace
