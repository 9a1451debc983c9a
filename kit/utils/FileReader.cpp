/*
 * Queues file reads and serves them one at a time, handing each result to the response as text or
 * bytes. AddRequest fills the shared queue; Update, on the live instance only, picks an entry
 * through FetchRequest and starts Read as a routine. Read loads a URL or a local file, delivers to
 * the response if it still lives, then removes the entry. The requesting flag spans the whole
 * routine and keeps Update from starting a second one. Local text passes through DecodeText, which
 * turns marked UTF-16 and UTF-32 into UTF-8.
 */
#include "kit/utils/FileReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/web/WebRequest.h"

namespace Tamber::Utils {
namespace {
// Gives nullopt when the file cannot be opened or read, so an empty file stays distinct as an
// empty string. Binary mode keeps line-end translation from altering byte content or UTF-16 units.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

// Surrogates and values above 0x10FFFF have no UTF-8 form and become U+FFFD. Otherwise the value's
// size picks one to four bytes, the lead byte taking the top bits and each later byte six more:
// 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Plain char may be signed, so 0xFF could widen to -1 and spoil both the shifts and the mark
// comparison; the cast prevents that.
uint8_t Byte(std::string_view s, size_t i) {
    return static_cast<uint8_t>(s[i]);
}

std::string FromUtf16(std::string_view raw, bool bigEndian) {
    std::string out;
    const auto unit = [&](size_t i) -> char32_t {
        return bigEndian ? (Byte(raw, i) << 8 | Byte(raw, i + 1)) : (Byte(raw, i + 1) << 8 | Byte(raw, i));
    };
    size_t i = 0;
    for (; i + 1 < raw.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate joins the next unit only if that is a low one: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. The extra step then skips the low unit. An unpaired
        // surrogate goes on alone and comes out as U+FFFD, with the following unit decoded by
        // itself.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < raw.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    if (i < raw.size()) AppendUtf8(out, 0xFFFD);  // a dangling odd byte
    return out;
}

std::string FromUtf32(std::string_view raw, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < raw.size(); i += 4) {
        // The casts keep the top byte's shift unsigned; a plain uint8_t would be promoted to int
        // first.
        const char32_t c = bigEndian ? (char32_t(Byte(raw, i)) << 24 | char32_t(Byte(raw, i + 1)) << 16 |
                                        char32_t(Byte(raw, i + 2)) << 8 | Byte(raw, i + 3))
                                     : (char32_t(Byte(raw, i + 3)) << 24 | char32_t(Byte(raw, i + 2)) << 16 |
                                        char32_t(Byte(raw, i + 1)) << 8 | Byte(raw, i));
        AppendUtf8(out, c);
    }
    // One to three leftover bytes give a single U+FFFD.
    if (i < raw.size()) AppendUtf8(out, 0xFFFD);
    return out;
}
}  // namespace

// Registers "Tamber.Utils.FileReader" (name, fields, methods); called by RegisterKitTypes().
void RegisterFileReader() {
    engine::Register<FileReader>("Tamber.Utils.FileReader");
}

void FileReader::Awake() {
    Singleton::Awake();
    isReady = true;
}

void FileReader::Update() {
    // A duplicate that is about to destroy itself serves nothing.
    if (instance() != this) return;
    // The entry being read stays in the queue until its read ends, so without the flag it could be
    // fetched again.
    if (requests.empty() || requesting) return;
    if (FileReadRequest* request = FetchRequest()) StartRoutine(Read(request));
}

void FileReader::ReadText(std::string_view parentPath, std::string_view fileName,
                          IFileReadResponse* response) {
    AddRequest(parentPath, fileName, response, FileReadType::TEXT);
}

void FileReader::ReadBytes(std::string_view parentPath, std::string_view fileName,
                           IFileReadResponse* response) {
    AddRequest(parentPath, fileName, response, FileReadType::BYTES);
}

void FileReader::AddRequest(std::string_view parentPath, std::string_view fileName,
                            IFileReadResponse* response, FileReadType type) {
    auto request = std::make_unique<FileReadRequest>();
    request->parentPath = std::string(parentPath);
    request->fileName = std::string(fileName);
    request->response = response;
    request->type = type;
    // A null response or one that is no engine object fails the cast and stays untracked. The
    // separate flag is needed because a default weak_ptr already counts as expired, which would
    // make LiveResponse reject plain responses.
    if (const auto* object = dynamic_cast<const engine::Object*>(response)) {
        request->responseLifetime = object->lifetime();
        request->tracksLifetime = true;
    }
    requests.push_back(std::move(request));
}

FileReadRequest* FileReader::FetchRequest() {
    if (requests.empty()) return nullptr;
    // Wraps an index past the end: with a single request left, index 1 is out of range and becomes
    // 0.
    if (nextItem < 0 || static_cast<size_t>(nextItem) >= requests.size()) nextItem = 0;
    FileReadRequest* request = requests[static_cast<size_t>(nextItem)].get();
    // The count of entries looked at in this fetch, not the index after the one taken: with served
    // requests leaving the queue, A, B, C, D queued together are served A, C, D, B.
    nextItem = 1;
    return request;
}

engine::Routine FileReader::Read(FileReadRequest* readRequest) {
    requesting = true;
    const std::string path = JoinPath(readRequest->parentPath, readRequest->fileName);
    // The test sees the joined path, so a rooted file name under a URL folder is read as a local
    // file.
    if (path.find("://") != std::string::npos) {
        const std::shared_ptr<engine::WebRequest> load = engine::WebRequest::Get(path);
        co_await load->Wait();
        // The queue may have been emptied while the load ran; then this request is gone.
        if (std::none_of(
                requests.begin(), requests.end(),
                [&](const std::unique_ptr<FileReadRequest>& entry) { return entry.get() == readRequest; })) {
            requesting = false;
            co_return;
        }
        // A failed load is not told apart: the response gets whatever the loader holds (empty).
        if (IFileReadResponse* response = readRequest->LiveResponse()) {
            if (readRequest->type == FileReadType::TEXT) {
                response->OnFileRead(FileReadBody(load->text()));
            } else {
                const auto bytes = load->bytes();
                response->OnFileRead(FileReadBody(std::vector<uint8_t>(bytes.begin(), bytes.end())));
            }
        }
    } else {
        std::error_code ec;
        // The error_code overload reports failure as false instead of throwing; a directory also
        // ends in the "Cannot find" branch.
        if (std::filesystem::is_regular_file(path, ec)) {
            if (IFileReadResponse* response = readRequest->LiveResponse()) {
                if (std::optional<std::string> raw = ReadWholeFile(path)) {
                    if (readRequest->type == FileReadType::TEXT) {
                        response->OnFileRead(FileReadBody(DecodeText(*raw)));
                    } else {
                        response->OnFileRead(FileReadBody(std::vector<uint8_t>(raw->begin(), raw->end())));
                    }
                } else {
                    engine::Log::Error("Cannot read file [" + path + "]");
                }
            }
        } else {
            engine::Log::Error("Cannot find file [" + path + "]");
        }
    }
    // Destroys the request, so readRequest must not be used after this. The lookup goes by address
    // because OnFileRead may have queued more reads or changed positions.
    RemoveRequest(readRequest);
    requesting = false;
}

void FileReader::RemoveRequest(const FileReadRequest* readRequest) {
    const auto it = std::find_if(
        requests.begin(), requests.end(),
        [&](const std::unique_ptr<FileReadRequest>& entry) { return entry.get() == readRequest; });
    if (it != requests.end()) requests.erase(it);
}

std::string FileReader::JoinPath(std::string_view parentPath, std::string_view fileName) {
    return (std::filesystem::path(parentPath) / std::filesystem::path(fileName)).string();
}

std::string FileReader::DecodeText(std::string_view raw) {
    // The length check comes first, so content shorter than the mark is never indexed past its
    // end.
    const auto starts = [&](std::initializer_list<uint8_t> mark) {
        if (raw.size() < mark.size()) return false;
        size_t i = 0;
        for (uint8_t b : mark)
            if (Byte(raw, i++) != b) return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF})) return std::string(raw.substr(3));
    // Must be tested before the two-byte mark FF FE, which is also how this one begins; otherwise
    // UTF-32 little-endian text would be decoded as UTF-16.
    if (starts({0xFF, 0xFE, 0x00, 0x00})) return FromUtf32(raw.substr(4), false);
    if (starts({0x00, 0x00, 0xFE, 0xFF})) return FromUtf32(raw.substr(4), true);
    if (starts({0xFF, 0xFE})) return FromUtf16(raw.substr(2), false);
    if (starts({0xFE, 0xFF})) return FromUtf16(raw.substr(2), true);
    // Without a mark the bytes pass through unchanged and are not checked for valid UTF-8.
    return std::string(raw);
}

}  // namespace Tamber::Utils
