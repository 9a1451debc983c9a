// Asset sources: checked asset paths, the zip archive source (names checked when it opens, damaged entries
// refused), and the game's assets read through an archive.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/ArchiveAssetSource.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FolderAssetSource.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

// Checks three layers of asset reading against small archives and folders built on the spot: the
// path normaliser, the zip source used directly, and the global Assets functions on top of either
// kind of source. Tests that need an archive write it with WriteZip, open it, read entries back,
// and look in a LogCapture for the error each refusal must leave. Assets is state shared by the
// whole program, so the tests that swap its source or folders remember the previous root and put
// it back before they end. Two helpers damage finished archives byte by byte, which depends on the
// exact zip layout.
class Scratch : public TemporaryFolder {
public:
    Scratch() : TemporaryFolder("chainshot-assets") {}
};

// Writes a zip of (name, content) entries, stored without compression (or deflated); a name ending in '/'
// is a folder.
void WriteZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries,
              zip_int32_t method = ZIP_CM_STORE) {
    // The ASSERT macros leave only this helper, not the calling test, and they need a function
    // that returns void.
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        if (name.ends_with('/')) {
            // The source gets folder entries of their own this way, as real archives have them;
            // the content paired with such a name is ignored.
            ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The final 0 tells libzip not to free the buffer, and libzip reads it only in zip_close.
        // The strings in entries must therefore stay alive and unchanged until then, which is why
        // the loop takes them by reference and not by copy.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name << ": " << zip_strerror(archive);
        // Compression is set per entry by the index just returned. Tests that search the file for
        // its content rely on the default, which stores the bytes as they are.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
    }
    // Nothing reaches the disk before this call, so a failed close means there is no archive to
    // test.
    ASSERT_EQ(zip_close(archive), 0);
}

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    // The placeholder keeps a missing asset apart from an empty one in a failed comparison.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(nothing)";
}

TEST(NormalAssetPath, KeepsPathsInsideTheAssetsAndRefusesTheRest) {
    // Accepted paths come back with "." parts, doubled slashes and the trailing slash removed. Any
    // ".." is refused, even in "scenes/.." which would not climb out, and so are absolute paths,
    // backslashes, drive letters and control characters. "./" is refused because nothing is left
    // of it once it is normalised.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"scenes/Game.json", "scenes/Game.json"},
        {"./fonts//a.ttf", "fonts/a.ttf"},
        {"a/./b/", "a/b"},
        {"/etc/passwd", std::nullopt},
        {"../secret", std::nullopt},
        {"scenes/../../secret", std::nullopt},
        {"scenes/..", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"C:/Windows", std::nullopt},
        {"a/\x01name", std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(NormalAssetPath(path), expected) << path;
}

TEST(ArchiveAssetSource, ServesTheEntriesAndNeverOnesThatCouldLeaveTheAssets) {
    Scratch scratch;
    const auto file = scratch.path() / "game.zip";
    // Of the six entries two are served and three refused; the folder "scenes/" counts as neither.
    WriteZip(file, {{"scenes/", ""},
                    {"scenes/Game.json", "{\"objects\": []}"},
                    {"texts/a.txt", "text a"},
                    {"/etc/passwd", "absolute"},
                    {"../outside.txt", "up"},
                    {"texts/../../outside.txt", "up again"}});
    LogCapture log;
    std::string error;
    auto source = ArchiveAssetSource::Open(file, error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(source->entryCount(), 2u);
    EXPECT_EQ(source->refusedCount(), 3u);
    EXPECT_TRUE(log.Contains("\"../outside.txt\" that could leave the assets", LogLevel::Error));
    EXPECT_TRUE(log.Contains("\"/etc/passwd\"", LogLevel::Error));

    EXPECT_EQ(Text(source->Read("scenes/Game.json")), "{\"objects\": []}");
    EXPECT_EQ(Text(source->Read("texts/a.txt")), "text a");
    // "etc/passwd" and "outside.txt" are what the refused names would become if the slash or the
    // dots were merely stripped, so this proves the entries are dropped and not renamed. "scenes"
    // shows that a folder is not an asset.
    for (const char* refused : {"etc/passwd", "outside.txt", "../outside.txt", "scenes"}) {
        EXPECT_FALSE(source->Contains(refused)) << refused;
        EXPECT_EQ(source->Read(refused), std::nullopt) << refused;
    }
    EXPECT_EQ(source->Describe("texts/a.txt"), file.string() + ":texts/a.txt");
}

TEST(ArchiveAssetSource, APrefixPicksTheAssetsFolderOfAnApk) {
    Scratch scratch;
    const auto file = scratch.path() / "game.apk";
    // The prefix is cut off before a name is judged: "assets/../lib/x.so" leaves "../lib/x.so",
    // which is refused. The manifest lies outside the prefix, so it is left out without counting
    // as refused, and the count stays at 1.
    WriteZip(file, {{"AndroidManifest.xml", "<manifest/>"},
                    {"assets/scenes/Game.json", "{}"},
                    {"assets/../lib/x.so", "no"}});
    LogCapture log;
    std::string error;
    auto source = ArchiveAssetSource::Open(file, error, "assets/");
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(Text(source->Read("scenes/Game.json")), "{}");
    EXPECT_FALSE(source->Contains("AndroidManifest.xml"));
    EXPECT_FALSE(source->Contains("lib/x.so"));
    EXPECT_EQ(source->refusedCount(), 1u);
}

TEST(ArchiveAssetSource, ADamagedEntryOrABrokenArchiveIsAnErrorNotAnAsset) {
    Scratch scratch;
    const auto file = scratch.path() / "game.zip";
    const std::string content = "a picture's bytes, stored as they are";
    WriteZip(file, {{"pictures/a.png", content}, {"texts/b.txt", "fine"}});
    // Damage the stored bytes of the first entry: its checksum no longer matches.
    {
        // The enclosing block closes the stream, so the changed byte is on disk before the archive
        // is opened.
        std::fstream zip(file, std::ios::in | std::ios::out | std::ios::binary);
        // Reading through the buffer iterators leaves the stream's end-of-file and fail flags
        // unset, so the seek below works without a clear().
        std::string bytes((std::istreambuf_iterator<char>(zip)), std::istreambuf_iterator<char>());
        const size_t at = bytes.find(content);
        ASSERT_NE(at, std::string::npos);
        zip.seekp(static_cast<std::streamoff>(at));
        // Swapping "a" for "A" keeps the length, so every offset in the archive still holds and
        // only the checksum is wrong.
        zip.put('A');
    }
    LogCapture log;
    std::string error;
    auto source = ArchiveAssetSource::Open(file, error);
    // Opening succeeds because the damage shows only when the entry's data is read; the other
    // entry must stay readable.
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(source->Read("pictures/a.png"), std::nullopt);
    EXPECT_TRUE(log.Contains("cannot read " + file.string() + ":pictures/a.png", LogLevel::Error));
    EXPECT_EQ(Text(source->Read("texts/b.txt")), "fine");

    std::ofstream(scratch.path() / "not.zip") << "not a zip at all";
    // One file exists but is no zip, the other was never written. Both must give null and an error
    // that names the file.
    for (const auto& bad : {scratch.path() / "not.zip", scratch.path() / "missing.zip"}) {
        // Cleared on each pass so that a message from the previous file cannot satisfy the check.
        error.clear();
        EXPECT_EQ(ArchiveAssetSource::Open(bad, error), nullptr) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
}

// The engine's assets read from an archive: texts, typed assets, the existence test and refused paths.
TEST(AssetsFromAnArchive, LoadLikeTheFolderAndRefuseWhatIsNotThere) {
    Scratch scratch;
    const auto file = scratch.path() / "game.zip";
    WriteZip(file, {{"texts/hello.txt", "hello"}, {"config/a.json", "[1]"}});
    const std::filesystem::path previous = Assets::Root();
    std::string error;
    auto source = ArchiveAssetSource::Open(file, error);
    ASSERT_NE(source, nullptr) << error;
    // The source is handed over here, so the checks below go through Assets alone.
    Assets::SetSource(std::move(source));
    {
        LogCapture log;
        EXPECT_EQ(Assets::ReadText("texts/hello.txt"), "hello");
        auto text = Assets::Load<TextAsset>("config/a.json");
        ASSERT_NE(text, nullptr);
        // The asset's name is the file name without folder and extension.
        EXPECT_EQ(text->name, "a");
        EXPECT_EQ(text->text, "[1]");
        // Paths are normalised before the lookup, so the leading "./" still finds the entry.
        EXPECT_TRUE(Assets::Exists("./texts/hello.txt"));
        EXPECT_FALSE(Assets::Exists("texts/missing.txt"));
        EXPECT_EQ(Assets::ReadText("texts/missing.txt"), std::nullopt);
        EXPECT_TRUE(log.Contains("no asset \"texts/missing.txt\"", LogLevel::Error));
        EXPECT_EQ(Assets::ReadText("../game.zip"), std::nullopt);
        EXPECT_TRUE(log.Contains("refused path \"../game.zip\"", LogLevel::Error));
        EXPECT_EQ(Assets::Describe("texts/hello.txt"), file.string() + ":texts/hello.txt");
    }
    Assets::SetRoot(previous);
}

// The built-in folders a program sets: read first the root, then the further folders for what it lacks, and
// what Reset() goes back to; with none set nothing is read, not even from the working folder.
TEST(AssetsBuiltInFolders, AreReadInOrderAndKeptByResetAndNoneReadsNothing) {
    Scratch scratch;
    const auto root = scratch.path() / "root";
    const auto more = scratch.path() / "more";
    std::filesystem::create_directories(root / "texts");
    std::filesystem::create_directories(more / "texts");
    std::ofstream(root / "texts" / "a.txt") << "root's";
    std::ofstream(more / "texts" / "a.txt") << "more's";
    std::ofstream(more / "texts" / "b.txt") << "only more's";
    const std::filesystem::path previous = Assets::Root();
    const std::filesystem::path workingFolder = std::filesystem::current_path();

    Assets::SetBuiltInFolders(root, {more});
    // Moves the root somewhere else first, so that Reset() has something to undo.
    Assets::SetRoot(scratch.path());
    Assets::Reset();
    EXPECT_EQ(Assets::Root(), root);
    // Both folders hold a.txt and the root wins; b.txt exists only in the further folder, so it is
    // found there.
    EXPECT_EQ(Assets::ReadText("texts/a.txt"), "root's");
    EXPECT_EQ(Assets::ReadText("texts/b.txt"), "only more's");

    Assets::SetBuiltInFolders({});
    // The working folder now holds texts/a.txt, so an empty root joined to the path and opened as
    // a relative path would find it. The checks below prove that this does not happen.
    std::filesystem::current_path(root);
    {
        LogCapture log;
        EXPECT_TRUE(Assets::Root().empty());
        EXPECT_FALSE(Assets::Exists("texts/a.txt"));
        EXPECT_EQ(Assets::ReadText("texts/a.txt"), std::nullopt);
        EXPECT_TRUE(log.Contains("no asset \"texts/a.txt\"", LogLevel::Error));
    }
    // The working folder belongs to the whole process, so it is restored for the tests that
    // follow.
    std::filesystem::current_path(workingFolder);
    Assets::SetBuiltInFolders(CHAINSHOT_ASSET_DIR, {CHAINSHOT_EXTRA_ASSET_DIR});
    EXPECT_EQ(Assets::Root(), previous);
}

// Sets the uncompressed size an archive declares for its entries, in the local and the central headers.
void DeclareSize(const std::filesystem::path& file, uint32_t size) {
    // Opened for both reading and writing without truncation: the whole file is read, patched in
    // memory and written back at the same length.
    std::fstream zip(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(zip)), std::istreambuf_iterator<char>());
    const auto patch = [&](const std::string& signature, size_t offset) {
        // Visits each header with this signature and writes the size low byte first, so 4 becomes
        // 04 00 00 00. Checksum and compressed size stay as they were.
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            for (size_t i = 0; i < 4; ++i)
                bytes[at + offset + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
    };
    // The uncompressed size sits 22 bytes into a local header and 24 bytes into a central one.
    // Both are patched so that the two agree.
    patch(std::string("PK\x03\x04", 4), 22);
    patch(std::string("PK\x01\x02", 4), 24);
    zip.seekp(0);
    zip.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Texts are refused over their limit before they are read whole, from the size the entry declares and, for
// an archive that understates it, while reading; other assets keep the larger limit.
TEST(AssetSizeLimits, ATextOverItsLimitIsRefusedByNameBeforeItIsReadOrParsed) {
    Scratch scratch;
    const auto file = scratch.path() / "game.zip";
    // Five megabytes of white space around a JSON array: deflated to a few kilobytes.
    const std::string big = "[" + std::string(5u << 20, ' ') + "]";
    WriteZip(file,
             {{"scenes/Huge.json", big},
              {"config/ads_config.json", big},
              {"sounds/big.wav", big},
              {"scenes/Small.json", "[1]"}},
             ZIP_CM_DEFLATE);
    // Proves the archive is tiny, so a refusal must come from the unpacked size, here 5,242,882
    // bytes, and not from the size of the file.
    EXPECT_LT(std::filesystem::file_size(file), 100000u);
    const std::filesystem::path previous = Assets::Root();
    std::string error;
    Assets::SetSource(ArchiveAssetSource::Open(file, error));
    {
        LogCapture log;
        EXPECT_EQ(Assets::ReadText("scenes/Huge.json"), std::nullopt);
        EXPECT_TRUE(log.Contains(file.string() + ":scenes/Huge.json is " + std::to_string(big.size()) +
                                     " bytes, more than the " + std::to_string(kMaxTextAssetBytes),
                                 LogLevel::Error));
        EXPECT_EQ(Assets::Load<TextAsset>("config/ads_config.json"), nullptr);
        EXPECT_TRUE(log.Contains(":config/ads_config.json is ", LogLevel::Error));
        // One error for each refused text, with nothing logged twice.
        EXPECT_EQ(log.ErrorCount(), 2);
        // A sound (or a picture) is no text: its bytes are read, and its decoder judges them.
        EXPECT_EQ(Assets::ReadBytes("sounds/big.wav")->size(), big.size());
        EXPECT_EQ(Assets::ReadText("scenes/Small.json"), "[1]");
    }
    // The same limits for a folder.
    std::filesystem::create_directories(scratch.path() / "folder/scenes");
    std::ofstream(scratch.path() / "folder/scenes/Huge.json") << big;
    Assets::SetRoot(scratch.path() / "folder");
    {
        LogCapture log;
        EXPECT_EQ(Assets::ReadText("scenes/Huge.json"), std::nullopt);
        EXPECT_TRUE(log.Contains("scenes/Huge.json is " + std::to_string(big.size()) + " bytes, more than",
                                 LogLevel::Error));
    }
    Assets::SetRoot(previous);

    // An archive that understates an entry: the read stops at the size it declares, and the entry is
    // refused for holding more.
    WriteZip(file, {{"scenes/Lying.json", "[1, 2, 3, 4, 5, 6, 7, 8]"}}, ZIP_CM_DEFLATE);
    // The entry really holds 24 bytes, so a declared size of 4 passes the check made up front, and
    // only the read itself can notice the excess.
    DeclareSize(file, 4);
    auto lying = ArchiveAssetSource::Open(file, error);
    ASSERT_NE(lying, nullptr) << error;
    LogCapture log;
    EXPECT_EQ(lying->Read("scenes/Lying.json", kMaxTextAssetBytes), std::nullopt);
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(
        "cannot read " + file.string() + ":scenes/Lying.json: the entry holds more than its declared 4 bytes",
        LogLevel::Error))
        << log.lines().front().text;
    // "No error" is libzip's text when it has no failure of its own to report; the message must
    // give the real reason instead.
    EXPECT_FALSE(log.Contains("No error"));
}

}  // namespace
}  // namespace engine
