// Keeps a libcurl transfer to http and https, for the first address and for every redirect; on a phone it
// also points the transfer at the system's certificate store.
#pragma once

#include <curl/curl.h>

#if defined(__ANDROID__)
#include <sys/stat.h>
#endif

namespace engine {

inline void LimitToHttp(CURL* easy) {
#if defined(__ANDROID__)
    // A phone's trusted authorities, one certificate file each: the store Android 14 updates through its
    // conscrypt module, else the system image's.
    static const char* const authorities = [] {
        struct stat info;
        const char* updatable = "/apex/com.android.conscrypt/cacerts";
        return stat(updatable, &info) == 0 ? updatable : "/system/etc/security/cacerts";
    }();
    curl_easy_setopt(easy, CURLOPT_CAPATH, authorities);
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
#endif
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
}

}  // namespace engine
