/*
 * Serves assets from a zip archive through libzip. Open walks the entries once and builds a map
 * from normalised asset path to entry index; Contains and Read then look up that map and never
 * search the archive by name. The archive handle stays open for the object's whole life, since
 * Read fetches entries from it on demand. Read hands out bytes only when the entry's length and
 * checksum both hold.
 */
#include "engine/assets/ArchiveAssetSource.h"

#include <zip.h>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<ArchiveAssetSource> ArchiveAssetSource::Open(const std::filesystem::path& file,
                                                             std::string& error, std::string_view prefix) {
    int code = 0;
    zip* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = "cannot open the archive " + file.string() + ": " + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    // From here the object owns the handle, and its destructor closes it on every way out.
    std::unique_ptr<ArchiveAssetSource> source(new ArchiveAssetSource(archive, file.string()));
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // An entry whose name libzip cannot give is skipped without being counted as refused.
        if (!raw) continue;
        const std::string_view name(raw);
        if (name.ends_with('/')) continue;  // a folder
        // Names are checked whole, before the prefix is taken off: "assets/../x" is refused too.
        const std::optional<std::string> normal = NormalAssetPath(name);
        if (!normal || name.front() == '/') {
            ++source->refused_;
            Log::Error("Assets: " + source->label_ + " has an entry named \"" + Printable(name) +
                       "\" that could leave the assets; it is ignored");
            continue;
        }
        // The prefix needs its trailing slash: "assets/" turns "assets/scenes/Game.json" into the
        // key "scenes/Game.json", while "assets" would leave "/scenes/Game.json", which no
        // normalised path matches.
        if (!prefix.empty() && !normal->starts_with(prefix)) continue;
        // emplace keeps what is already there, so when two entries normalise to the same path the
        // one with the lower index is served.
        source->entries_.emplace(normal->substr(prefix.size()), static_cast<uint64_t>(i));
    }
    return source;
}

ArchiveAssetSource::~ArchiveAssetSource() {
    // Closes the archive without writing anything back to the file.
    zip_discard(archive_);
}

bool ArchiveAssetSource::Contains(std::string_view assetPath) const {
    return entries_.contains(std::string(assetPath));
}

std::optional<std::vector<uint8_t>> ArchiveAssetSource::Read(std::string_view assetPath,
                                                             uint64_t maxBytes) const {
    const auto it = entries_.find(std::string(assetPath));
    // A path that is not in the map is a quiet nullopt; the failures after this point are logged.
    if (it == entries_.end()) return std::nullopt;
    const std::string where = Describe(assetPath);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, it->second, 0, &stat) != 0) {
        Log::Error("Assets: cannot read " + where + ": " + zip_strerror(archive_));
        return std::nullopt;
    }
    // libzip marks which fields of the stat it filled in, and the size means nothing without its
    // bit.
    if (!(stat.valid & ZIP_STAT_SIZE)) {
        Log::Error("Assets: cannot read " + where + ": the archive declares no size for it");
        return std::nullopt;
    }
    // The entry's declared size is checked first; the read below never goes past it, and an entry that
    // holds more than it declares is refused, so a lying archive cannot take more memory than its limit.
    if (stat.size > maxBytes) {
        Log::Error(OverLimit(where, stat.size, maxBytes));
        return std::nullopt;
    }
    zip_file_t* entry = zip_fopen_index(archive_, it->second, 0);
    if (!entry) {
        Log::Error("Assets: cannot read " + where + ": " + zip_strerror(archive_));
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(stat.size));
    zip_uint64_t done = 0;
    // Asks only for what is still missing, so a short read carries on where it stopped and the
    // buffer cannot overrun.
    while (done < stat.size) {
        const zip_int64_t got = zip_fread(entry, bytes.data() + done, stat.size - done);
        if (got <= 0) break;
        done += static_cast<zip_uint64_t>(got);
    }
    // One read past the end makes libzip check the entry's checksum; a damaged entry fails there.
    uint8_t past = 0;
    // After a short read the extra read is skipped, as the size mismatch already fails the entry.
    const zip_int64_t beyond = done == stat.size ? zip_fread(entry, &past, 1) : 0;
    const bool libzipError = zip_error_code_zip(zip_file_get_error(entry)) != ZIP_ER_OK;
    const bool failed = done != stat.size || beyond != 0 || libzipError;
    // The text is copied out before zip_fclose, because libzip's error string belongs to the open
    // entry. libzip's own reason goes first, being more exact than a byte count.
    std::string reason;
    if (libzipError)
        reason = zip_file_strerror(entry);
    else if (done != stat.size)
        reason = "the entry ends after " + std::to_string(done) + " of its declared " +
                 std::to_string(stat.size) + " bytes";
    else if (beyond > 0)
        reason = "the entry holds more than its declared " + std::to_string(stat.size) + " bytes";
    zip_fclose(entry);
    if (failed) {
        Log::Error("Assets: cannot read " + where + ": " + reason);
        return std::nullopt;
    }
    return bytes;
}

std::string ArchiveAssetSource::Describe(std::string_view assetPath) const {
    return label_ + ":" + std::string(assetPath);
}

}  // namespace engine
