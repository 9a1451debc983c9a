// What receives the content of a file read by the FileReader: its text or its bytes.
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
};

}  // namespace Tamber::Utils
