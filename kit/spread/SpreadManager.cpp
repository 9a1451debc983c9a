#include "kit/spread/SpreadManager.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecoder.h"
#include "engine/scene/Ref.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebResponse.h"
#include "kit/bridge/AndroidCalls.h"
#include "kit/localization/LocalizationManager.h"
#include "kit/utils/ServerAddress.h"
#include "kit/utils/StoredRecord.h"
#include "kit/utils/TamberWebRequest.h"

namespace Tamber::Spread {
namespace {
// Names and addresses come from the server: control bytes are shown as \xNN in the log.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// A PNG or JPEG file by its name and its first bytes.
bool IsPictureFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") return false;
    char start[8] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(start, sizeof start);
    const std::string_view bytes(start, static_cast<size_t>(in.gcount()));
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xff\xd8\xff");
}

bool IsSuccess(int status) {
    return status >= 200 && status < 300;
}

// The bytes written to a temporary name first, so that a cut-off write never leaves a half picture that
// would be taken for a cached one.
bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::filesystem::path partial = file;
    partial += ".download";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) std::filesystem::remove(partial, ec);
    return !ec;
}
}  // namespace

// Registers "Tamber.Spread.SpreadManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterSpreadManager() {
    engine::Register<SpreadManager>("Tamber.Spread.SpreadManager")
        .Field("spreadHostUrl", &SpreadManager::spreadHostUrl)
        .Field("marketInfoFile", &SpreadManager::marketInfoFile)
        .Field("spreadConfigFile", &SpreadManager::spreadConfigFile)
        .Method("DoSpread", &SpreadManager::DoSpread);
}

// ---- Names and places ----

std::string SpreadManager::GetFileName(std::string_view url) {
    const size_t slash = url.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == url.size()) return std::string(url);
    return std::string(url.substr(slash + 1));
}

bool SpreadManager::IsBuildInResource(std::string_view url) {
    return url.find('/') == std::string_view::npos;
}

bool SpreadManager::IsUsableFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path SpreadManager::CacheFolder() {
    return std::filesystem::path(engine::Application::CachePath()) / "pictures";
}

std::string SpreadManager::HostFolder(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return "-";
    std::string_view authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Any user name and password before the host are no part of it.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority == "." || authority == "..") return "-";
    static const char kHex[] = "0123456789ABCDEF";
    std::string folder;
    for (const char c : authority) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.' || c == '-') {
            folder += static_cast<char>(std::tolower(byte));
        } else {
            folder += '%';
            folder += kHex[byte >> 4];
            folder += kHex[byte & 15];
        }
    }
    return folder;
}

std::filesystem::path SpreadManager::CachedFile(std::string_view url) {
    const std::string name = GetFileName(url);
    if (!IsUsableFileName(name)) return {};
    const std::filesystem::path file = CacheFolder() / HostFolder(url) / name;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return file;
    // The cache of older builds: every picture in the data folder under its name alone, whatever its host.
    // The first address that names it takes it; a picture no address names again stays where it is. Only
    // PNG and JPEG files move: the data folder also holds the stored settings, which a record could name.
    const std::filesystem::path old = std::filesystem::path(engine::Application::PersistentDataPath()) / name;
    if (!std::filesystem::is_regular_file(old, ec) || !IsPictureFile(old)) return file;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::rename(old, file, ec);
    if (ec) {
        // Another file system: copied, then the old file goes.
        std::error_code copyError;
        if (std::filesystem::copy_file(old, file, copyError)) std::filesystem::remove(old, copyError);
        if (copyError) {
            std::filesystem::remove(file, copyError);
            engine::Log::Error("SpreadManager: cannot move the cached picture " + old.string() + " to " +
                               file.string() + ": " + ec.message());
            return file;
        }
    }
    engine::Log::Info("SpreadManager: the cached picture " + old.string() + " is moved to " + file.string());
    return file;
}

// ---- Lifecycle ----

void SpreadManager::Awake() {
    Singleton::Awake();
    // A duplicate loads too, as the first instance did; its object goes at the end of the frame.
    LoadData();
    verifyPending_ = !Utils::TamberWebRequest::IsInstanceExists();
    VerifySpreadResource();
}

void SpreadManager::Start() {
    // The web helper may sit after this object in the scene: the downloads are asked for once more.
    if (verifyPending_ && Utils::TamberWebRequest::IsInstanceExists()) VerifySpreadResource();
    verifyPending_ = false;
}

void SpreadManager::LoadData() {
    if (!marketInfoFile) {
        engine::Log::Error("SpreadManager: no market description (marketInfoFile) is assigned");
    } else if (engine::JsonReadResult<MarketInfo> market =
                   engine::FromJson<MarketInfo>(marketInfoFile->text)) {
        marketInfo_ = std::move(*market);
    } else {
        engine::Log::Error("SpreadManager: the market description \"" + marketInfoFile->name +
                           "\" does not parse: " + market.error);
    }
    isMarketInstalled = Bridge::AndroidCalls::IsPackageInstalled(marketInfo_.marketPackage);

    // Only records that parsed are stored; a damaged store falls back to the built-in record.
    if (auto record = Utils::LoadStoredOrShipped<SpreadConfig>(PREF_KEY_SPREAD_CONFIG, spreadConfigFile.get(),
                                                               "SpreadManager", "promotion record"))
        spreadConfig_ = std::move(*record);
}

// ---- Image cache ----

void SpreadManager::VerifySpreadResource() {
    if (!spreadConfig_ || IsBuildInResource(spreadConfig_->iconUrl)) return;
    // The icon decides for all three: the covers are taken to be web addresses too.
    const SpreadConfig record = *spreadConfig_;
    VerifySpreadAppImage(record.iconUrl);
    VerifySpreadAppImage(record.converEnUrl);
    VerifySpreadAppImage(record.converZhUrl);
}

void SpreadManager::VerifySpreadAppImage(const std::string& url) {
    const std::string name = GetFileName(url);
    if (!IsUsableFileName(name)) {
        engine::Log::Error("SpreadManager: refused to download \"" + Printable(url) +
                           "\": it gives no usable file name");
        return;
    }
    const std::filesystem::path file = CachedFile(url);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return;
    // Two addresses of one host with the same last part share one file: only the first is fetched.
    if (downloading_.contains(file)) return;
    DownloadImage(url);
}

void SpreadManager::DownloadImage(const std::string& url) {
    Utils::TamberWebRequest* web = Utils::TamberWebRequest::instance();
    if (!web) return;
    const std::filesystem::path file = CachedFile(url);
    if (file.empty()) return;
    downloading_.insert(file);
    const engine::Ref<SpreadManager> self(this);
    web->HttpGet(url, {}, [self, url, file](const engine::WebResponse* response) {
        if (SpreadManager* manager = self.get()) manager->downloading_.erase(file);
        const std::string where = "SpreadManager: the picture \"" + Printable(url) + "\"";
        if (!response) {
            engine::Log::Info(where + " could not be downloaded; it is asked for again at the next start");
            return;
        }
        // Cache files are never refreshed: an error page or a body that is no picture would stay for good.
        if (!IsSuccess(response->status)) {
            engine::Log::Error(where + " answered HTTP " + std::to_string(response->status) +
                               "; nothing is cached");
            return;
        }
        // Only bytes that decode within the picture budget are kept: anything else would stay for good.
        const std::span<const uint8_t> bytes = response->bytes();
        if (const engine::DecodedPicture picture = engine::DecodePicture(bytes); !picture) {
            engine::Log::Error(where + " is refused (" + picture.error + "); nothing is cached");
            return;
        }
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!WriteWholeFile(file, bytes)) {
            engine::Log::Error(where + " cannot be written to " + file.string());
            return;
        }
        engine::Log::Info(where + " is cached as " + file.string());
        SpreadPictureCached.Raise();
    });
}

engine::Sprite SpreadManager::LoadSprite(const std::string& url) const {
    const std::string name = GetFileName(url);
    if (!IsUsableFileName(name)) {
        engine::Log::Error("SpreadManager: refused to load the picture \"" + Printable(url) +
                           "\": it gives no usable file name");
        return {};
    }
    if (!IsBuildInResource(url)) return LoadSpriteFromPersistent(url);
    std::string path = std::string(kBuiltInPictureFolder) + name;
    if (!std::filesystem::path(name).has_extension()) path += ".png";
    std::shared_ptr<engine::Texture> texture = engine::Assets::Load<engine::Texture>(path);
    if (!texture) return {};
    return engine::Sprite{texture,
                          {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                          {0, 0, 0, 0}};
}

engine::Sprite SpreadManager::LoadSpriteFromPersistent(const std::string& url) const {
    const std::filesystem::path file = CachedFile(url);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Its download is under way or has failed: no picture for now.
        engine::Log::Info("SpreadManager: the picture \"" + Printable(url) +
                          "\" is not in the image cache yet");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("SpreadManager: cannot read the cached picture " + file.string());
        return {};
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Decoded afresh on every call; nothing is kept in memory.
    std::shared_ptr<engine::Texture> texture = engine::Texture::Decode(bytes, file.string());
    if (!texture) {
        in.close();
        // Damaged on the device, or left by a build that cached without checking: treated as missing.
        std::filesystem::remove(file, ec);
        engine::Log::Error("SpreadManager: the cached picture \"" + Printable(url) +
                           "\" cannot be shown and is removed; it is downloaded again at the next start");
        return {};
    }
    texture->name = GetFileName(url);
    return engine::Sprite{texture,
                          {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                          {0, 0, 0, 0}};
}

// ---- What the views ask ----

bool SpreadManager::UseChinese() {
    const Localization::LocalizationManager* localization = Localization::LocalizationManager::instance();
    return localization ? localization->isChinese() : true;
}

std::string SpreadManager::GetAppName() const {
    if (!spreadConfig_) return {};
    return UseChinese() ? spreadConfig_->zhName : spreadConfig_->enName;
}

engine::Sprite SpreadManager::GetAppIcon() const {
    if (!spreadConfig_) return {};
    return LoadSprite(spreadConfig_->iconUrl);
}

engine::Sprite SpreadManager::GetAppCover() const {
    if (!spreadConfig_) return {};
    return LoadSprite(UseChinese() ? spreadConfig_->converZhUrl : spreadConfig_->converEnUrl);
}

// ---- Opening and the next record ----

void SpreadManager::DoSpread() {
    if (!spreadConfig_) return;
    engine::Application::OpenURL(isMarketInstalled ? spreadConfig_->marketUrl : spreadConfig_->marketWebUrl);
    if (spreadConfig_->step >= 1) RequestNextSpreadApp();
}

void SpreadManager::RequestNextSpreadApp() {
    Utils::TamberWebRequest* web = Utils::TamberWebRequest::instance();
    if (!web || !spreadConfig_) return;
    // Sent as they are, unescaped.
    const std::string query =
        "marketId=" + marketInfo_.marketId + "&spreadStep=" + std::to_string(spreadConfig_->step);
    const engine::Ref<SpreadManager> self(this);
    const std::string url = spreadHostUrl.empty() ? Utils::ServerAddress::Url(kSpreadPath) : spreadHostUrl;
    if (url.empty()) {
        engine::Log::Info("SpreadManager: no server configured: the next promotion record is not asked for");
        return;
    }
    web->HttpGet(url, query, [self](const engine::WebResponse* response) {
        SpreadManager* manager = self.get();
        if (!manager) return;
        if (!response) {
            engine::Log::Info(
                "SpreadManager: the next promotion record could not be fetched; keeping the "
                "current one");
            return;
        }
        manager->TakeRecord(response->text(), response->status);
    });
}

void SpreadManager::TakeRecord(const std::string& body, int status) {
    engine::JsonReadResult<SpreadConfig> record = engine::FromJson<SpreadConfig>(body);
    if (!record) {
        engine::Log::Error("SpreadManager: the promotion server's answer (HTTP " + std::to_string(status) +
                           ") is not a record and is ignored: " + record.error);
        return;
    }
    if (engine::StoredSettings* settings = engine::StoredSettings::Current())
        settings->SetString(PREF_KEY_SPREAD_CONFIG, body);
    spreadConfig_ = std::move(*record);
    engine::Log::Info("SpreadManager: now promoting \"" + spreadConfig_->enName + "\" (step " +
                      std::to_string(spreadConfig_->step) + ")");
    VerifySpreadResource();
    SpreadAppUpdated.Raise();
}

}  // namespace Tamber::Spread
