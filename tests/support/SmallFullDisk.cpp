/*
 * Mounts a tmpfs limited in bytes and inodes over the temporary folder, then uses up either limit
 * with real files. The constructor needs root and a folder; when a step fails, mounted_ stays
 * false and whyNot_ holds the reason. Bytes and file entries are exhausted by separate calls, and
 * emptyFiles_ carries the number of empty files to Free(), which rebuilds their names from it.
 */
#include "tests/support/SmallFullDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace testsupport {
namespace {

constexpr const char* kFiller = "filler";

// Appends `size`-byte blocks until the disk refuses one; false on any other failure.
bool WriteUntilFull(int fd, size_t size) {
    const std::vector<char> block(size, 'f');
    for (;;) {
        const ssize_t written = write(fd, block.data(), block.size());
        if (written < 0) return errno == ENOSPC;
        // A short write means less than one block of room was left, so this size is done.
        if (static_cast<size_t>(written) < block.size()) return true;
    }
}

}  // namespace

SmallFullDisk::SmallFullDisk(size_t bytes, size_t files) {
    if (geteuid() != 0) {
        whyNot_ = "mounting a small file system needs root";
        return;
    }
    if (path().empty()) {
        whyNot_ = "no temporary folder";
        return;
    }
    const std::string options =
        "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(files) + ",mode=0777";
    if (mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFullDisk::~SmallFullDisk() {
    // Runs before folder_ is destroyed; MNT_DETACH lets the unmount succeed even while a file
    // there is still open.
    if (mounted_) umount2(path().c_str(), MNT_DETACH);
}

bool SmallFullDisk::Fill() {
    const int fd = open((path() / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    bool full = true;
    // Large blocks take most of the room in few calls; the smaller sizes then use up what a larger
    // block could not.
    for (const size_t size : {size_t{65536}, size_t{4096}, size_t{1}})
        full = full && WriteUntilFull(fd, size);
    close(fd);
    // A new file of its own that takes even one byte means room is left.
    const int probe = open((path() / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    if (probe >= 0) {
        full = full && write(probe, "x", 1) < 0;
        close(probe);
        unlink((path() / "probe").c_str());
    }
    return full;
}

bool SmallFullDisk::FillFileEntries() {
    for (;;) {
        const std::filesystem::path empty = path() / ("empty-" + std::to_string(emptyFiles_));
        const int fd = open(empty.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        // With O_EXCL a name already present fails with EEXIST, giving false instead of being
        // counted twice.
        if (fd < 0) return errno == ENOSPC;
        close(fd);
        ++emptyFiles_;
    }
}

void SmallFullDisk::Free() {
    std::error_code ignored;
    std::filesystem::remove(path() / kFiller, ignored);
    for (; emptyFiles_ > 0; --emptyFiles_)
        std::filesystem::remove(path() / ("empty-" + std::to_string(emptyFiles_ - 1)), ignored);
}

}  // namespace testsupport
