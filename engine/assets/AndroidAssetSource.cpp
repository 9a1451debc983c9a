/*
 * Serves assets out of the APK through the NDK asset manager, compiled for Android alone. Contains
 * and Read each open their own asset handle and close it before returning, so nothing stays open
 * between calls.
 */
#if defined(__ANDROID__)
#include "engine/assets/AndroidAssetSource.h"

#include <string>

#include "engine/assets/ArchiveAssetSource.h"
#include "engine/core/Log.h"

namespace engine {

bool AndroidAssetSource::Contains(std::string_view assetPath) const {
    // The NDK call takes a null-terminated string, which a string_view does not promise, hence the
    // copy.
    AAsset* asset = AAssetManager_open(manager_, std::string(assetPath).c_str(), AASSET_MODE_UNKNOWN);
    if (!asset) return false;
    AAsset_close(asset);
    return true;
}

std::optional<std::vector<uint8_t>> AndroidAssetSource::Read(std::string_view assetPath,
                                                             uint64_t maxBytes) const {
    AAsset* asset = AAssetManager_open(manager_, std::string(assetPath).c_str(), AASSET_MODE_BUFFER);
    if (!asset) return std::nullopt;
    const off64_t length = AAsset_getLength64(asset);
    // The sign is tested first because a negative length cast to unsigned would pass for a huge
    // size. Both tests come before the buffer is allocated.
    if (length < 0 || static_cast<uint64_t>(length) > maxBytes) {
        AAsset_close(asset);
        Log::Error(length < 0 ? "Assets: " + Describe(assetPath) + " has no size"
                              : OverLimit(Describe(assetPath), static_cast<uint64_t>(length), maxBytes));
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    size_t done = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full; an
    // early end or an error leaves `done` short, which is refused below.
    while (done < bytes.size()) {
        const int got = AAsset_read(asset, bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    AAsset_close(asset);
    if (done != bytes.size()) {
        Log::Error("Assets: cannot read " + Describe(assetPath));
        return std::nullopt;
    }
    return bytes;
}

std::string AndroidAssetSource::Describe(std::string_view assetPath) const {
    return "apk:assets/" + std::string(assetPath);
}

}  // namespace engine
#endif
