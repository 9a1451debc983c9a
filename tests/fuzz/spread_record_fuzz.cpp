// The promotion record and the market description: a record that is read writes back to text that reads
// as the same record, and its picture references give cache file names that stay in the cache folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json/JsonRecord.h"
#include "kit/spread/MarketInfo.h"
#include "kit/spread/SpreadConfig.h"
#include "kit/spread/SpreadManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tamber::Spread;
    const std::string_view text = fuzz::Text(data, size);
    if (const auto market = engine::FromJson<MarketInfo>(text)) {
        const std::string written = engine::ToJson(*market);
        const auto again = engine::FromJson<MarketInfo>(written);
        fuzz::Check(again && engine::ToJson(*again) == written, "the market description does not read back");
    }
    const auto record = engine::FromJson<SpreadConfig>(text);
    if (!record) {
        fuzz::Check(!record.error.empty(), "a refused record has no error");
        return 0;
    }
    const std::string written = engine::ToJson(*record);
    const auto again = engine::FromJson<SpreadConfig>(written);
    fuzz::Check(again && engine::ToJson(*again) == written, "the record does not read back as written");
    for (const std::string* url : {&record->iconUrl, &record->converZhUrl, &record->converEnUrl}) {
        const std::string name = SpreadManager::GetFileName(*url);
        fuzz::Check(url->ends_with(name), "a cache file name is not the end of its address");
        SpreadManager::IsBuildInResource(*url);
    }
    return 0;
}
