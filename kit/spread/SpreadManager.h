// The promotion of one of the maker's other apps: its record (shipped, stored, refreshed from the
// promotion server after each opening), its pictures (shipped, or downloaded once into the image cache in
// the persistent data folder) and the opening of its market page.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/ui/Sprite.h"
#include "kit/manager/Event.h"
#include "kit/spread/MarketInfo.h"
#include "kit/spread/SpreadConfig.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Spread {

class SpreadManager : public Utils::Singleton<SpreadManager> {
public:
    // Stored-settings key of the last record received from the server, kept exactly as received.
    static constexpr std::string_view PREF_KEY_SPREAD_CONFIG = "PREF_KEY_SPREAD_CONFIG";
    // Where the next record is asked for on the maker's server (kit/utils/ServerAddress) by default.
    static constexpr std::string_view kSpreadPath = "spread/update.php";
    // Shipped pictures named by a record: assets/pictures/spread/<name>, ".png" added to a bare name.
    static constexpr std::string_view kBuiltInPictureFolder = "pictures/spread/";

    // Raised after a new record was taken from the server (its pictures may still be downloading).
    static inline Manager::Event<> SpreadAppUpdated{"SpreadManager.SpreadAppUpdated"};
    // Raised each time a downloaded picture has been written into the image cache, so that views showing
    // a stand-in can show the promotion's own picture.
    static inline Manager::Event<> SpreadPictureCached{"SpreadManager.SpreadPictureCached"};

    std::string spreadHostUrl;                            // empty: kSpreadPath on the maker's server
    std::shared_ptr<engine::TextAsset> marketInfoFile;    // required
    std::shared_ptr<engine::TextAsset> spreadConfigFile;  // the built-in record; may be left out
    bool isMarketInstalled = false;                       // worked out once, when created

    const MarketInfo& marketInfo() const { return marketInfo_; }
    // The current record; none until one is loaded.
    const std::optional<SpreadConfig>& spreadConfig() const { return spreadConfig_; }

    // The promoted app's name in the chosen language; empty without a record.
    std::string GetAppName() const;
    // The pictures; an empty sprite without a record, or while a picture is not (yet) in the cache or
    // cannot be shown (a cached file that does not decode is removed, to be downloaded again).
    engine::Sprite GetAppIcon() const;
    engine::Sprite GetAppCover() const;
    // Opens the promoted app's market page, then asks for the next record when the step says so.
    void DoSpread();

    // The part of an address after its last "/"; the whole address without one, or when it ends in "/".
    static std::string GetFileName(std::string_view url);
    // A reference without "/" names a shipped picture.
    static bool IsBuildInResource(std::string_view url);
    // Whether a name taken from a record may name a file: not empty, ".", "..", nor holding "/", "\" or NUL.
    static bool IsUsableFileName(std::string_view name);
    // Where downloaded pictures live: "pictures" in the app's cache folder, one folder for each host.
    static std::filesystem::path CacheFolder();
    // The folder for an address's host: its host and port in lower case, bytes other than letters,
    // digits, '.' and '-' written as %XX; "-" (no host name can be that) for an address with none.
    static std::string HostFolder(std::string_view url);
    // A downloaded picture's file: CacheFolder() / HostFolder(url) / GetFileName(url); empty when the
    // name is not usable. A picture an older build kept in the data folder under its name alone is moved
    // here the first time its address asks for it.
    static std::filesystem::path CachedFile(std::string_view url);

    void Awake() override;
    void Start() override;

private:
    void LoadData();
    void VerifySpreadResource();
    void VerifySpreadAppImage(const std::string& url);
    void RequestNextSpreadApp();
    void DownloadImage(const std::string& url);
    // Takes a record request's answer: a JSON object becomes the current record, anything else is ignored.
    void TakeRecord(const std::string& body, int status);
    engine::Sprite LoadSprite(const std::string& url) const;
    // Reads and decodes the cached picture of a web address.
    engine::Sprite LoadSpriteFromPersistent(const std::string& url) const;
    // Chinese or English, for names and covers.
    static bool UseChinese();

    MarketInfo marketInfo_;
    std::optional<SpreadConfig> spreadConfig_;
    std::set<std::filesystem::path> downloading_;  // cache files whose download is under way
    bool verifyPending_ = false;                   // the check at creation found no web helper
};

}  // namespace Tamber::Spread
