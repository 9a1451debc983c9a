// A fresh folder under the system's temp folder, removed with its contents at the end: the data folder of
// a headless run, so scenarios and the solver never touch the player's files, and the scratch folder of
// tests and benchmarks.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

class TemporaryFolder {
public:
    // The folder is named after `prefix` with a unique ending.
    explicit TemporaryFolder(std::string_view prefix) {
        std::error_code ec;
        const std::filesystem::path system = std::filesystem::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (system / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

}  // namespace engine
