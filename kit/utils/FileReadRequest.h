// One queued read of the FileReader: where the file is, who gets its content and in which form.
#pragma once

#include <memory>
#include <string>

#include "kit/utils/IFileReadResponse.h"

namespace Tamber::Utils {

// The form in which a read's content is delivered.
enum class FileReadType { TEXT, BYTES };

struct FileReadRequest {
    std::string parentPath;  // folder, or URL of a folder
    std::string fileName;    // file name within it
    // Receives the content; may be null. When it is a scene object or component, `responseLifetime`
    // expires with it and nothing is delivered to it after that.
    IFileReadResponse* response = nullptr;
    FileReadType type = FileReadType::TEXT;
    std::weak_ptr<const void> responseLifetime;
    bool tracksLifetime = false;

    // The response, or nullptr when there is none or it has been destroyed.
    IFileReadResponse* LiveResponse() const {
        if (!response) return nullptr;
        if (tracksLifetime && responseLifetime.expired()) return nullptr;
        return response;
    }
};

}  // namespace Tamber::Utils
