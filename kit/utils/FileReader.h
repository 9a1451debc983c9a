// Reads whole files (local paths, or URLs through the web loader) for other components, one queued
// request at a time, spread over frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Routine.h"
#include "kit/utils/FileReadRequest.h"
#include "kit/utils/IFileReadResponse.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Utils {

class FileReader : public Singleton<FileReader> {
public:
    // The queue, shared by every reader and kept across scene changes. Requests keep their address while
    // queued; a request leaves the queue when its read ends, whatever the outcome.
    static inline std::vector<std::unique_ptr<FileReadRequest>> requests;

    // Queue a read of parentPath joined with fileName; the response (may be null) gets the content as
    // text or as bytes in a later frame. A response that is a scene object or component is dropped if it
    // is destroyed before then; any other response must outlive the request.
    void ReadText(std::string_view parentPath, std::string_view fileName, IFileReadResponse* response);
    void ReadBytes(std::string_view parentPath, std::string_view fileName, IFileReadResponse* response);
    bool IsReady() const { return isReady; }

    // The path a request reads: the platform's join (no doubled separator, an empty folder gives the
    // file name, a rooted file name stands alone).
    static std::string JoinPath(std::string_view parentPath, std::string_view fileName);
    // File content as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16 and UTF-32 ones are decoded.
    static std::string DecodeText(std::string_view raw);

    void Awake() override;
    void Update() override;

private:
    void AddRequest(std::string_view parentPath, std::string_view fileName, IFileReadResponse* response,
                    FileReadType type);
    FileReadRequest* FetchRequest();
    engine::Routine Read(FileReadRequest* readRequest);
    void RemoveRequest(const FileReadRequest* readRequest);

    bool isReady = false;
    int nextItem = 0;
    bool requesting = false;
};

}  // namespace Tamber::Utils
