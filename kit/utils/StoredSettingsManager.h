// Typed wrappers over the stored settings: reads with a default, writes that reach the file at once.
#pragma once

#include <string>

#include "kit/utils/Singleton.h"

namespace Tamber::Utils {

class StoredSettingsManager : public Singleton<StoredSettingsManager> {
public:
    // Without a stored-settings store, writes are dropped (logged) and reads give the default.
    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key, int defaultValue);
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue);
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue);
};

}  // namespace Tamber::Utils
