# The libraries of the Android build, made from source with the NDK's toolchain (a phone has no Debian
# packages): Bullet, OpenAL Soft with its Android backends, SQLite's amalgamation, stb, libzip, libpng,
# libjpeg-turbo, libogg and libvorbis, libcurl with mbedTLS, and the header-only nlohmann/json and GLM. Each gives the same target name the desktop
# build gets from find_package or pkg-config, so the rest of CMakeLists.txt does not tell them apart.
#
# Versions are pinned by tag. Before a release, add URL_HASH / GIT_TAG commit ids for each (FetchContent
# then refuses anything else) and keep them in step with the Debian 12 versions the desktop tests run.
include(FetchContent)
set(FETCHCONTENT_QUIET OFF)
set(BUILD_SHARED_LIBS OFF)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)

# ---- header-only ----
FetchContent_Declare(nlohmann_json GIT_REPOSITORY https://github.com/nlohmann/json.git GIT_TAG v3.11.2
  GIT_SHALLOW TRUE)
FetchContent_Declare(glm GIT_REPOSITORY https://github.com/g-truc/glm.git GIT_TAG 0.9.9.8 GIT_SHALLOW TRUE)
# stb has no releases: the commit Debian 12 packages (libstb-dev 0.0~git20220908.8b5f1f3), never a moving branch.
FetchContent_Declare(stb GIT_REPOSITORY https://github.com/nothings/stb.git
  GIT_TAG 8b5f1f37b5b75829fc72d38e7b5d4bcbf8a26d55)
FetchContent_MakeAvailable(nlohmann_json glm stb)
set(STB_INCLUDE_DIR ${stb_SOURCE_DIR})

# ---- Bullet: only the three libraries the physics module uses ----
set(BUILD_BULLET2_DEMOS OFF CACHE BOOL "" FORCE)
set(BUILD_CPU_DEMOS OFF CACHE BOOL "" FORCE)
set(BUILD_EXTRAS OFF CACHE BOOL "" FORCE)
set(BUILD_OPENGL3_DEMOS OFF CACHE BOOL "" FORCE)
set(BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BUILD_PYBULLET OFF CACHE BOOL "" FORCE)
set(USE_GRAPHICAL_BENCHMARK OFF CACHE BOOL "" FORCE)
set(INSTALL_LIBS OFF CACHE BOOL "" FORCE)
FetchContent_Declare(bullet GIT_REPOSITORY https://github.com/bulletphysics/bullet3.git GIT_TAG 3.24
  GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(bullet)
add_library(chainshot_bullet INTERFACE)
target_include_directories(chainshot_bullet INTERFACE ${bullet_SOURCE_DIR}/src)
target_link_libraries(chainshot_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
add_library(PkgConfig::BULLET ALIAS chainshot_bullet)

# ---- OpenAL Soft: plays through AAudio or OpenSL ES, whichever the phone has ----
set(ALSOFT_UTILS OFF CACHE BOOL "" FORCE)
set(ALSOFT_EXAMPLES OFF CACHE BOOL "" FORCE)
set(ALSOFT_INSTALL OFF CACHE BOOL "" FORCE)
set(ALSOFT_BACKEND_OPENSL ON CACHE BOOL "" FORCE)
set(ALSOFT_BACKEND_OBOE OFF CACHE BOOL "" FORCE)
set(LIBTYPE STATIC CACHE STRING "" FORCE)
FetchContent_Declare(openal GIT_REPOSITORY https://github.com/kcat/openal-soft.git GIT_TAG 1.23.1
  GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(openal)
add_library(chainshot_openal INTERFACE)
# The engine includes <al.h> as Debian's pkg-config file has it (include/AL on the path).
target_include_directories(chainshot_openal INTERFACE ${openal_SOURCE_DIR}/include/AL)
target_link_libraries(chainshot_openal INTERFACE OpenAL::OpenAL OpenSLES)
add_library(PkgConfig::OPENAL ALIAS chainshot_openal)

# ---- SQLite: the amalgamation, one C file ----
FetchContent_Declare(sqlite URL https://www.sqlite.org/2023/sqlite-amalgamation-3400100.zip)
FetchContent_MakeAvailable(sqlite)
add_library(chainshot_sqlite STATIC ${sqlite_SOURCE_DIR}/sqlite3.c)
target_include_directories(chainshot_sqlite PUBLIC ${sqlite_SOURCE_DIR})
target_compile_definitions(chainshot_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_WAL_SYNCHRONOUS=1)
add_library(SQLite::SQLite3 ALIAS chainshot_sqlite)

# ---- libzip, over the NDK's zlib: the archive asset source, for an APK or a zip given as the assets ----
set(ENABLE_BZIP2 OFF CACHE BOOL "" FORCE)
set(ENABLE_LZMA OFF CACHE BOOL "" FORCE)
set(ENABLE_ZSTD OFF CACHE BOOL "" FORCE)
set(ENABLE_OPENSSL OFF CACHE BOOL "" FORCE)
set(ENABLE_GNUTLS OFF CACHE BOOL "" FORCE)
set(ENABLE_MBEDTLS OFF CACHE BOOL "" FORCE)
set(BUILD_TOOLS OFF CACHE BOOL "" FORCE)
set(BUILD_REGRESS OFF CACHE BOOL "" FORCE)
set(BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(BUILD_DOC OFF CACHE BOOL "" FORCE)
FetchContent_Declare(libzip GIT_REPOSITORY https://github.com/nih-at/libzip.git GIT_TAG v1.9.2 GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(libzip)
add_library(PkgConfig::LIBZIP ALIAS zip)

# ---- the picture and sound decoders: libpng (over the NDK's zlib), libjpeg-turbo, libogg and libvorbis ----
set(PNG_SHARED OFF CACHE BOOL "" FORCE)
set(PNG_TESTS OFF CACHE BOOL "" FORCE)
set(PNG_TOOLS OFF CACHE BOOL "" FORCE)
FetchContent_Declare(libpng GIT_REPOSITORY https://github.com/pnggroup/libpng.git GIT_TAG v1.6.39 GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(libpng)
add_library(chainshot_png INTERFACE)
target_include_directories(chainshot_png INTERFACE ${libpng_SOURCE_DIR} ${libpng_BINARY_DIR})
target_link_libraries(chainshot_png INTERFACE png_static z)
add_library(PkgConfig::PNG ALIAS chainshot_png)

set(ENABLE_SHARED OFF CACHE BOOL "" FORCE)
set(WITH_TURBOJPEG OFF CACHE BOOL "" FORCE)
FetchContent_Declare(libjpeg GIT_REPOSITORY https://github.com/libjpeg-turbo/libjpeg-turbo.git GIT_TAG 2.1.5
  GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(libjpeg)
add_library(chainshot_jpeg INTERFACE)
target_include_directories(chainshot_jpeg INTERFACE ${libjpeg_SOURCE_DIR} ${libjpeg_BINARY_DIR})
target_link_libraries(chainshot_jpeg INTERFACE jpeg-static)
add_library(PkgConfig::JPEG ALIAS chainshot_jpeg)

FetchContent_Declare(ogg GIT_REPOSITORY https://github.com/xiph/ogg.git GIT_TAG v1.3.5 GIT_SHALLOW TRUE)
FetchContent_Declare(vorbis GIT_REPOSITORY https://github.com/xiph/vorbis.git GIT_TAG v1.3.7 GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(ogg vorbis)
add_library(chainshot_vorbisfile INTERFACE)
target_link_libraries(chainshot_vorbisfile INTERFACE vorbisfile vorbis ogg)
add_library(PkgConfig::VORBISFILE ALIAS chainshot_vorbisfile)

# ---- libcurl over mbedTLS: the web module is the same code the desktop tests run. Certificates come from
# the phone's own store (engine/web/CurlProtocols.h), so they follow the system's updates. ----
set(ENABLE_TESTING OFF CACHE BOOL "" FORCE)
set(ENABLE_PROGRAMS OFF CACHE BOOL "" FORCE)
FetchContent_Declare(mbedtls GIT_REPOSITORY https://github.com/Mbed-TLS/mbedtls.git GIT_TAG v3.5.2
  GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(mbedtls)
set(MBEDTLS_INCLUDE_DIRS ${mbedtls_SOURCE_DIR}/include)
set(MBEDTLS_LIBRARY mbedtls)
set(MBEDX509_LIBRARY mbedx509)
set(MBEDCRYPTO_LIBRARY mbedcrypto)
set(CURL_USE_MBEDTLS ON CACHE BOOL "" FORCE)
set(CURL_USE_OPENSSL OFF CACHE BOOL "" FORCE)
set(CURL_USE_LIBPSL OFF CACHE BOOL "" FORCE)
set(CURL_USE_LIBSSH2 OFF CACHE BOOL "" FORCE)
set(CURL_DISABLE_LDAP ON CACHE BOOL "" FORCE)
set(HTTP_ONLY ON CACHE BOOL "" FORCE)
set(BUILD_CURL_EXE OFF CACHE BOOL "" FORCE)
set(BUILD_LIBCURL_DOCS OFF CACHE BOOL "" FORCE)
FetchContent_Declare(curl GIT_REPOSITORY https://github.com/curl/curl.git GIT_TAG curl-8_5_0 GIT_SHALLOW TRUE)
FetchContent_MakeAvailable(curl)
# CURL::libcurl comes from curl's own CMake files.
