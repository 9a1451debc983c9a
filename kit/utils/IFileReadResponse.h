// What receives the content of a file read by the FileReader: its text or its bytes, or why it could not
// be read.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Tamber::Utils {

// A file's text (a string) or its bytes, as the request asked for.
using FileReadBody = std::variant<std::string, std::vector<uint8_t>>;

class IFileReadResponse {
public:
    virtual ~IFileReadResponse() = default;
    virtual void OnFileRead(const FileReadBody& body) = 0;
    // The file could not be read (missing, unreadable, a web error or an address that cannot be fetched);
    // `path` is the joined path or address. No content is delivered for it.
    virtual void OnFileReadFailed(const std::string& path, const std::string& reason) {
        (void)path;
        (void)reason;
    }
};

}  // namespace Tamber::Utils
