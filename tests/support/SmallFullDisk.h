// A small real file system for tests of a full disk: a tmpfs of a few pages and file entries mounted in a
// fresh temporary folder (only root may mount; otherwise it stays unmounted and the test skips), filled up
// and freed again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/platform/TemporaryFolder.h"

namespace testsupport {

class SmallFullDisk {
public:
    explicit SmallFullDisk(size_t bytes = 1 << 20, size_t files = 128);
    // Unmounts, dropping everything on it.
    ~SmallFullDisk();
    SmallFullDisk(const SmallFullDisk&) = delete;
    SmallFullDisk& operator=(const SmallFullDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why there is no file system to test on, for the skip message.
    const std::string& whyNot() const { return whyNot_; }
    const std::filesystem::path& path() const { return folder_.path(); }

    // Takes every free byte with a filler file; false when the disk still took a write afterwards.
    bool Fill();
    // Takes every free file entry too, with empty files, so that not even an empty file can be made.
    bool FillFileEntries();
    // Gives the room of the filler and of the empty files back.
    void Free();

private:
    engine::TemporaryFolder folder_{"chainshot-full-disk"};
    bool mounted_ = false;
    int emptyFiles_ = 0;
    std::string whyNot_;
};

}  // namespace testsupport
