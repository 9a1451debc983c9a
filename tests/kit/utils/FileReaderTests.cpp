// The queued file reader: its serving order, text and bytes from local files and from a real local HTTP
// server, missing files, requests without a response, and how folder and file name are joined.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "kit/utils/FileReader.h"
#include "tests/engine/web/WebTestSupport.h"

namespace {

using Tamber::Utils::FileReadBody;
using Tamber::Utils::FileReader;
using Tamber::Utils::IFileReadResponse;

// Every body handed over, with the frame it came in.
struct Recorder : IFileReadResponse {
    struct Delivery {
        FileReadBody body;
        // -1 when the recorder was given no frame counter.
        int frame;
    };
    std::vector<Delivery> deliveries;
    // Points at the test's running counter, which is read at the moment of delivery.
    const int* frame = nullptr;

    // The body is copied into the record, so it can still be checked after the call has returned.
    void OnFileRead(const FileReadBody& body) override { deliveries.push_back({body, frame ? *frame : -1}); }
    // "path: reason" of every failure.
    void OnFileReadFailed(const std::string& path, const std::string& reason) override {
        failures.push_back(path + ": " + reason);
    }
    std::vector<std::string> failures;
    // Throws, and so fails the test, if there is no such delivery or if it holds bytes instead of
    // text; Bytes does the same the other way round.
    std::string Text(size_t i = 0) const { return std::get<std::string>(deliveries.at(i).body); }
    std::vector<uint8_t> Bytes(size_t i = 0) const {
        return std::get<std::vector<uint8_t>>(deliveries.at(i).body);
    }
};

// A component that takes file contents, to see that a destroyed one is left alone.
struct ResponderComponent : engine::Component, IFileReadResponse {
    // Must be set before a delivery can arrive, because OnFileRead counts through it without a
    // check.
    int* calls = nullptr;
    void OnFileRead(const FileReadBody&) override { ++*calls; }
};

// Gives a test a reader component in the world, a scratch folder and a frame counter. Calls to
// ReadText and ReadBytes only queue a request; the reader works on the queue while Frame or
// RunUntil runs the world. The queue is static and outlives a single reader, so it is emptied
// before and after each test to keep requests, and the pointers to local recorders in them, from
// reaching the next one.
class FileReaderTest : public webtest::WebTest {
protected:
    FileReaderTest() {
        FileReader::requests.clear();
        reader = &world.CreateObject("FileReader").AddComponent<FileReader>();
    }
    ~FileReaderTest() override { FileReader::requests.clear(); }

    std::string Write(const std::string& name, const std::string& content) {
        // Binary mode keeps the bytes exactly as given, which the encoding tests depend on.
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    void Frame() {
        world.Frame(1 / 60.0f);
        // Counted after the world has run, so what arrives during the first frame is stamped 0.
        ++frame;
    }

    // Declared before `dir`, which is initialised from its path.
    engine::TemporaryFolder scratch_{"chainshot-file-reader"};
    std::filesystem::path dir = scratch_.path();
    FileReader* reader = nullptr;
    int frame = 0;
};

TEST_F(FileReaderTest, ServesOneLocalFilePerFrameInTheOrderACDB) {
    Recorder recorder;
    recorder.frame = &frame;
    // Each file contains its own name, so the text delivered tells which file was served.
    for (std::string name : {"A", "B", "C", "D"}) Write(name, name);
    for (std::string name : {"A", "B", "C", "D"}) reader->ReadText(dir.string(), name, &recorder);
    EXPECT_TRUE(recorder.deliveries.empty()) << "queueing reads nothing by itself";

    // Four requests need four frames; the two extra ones would reveal a file served twice.
    for (int i = 0; i < 6; ++i) Frame();

    std::vector<std::pair<std::string, int>> served;
    for (size_t i = 0; i < recorder.deliveries.size(); ++i)
        served.emplace_back(recorder.Text(i), recorder.deliveries[i].frame);
    // The order is not first in, first out: B, queued second, comes last. The test pins this order
    // down, so a change to how the queue is emptied will show here.
    const std::vector<std::pair<std::string, int>> expected = {{"A", 0}, {"C", 1}, {"D", 2}, {"B", 3}};
    EXPECT_EQ(served, expected);
    EXPECT_TRUE(FileReader::requests.empty());
}

TEST_F(FileReaderTest, DeliversTextDecodedByItsByteOrderMarkAndBytesAsTheyAre) {
    struct Case {
        std::string name;
        std::string raw;
        std::string text;
    };
    // Strings with zero bytes are built with an explicit length, because a plain literal would end
    // at the first zero. The UTF-32 mark begins with the same two bytes as the little-endian
    // UTF-16 one, so the longer mark has to be recognised first. The pair case needs two 16-bit
    // units to be joined into one character.
    const std::vector<Case> cases = {
        {"plain", "Level 关卡", "Level 关卡"},
        {"utf8-bom", "\xEF\xBB\xBFhi", "hi"},
        {"utf16le", std::string("\xFF\xFEh\0\x73\x51", 6), "h关"},
        {"utf16be", std::string("\xFE\xFF\0h\x51\x73", 6), "h关"},
        {"utf16le-pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"utf32le", std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
        {"empty", "", ""},
    };
    // Sized once and never grown: the reader keeps pointers to these elements, and a reallocation
    // would leave them dangling.
    std::vector<Recorder> texts(cases.size()), bytes(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        Write(cases[i].name, cases[i].raw);
        reader->ReadText(dir.string(), cases[i].name, &texts[i]);
        // The folder has a trailing slash here and none in the line above, and both must lead to
        // the same file.
        reader->ReadBytes(dir.string() + "/", cases[i].name, &bytes[i]);
    }
    // Seven cases with two requests each make 14, served one per frame, with one frame to spare.
    for (size_t i = 0; i < 2 * cases.size() + 1; ++i) Frame();

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(texts[i].deliveries.size(), 1u);
        ASSERT_EQ(bytes[i].deliveries.size(), 1u);
        EXPECT_EQ(texts[i].Text(), cases[i].text);
        // Bytes come through with the byte order mark still in place, unlike the text.
        EXPECT_EQ(bytes[i].Bytes(), std::vector<uint8_t>(cases[i].raw.begin(), cases[i].raw.end()));
    }
}

TEST_F(FileReaderTest, AMissingFileIsLoggedOnceAndTheReaderGoesOn) {
    engine::LogCapture log;
    Recorder missing, next;
    Write("there", "here");
    reader->ReadText(dir.string(), "nowhere.txt", &missing);
    reader->ReadText(dir.string(), "there", &next);
    Frame();
    Frame();

    EXPECT_TRUE(missing.deliveries.empty());
    // Exactly one line, so the failure is neither repeated in the second frame nor joined by
    // another message.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "Cannot find file [" + (dir / "nowhere.txt").string() + "]");
    ASSERT_EQ(next.deliveries.size(), 1u);
    EXPECT_EQ(next.Text(), "here");
    EXPECT_TRUE(FileReader::requests.empty());
}

TEST_F(FileReaderTest, ARequestWithoutAResponseOrWithADestroyedOneStillLeavesTheQueue) {
    engine::LogCapture log;
    Write("a", "a");
    int calls = 0;
    auto& responder = world.CreateObject("Responder").AddComponent<ResponderComponent>();
    responder.calls = &calls;
    reader->ReadText(dir.string(), "a", nullptr);
    reader->ReadBytes(dir.string(), "a", &responder);
    // Destroy takes effect at the end of a frame, so the request is already queued with this
    // responder and is served in the second frame, when the responder is gone.
    engine::Destroy(responder.gameObject());
    Frame();  // the first read; the responder goes at the end of this frame
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(FileReader::requests.empty());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(FileReaderTest, JoinsFolderAndFileNameLikeThePlatform) {
    struct Case {
        std::string parent, file, joined;
    };
    // A slash is added only where one is missing, an empty folder adds nothing, and an absolute
    // file name replaces the folder.
    const std::vector<Case> cases = {
        {"dir", "a.json", "dir/a.json"},
        {"dir/", "a.json", "dir/a.json"},
        {"", "a.json", "a.json"},
        {"dir", "/abs/a.json", "/abs/a.json"},
        {"http://host/texts", "a.json", "http://host/texts/a.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileReader::JoinPath(c.parent, c.file), c.joined) << c.parent << " + " << c.file;
}

TEST_F(FileReaderTest, AUrlIsLoadedThroughTheWebAndHoldsTheQueueUntilItFinishes) {
    Recorder hello, bytes, notFound, local;
    Write("local", "local");
    // The two parts are joined to the path /slow/200, which answers with a delay.
    reader->ReadText(server.Url("/slow"), "200", &hello);
    reader->ReadText(dir.string(), "local", &local);
    Frame();
    Frame();
    EXPECT_TRUE(local.deliveries.empty()) << "the local file waits behind the load";
    RunUntil([&] { return !local.deliveries.empty(); });
    ASSERT_EQ(hello.deliveries.size(), 1u);
    EXPECT_EQ(hello.Text(), "late");
    ASSERT_EQ(local.deliveries.size(), 1u);

    reader->ReadBytes(server.Url(""), "bytes", &bytes);
    reader->ReadText(server.Url(""), "missing", &notFound);
    RunUntil([&] { return FileReader::requests.empty(); });
    ASSERT_EQ(bytes.deliveries.size(), 1u);
    // A body with all 256 byte values, zero included, shows that nothing is decoded or cut on the
    // way.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
    EXPECT_EQ(bytes.Bytes(), all);
    EXPECT_TRUE(notFound.deliveries.empty()) << "an HTTP error page is not the file's content";
    ASSERT_EQ(notFound.failures.size(), 1u);
    EXPECT_NE(notFound.failures[0].find("404"), std::string::npos) << notFound.failures[0];
}

TEST_F(FileReaderTest, ALoadThatFailsReachesTheCallerAsAFailureNeverAsEmptyContent) {
    Write("local", "secret");
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/x",
        "file://" + (dir / "local").string(),
        "jar:file://" + (dir / "app.apk").string() + "!/assets/x",
        "ftp://127.0.0.1/x",
    };
    for (const std::string& url : urls) {
        Recorder recorder;
        engine::LogCapture log;
        // With an empty folder the address is used as it stands.
        reader->ReadText("", url, &recorder);
        // Waiting for an empty queue also checks that a failed load gives up its place.
        RunUntil([&] { return FileReader::requests.empty(); });
        EXPECT_TRUE(recorder.deliveries.empty()) << url;
        EXPECT_EQ(recorder.failures.size(), 1u) << url;
        EXPECT_TRUE(log.Contains(url, engine::LogLevel::Error)) << url;
    }
}

TEST_F(FileReaderTest, AMissingLocalFileIsReportedAsAFailure) {
    Recorder recorder;
    // Uses ReadBytes, while the logging test above uses ReadText, so both kinds of request are
    // covered for a missing file.
    reader->ReadBytes(dir.string(), "nowhere.bin", &recorder);
    Frame();
    EXPECT_TRUE(recorder.deliveries.empty());
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_NE(recorder.failures[0].find("nowhere.bin"), std::string::npos);
}

TEST_F(FileReaderTest, IsReadyOnceCreatedAndRegisteredByName) {
    EXPECT_TRUE(reader->IsReady());
    EXPECT_EQ(FileReader::instance(), reader);
    const engine::TypeInfo* type = engine::Registry::Find("Tamber.Utils.FileReader");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->create != nullptr);
}

}  // namespace
