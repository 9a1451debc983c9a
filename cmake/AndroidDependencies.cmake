# The libraries of the Android build, made from source with the NDK's toolchain (a phone has no Debian
# packages): Bullet, OpenAL Soft with its OpenSL ES backend, SQLite's amalgamation, stb, libzip, libpng,
# libjpeg-turbo, libogg and libvorbis, libcurl with mbedTLS, zlib, and the header-only nlohmann/json and
# GLM. Each gives the same target name the desktop build gets from find_package or pkg-config, so the rest
# of CMakeLists.txt does not tell them apart.
#
# Every source is the pinned Debian 12 source package of cmake/ThirdPartySources.cmake, at the version the
# desktop tests run, with Debian's patches; nothing is downloaded from anywhere else. Where the phone's
# build differs from the desktop's packages, the reason is written at the library. zlib is the pinned 1.2.13
# too, not the NDK's libz: the same version as the desktop's, and the same in the NDK-less check
# (tools/android/standin-toolchain.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartySources.cmake)

# Third-party code builds with its own warnings silenced and never as one unit of several files; the
# game's flags (-Wall, -Werror) come back after it.
get_directory_property(chainshot_saved_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "-w")
set(chainshot_saved_unity_build ${CMAKE_UNITY_BUILD})
set(CMAKE_UNITY_BUILD OFF)
# Static libraries only, linked into libchainshot.so; older projects' option(BUILD_SHARED_LIBS ... ON) (libzip's)
# then keeps this value too.
set(BUILD_SHARED_LIBS OFF)
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
set(chainshot_deps_dir ${CMAKE_BINARY_DIR}/third-party)

# Adds a pinned source tree's own CMake project; only the targets the game links are built, and its headers
# are system headers to the game (libzip's zip.h, for one, sets off clang's nullability warnings).
macro(chainshot_add_source_project name)
  add_subdirectory(${${name}_SOURCE_DIR} ${chainshot_deps_dir}/${name} EXCLUDE_FROM_ALL SYSTEM)
endmacro()

# ---- libjpeg-turbo 2.1.5 first: its own install folders and "dist" target stand only when no other
# project has set them (libzip and libpng skip theirs when they exist) ----
chainshot_source(libjpeg-turbo)
set(ENABLE_SHARED OFF CACHE BOOL "" FORCE)
set(ENABLE_STATIC ON CACHE BOOL "" FORCE)
set(WITH_TURBOJPEG OFF CACHE BOOL "" FORCE)
# NEON on the phone's ARM processors; the x86 code needs the nasm assembler, which the NDK does not carry.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|aarch64)")
  set(WITH_SIMD ON CACHE BOOL "" FORCE)
else()
  set(WITH_SIMD OFF CACHE BOOL "" FORCE)
endif()
chainshot_add_source_project(libjpeg-turbo)
add_library(chainshot_jpeg INTERFACE)
target_include_directories(chainshot_jpeg SYSTEM INTERFACE ${libjpeg-turbo_SOURCE_DIR} ${chainshot_deps_dir}/libjpeg-turbo)
target_link_libraries(chainshot_jpeg INTERFACE jpeg-static)
add_library(PkgConfig::JPEG ALIAS chainshot_jpeg)

# ---- header-only ----
chainshot_source(nlohmann-json3)
add_library(chainshot_nlohmann_json INTERFACE)
target_include_directories(chainshot_nlohmann_json SYSTEM INTERFACE ${nlohmann-json3_SOURCE_DIR}/include)
add_library(nlohmann_json::nlohmann_json ALIAS chainshot_nlohmann_json)

chainshot_source(glm)
add_library(chainshot_glm INTERFACE)
target_include_directories(chainshot_glm SYSTEM INTERFACE ${glm_SOURCE_DIR})
add_library(glm::glm ALIAS chainshot_glm)

chainshot_source(libstb)
set(STB_INCLUDE_DIR ${libstb_SOURCE_DIR})

# ---- zlib: its own CMake file renames zconf.h inside the (shared) source tree, so its library is made here ----
chainshot_source(zlib)
add_library(chainshot_zlib STATIC)
foreach(file adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees
    uncompr zutil)
  target_sources(chainshot_zlib PRIVATE ${zlib_SOURCE_DIR}/${file}.c)
endforeach()
target_include_directories(chainshot_zlib SYSTEM PUBLIC ${zlib_SOURCE_DIR})
target_compile_definitions(chainshot_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
# What find_package(ZLIB) in libzip, libpng and curl then finds; an imported name, which libzip's export of
# its build tree may refer to.
add_library(ZLIB::ZLIB INTERFACE IMPORTED GLOBAL)
set_target_properties(ZLIB::ZLIB PROPERTIES INTERFACE_LINK_LIBRARIES chainshot_zlib)
set(ZLIB_INCLUDE_DIR ${zlib_SOURCE_DIR} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ZLIB::ZLIB CACHE STRING "" FORCE)

# ---- Bullet: only the three libraries the physics module uses, without contracted floating point so a
# phone plays the same physics as the desktop ----
include(${CMAKE_CURRENT_LIST_DIR}/BulletFromSource.cmake)
chainshot_bullet_from_source()

# ---- OpenAL Soft 1.19.1: plays through OpenSL ES (AAudio came to OpenAL Soft only after this version) ----
set(ALSOFT_UTILS OFF CACHE BOOL "" FORCE)
set(ALSOFT_NO_CONFIG_UTIL ON CACHE BOOL "" FORCE)
set(ALSOFT_EXAMPLES OFF CACHE BOOL "" FORCE)
set(ALSOFT_TESTS OFF CACHE BOOL "" FORCE)
set(ALSOFT_INSTALL OFF CACHE BOOL "" FORCE)
set(ALSOFT_CONFIG OFF CACHE BOOL "" FORCE)
set(ALSOFT_HRTF_DEFS OFF CACHE BOOL "" FORCE)
set(ALSOFT_AMBDEC_PRESETS OFF CACHE BOOL "" FORCE)
set(ALSOFT_BACKEND_OPENSL ON CACHE BOOL "" FORCE)
set(ALSOFT_REQUIRE_OPENSL ON CACHE BOOL "" FORCE)
set(LIBTYPE STATIC CACHE STRING "" FORCE)
add_library(chainshot_openal INTERFACE)
# Whether every pinned file of OpenAL Soft is already in the download cache.
set(chainshot_openal_cached ON)
set(chainshot_openal_files ${chainshot_source_openal-soft})
list(POP_FRONT chainshot_openal_files)
foreach(entry ${chainshot_openal_files})
  string(REGEX REPLACE "=.*$" "" file "${entry}")
  cmake_path(GET file FILENAME file)
  string(REPLACE "%2b" "+" file "${file}")
  if(NOT EXISTS "${CHAINSHOT_SOURCE_CACHE}/downloads/${file}")
    set(chainshot_openal_cached OFF)
  endif()
endforeach()
if(CHAINSHOT_STANDIN_NDK AND NOT CHAINSHOT_OPENAL_SOURCE_DIR AND NOT chainshot_openal_cached)
  # The NDK-less check without OpenAL Soft's pinned source in the cache (some Debian mirrors no longer serve
  # 1.19.1): Debian's own OpenAL 1.19.1 headers (libopenal-dev) stand in for it, and its library for linking.
  find_path(CHAINSHOT_OPENAL_HEADERS AL/al.h PATHS ${CHAINSHOT_STANDIN_OPENAL_INCLUDE_DIR} NO_DEFAULT_PATH REQUIRED)
  message(STATUS "OpenAL Soft: compiled against the system's AL/al.h in ${CHAINSHOT_OPENAL_HEADERS} "
    "(libopenal-dev), not built from its pinned source, which is not in ${CHAINSHOT_SOURCE_CACHE}/downloads "
    "(place it there, or set CHAINSHOT_OPENAL_SOURCE_DIR to an unpacked tree)")
  target_include_directories(chainshot_openal SYSTEM INTERFACE ${CHAINSHOT_OPENAL_HEADERS})
  target_link_libraries(chainshot_openal INTERFACE openal)
else()
  if(CHAINSHOT_OPENAL_SOURCE_DIR)
    set(openal-soft_SOURCE_DIR ${CHAINSHOT_OPENAL_SOURCE_DIR})
  else()
    chainshot_source(openal-soft)
  endif()
  chainshot_add_source_project(openal-soft)
  # 1.19.1 names its library target OpenAL; later versions add the alias OpenAL::OpenAL.
  if(TARGET OpenAL::OpenAL)
    target_link_libraries(chainshot_openal INTERFACE OpenAL::OpenAL)
  elseif(TARGET OpenAL)
    target_link_libraries(chainshot_openal INTERFACE OpenAL)
  else()
    message(FATAL_ERROR "OpenAL Soft in ${openal-soft_SOURCE_DIR} defines neither OpenAL::OpenAL nor OpenAL")
  endif()
  target_include_directories(chainshot_openal SYSTEM INTERFACE ${openal-soft_SOURCE_DIR}/include)
  target_link_libraries(chainshot_openal INTERFACE OpenSLES)
endif()
add_library(PkgConfig::OPENAL ALIAS chainshot_openal)

# ---- SQLite 3.40.1: the amalgamation, one C file made from the pinned source tree ----
chainshot_sqlite_amalgamation()
add_library(chainshot_sqlite STATIC ${SQLITE_AMALGAMATION_DIR}/sqlite3.c)
target_include_directories(chainshot_sqlite SYSTEM PUBLIC ${SQLITE_AMALGAMATION_DIR})
target_compile_definitions(chainshot_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_WAL_SYNCHRONOUS=1)
add_library(SQLite::SQLite3 ALIAS chainshot_sqlite)

# ---- libzip 1.7.3 over zlib: the archive asset source, for an APK or a zip given as the assets; no
# encryption, bzip2 or xz (the game's archives use none) ----
chainshot_source(libzip)
foreach(option ENABLE_COMMONCRYPTO ENABLE_GNUTLS ENABLE_MBEDTLS ENABLE_OPENSSL ENABLE_WINDOWS_CRYPTO ENABLE_BZIP2
    ENABLE_LZMA BUILD_TOOLS BUILD_REGRESS BUILD_EXAMPLES BUILD_DOC LIBZIP_DO_INSTALL SHARED_LIB_VERSIONNING)
  set(${option} OFF CACHE BOOL "" FORCE)
endforeach()
chainshot_add_source_project(libzip)
add_library(PkgConfig::LIBZIP ALIAS zip)

# ---- the picture and sound decoders: libpng 1.6.39, libogg 1.3.5, libvorbis 1.3.7 (libjpeg-turbo above) ----
chainshot_source(libpng1.6)
set(PNG_SHARED OFF CACHE BOOL "" FORCE)
set(PNG_STATIC ON CACHE BOOL "" FORCE)
set(PNG_TESTS OFF CACHE BOOL "" FORCE)
set(PNG_EXECUTABLES OFF CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
chainshot_add_source_project(libpng1.6)
add_library(chainshot_png INTERFACE)
target_include_directories(chainshot_png SYSTEM INTERFACE ${libpng1.6_SOURCE_DIR} ${chainshot_deps_dir}/libpng1.6)
target_link_libraries(chainshot_png INTERFACE png_static ZLIB::ZLIB)
add_library(PkgConfig::PNG ALIAS chainshot_png)

chainshot_source(libogg)
set(INSTALL_DOCS OFF CACHE BOOL "" FORCE)
set(INSTALL_PKG_CONFIG_MODULE OFF CACHE BOOL "" FORCE)
set(INSTALL_CMAKE_PACKAGE_MODULE OFF CACHE BOOL "" FORCE)
chainshot_add_source_project(libogg)
# What find_package(Ogg) in libvorbis then finds: the source's headers and the generated config_types.h.
set(OGG_INCLUDE_DIR ${libogg_SOURCE_DIR}/include ${chainshot_deps_dir}/libogg/include CACHE STRING "" FORCE)
set(OGG_LIBRARY ogg CACHE STRING "" FORCE)
chainshot_source(libvorbis)
chainshot_add_source_project(libvorbis)
add_library(chainshot_vorbisfile INTERFACE)
target_link_libraries(chainshot_vorbisfile INTERFACE vorbisfile vorbis ogg)
add_library(PkgConfig::VORBISFILE ALIAS chainshot_vorbisfile)

# ---- libcurl 7.88.1 over mbedTLS 2.28.3: the web module is the same code the desktop tests run. The
# desktop's curl uses OpenSSL, which has no CMake build for the NDK; mbedTLS has one. Certificates come from
# the phone's own store (engine/web/CurlProtocols.h), so they follow the system's updates. ----
chainshot_source(mbedtls)
set(ENABLE_PROGRAMS OFF CACHE BOOL "" FORCE)
set(ENABLE_TESTING OFF CACHE BOOL "" FORCE)
set(MBEDTLS_FATAL_WARNINGS OFF CACHE BOOL "" FORCE)
set(GEN_FILES OFF CACHE BOOL "" FORCE)
set(USE_STATIC_MBEDTLS_LIBRARY ON CACHE BOOL "" FORCE)
set(USE_SHARED_MBEDTLS_LIBRARY OFF CACHE BOOL "" FORCE)
set(INSTALL_MBEDTLS_HEADERS OFF CACHE BOOL "" FORCE)
chainshot_add_source_project(mbedtls)
# What curl's FindMbedTLS then finds.
set(MBEDTLS_INCLUDE_DIRS ${mbedtls_SOURCE_DIR}/include CACHE PATH "" FORCE)
set(MBEDTLS_LIBRARY mbedtls CACHE STRING "" FORCE)
set(MBEDX509_LIBRARY mbedx509 CACHE STRING "" FORCE)
set(MBEDCRYPTO_LIBRARY mbedcrypto CACHE STRING "" FORCE)

chainshot_source(curl)
set(CURL_ENABLE_SSL ON CACHE BOOL "" FORCE)
set(CURL_USE_MBEDTLS ON CACHE BOOL "" FORCE)
set(CURL_USE_OPENSSL OFF CACHE BOOL "" FORCE)
set(CURL_ZLIB ON CACHE STRING "" FORCE)
set(CURL_BROTLI OFF CACHE BOOL "" FORCE)
set(CURL_ZSTD OFF CACHE BOOL "" FORCE)
set(USE_NGHTTP2 OFF CACHE BOOL "" FORCE)
set(USE_LIBIDN2 OFF CACHE BOOL "" FORCE)
set(CURL_USE_LIBSSH2 OFF CACHE BOOL "" FORCE)
set(CURL_USE_GSSAPI OFF CACHE BOOL "" FORCE)
set(ENABLE_ARES OFF CACHE BOOL "" FORCE)
set(ENABLE_THREADED_RESOLVER ON CACHE BOOL "" FORCE)
set(HTTP_ONLY ON CACHE BOOL "" FORCE)
set(CURL_DISABLE_LDAP ON CACHE BOOL "" FORCE)
set(CURL_DISABLE_LDAPS ON CACHE BOOL "" FORCE)
# The build machine's certificate bundle means nothing on a phone; the transfer names the store itself.
set(CURL_CA_BUNDLE none CACHE STRING "" FORCE)
set(CURL_CA_PATH none CACHE STRING "" FORCE)
set(CURL_CA_FALLBACK OFF CACHE BOOL "" FORCE)
set(BUILD_CURL_EXE OFF CACHE BOOL "" FORCE)
set(CURL_ENABLE_EXPORT_TARGET OFF CACHE BOOL "" FORCE)
set(ENABLE_MANUAL OFF CACHE BOOL "" FORCE)
set(PICKY_COMPILER OFF CACHE BOOL "" FORCE)
set(CURL_WERROR OFF CACHE BOOL "" FORCE)
chainshot_add_source_project(curl)
# CURL::libcurl comes from curl's own CMake files.

set_directory_properties(PROPERTIES COMPILE_OPTIONS "${chainshot_saved_compile_options}")
set(CMAKE_UNITY_BUILD ${chainshot_saved_unity_build})
unset(CMAKE_POLICY_DEFAULT_CMP0077)
