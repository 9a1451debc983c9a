# The libraries of the browser build, made from the pinned sources (cmake/ThirdPartySources.cmake) with
# emscripten: zlib, libpng, libjpeg-turbo, libogg and libvorbis, libzip, Bullet and SQLite, plus the
# header-only nlohmann/json, GLM and stb. OpenAL and WebGL 2 are emscripten's own; web requests go
# through the browser's fetch, so there is no libcurl. Each target has the name the desktop build gets from
# find_package or pkg-config, so the rest of CMakeLists.txt does not tell them apart.
#
# The libraries are built once into CHAINSHOT_WEB_LIBRARY_CACHE/<key>, where the key covers the pins,
# cmake/web/CMakeLists.txt, the options below, the compiler and the flags: a later configure (another build folder, the
# next CI run) reuses them while none of those changed.
include(cmake/ThirdPartySources.cmake)

# The page has no GoogleTest programs: its checks run in a browser (tools/web/check_page.mjs).
set(BUILD_TESTING OFF)

foreach(name zlib libpng1.6 libjpeg-turbo libogg libvorbis libzip bullet nlohmann-json3 glm libstb)
  chainshot_source(${name})
endforeach()
chainshot_sqlite_amalgamation()

if(NOT CHAINSHOT_WEB_LIBRARY_CACHE)
  cmake_path(GET CHAINSHOT_SOURCE_CACHE PARENT_PATH chainshot_cache_root)
  set(CHAINSHOT_WEB_LIBRARY_CACHE "${chainshot_cache_root}/web-libraries" CACHE PATH
    "Folder the browser build's third-party libraries are built into, one subfolder per key")
endif()

# Optimised whatever the game's build type: the libraries are built once for every build folder.
set(chainshot_web_library_flags "-O2 -ffp-contract=off")
# libjpeg-turbo's and libzip's own builds, with what they cannot find out for themselves.
set(chainshot_web_jpeg_options -DWITH_SIMD=OFF -DENABLE_SHARED=OFF
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DENABLE_STATIC=ON
    # check_type_size misreads emscripten's results: wasm32's sizes are given outright.
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
    # Its install folders are taken as they are given: whole paths.
    "-DCMAKE_INSTALL_LIBDIR=@prefix@/lib" "-DCMAKE_INSTALL_INCLUDEDIR=@prefix@/include"
    "-DCMAKE_INSTALL_BINDIR=@prefix@/bin")
set(chainshot_web_libzip_options "-DZLIB_ROOT=@prefix@"
    "-DZLIB_INCLUDE_DIR=@prefix@/include" "-DZLIB_LIBRARY=@prefix@/lib/libz.a"
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_INSTALL_INCLUDEDIR=include -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE
    -DSIZEOF_SIZE_T=4)
execute_process(COMMAND ${CMAKE_C_COMPILER} --version OUTPUT_VARIABLE chainshot_emcc_version)
file(READ cmake/ThirdPartySources.cmake chainshot_key_text)
file(READ cmake/web/CMakeLists.txt chainshot_key_more)
string(APPEND chainshot_key_text "${chainshot_key_more}${chainshot_emcc_version}${chainshot_web_library_flags}"
  "${chainshot_web_jpeg_options}${chainshot_web_libzip_options}")
string(SHA256 chainshot_web_key "${chainshot_key_text}")
string(SUBSTRING "${chainshot_web_key}" 0 16 chainshot_web_key)
set(CHAINSHOT_WEB_PREFIX "${CHAINSHOT_WEB_LIBRARY_CACHE}/${chainshot_web_key}")
string(REPLACE "@prefix@" "${CHAINSHOT_WEB_PREFIX}" chainshot_web_jpeg_options "${chainshot_web_jpeg_options}")
string(REPLACE "@prefix@" "${CHAINSHOT_WEB_PREFIX}" chainshot_web_libzip_options "${chainshot_web_libzip_options}")

# Configures, builds and installs one CMake project into the prefix; stops the configure on failure.
function(chainshot_web_build_project name source)
  set(work "${CHAINSHOT_WEB_PREFIX}.build/${name}")
  message(STATUS "Building the browser's ${name} into ${CHAINSHOT_WEB_PREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${work}" -G Ninja
    "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS_RELEASE=${chainshot_web_library_flags}" "-DCMAKE_CXX_FLAGS_RELEASE=${chainshot_web_library_flags}"
    "-DCMAKE_INSTALL_PREFIX=${CHAINSHOT_WEB_PREFIX}" "-DCMAKE_PREFIX_PATH=${CHAINSHOT_WEB_PREFIX}"
    "-DCMAKE_FIND_ROOT_PATH=${CHAINSHOT_WEB_PREFIX}" -DBUILD_SHARED_LIBS=OFF ${ARGN}
    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${work}" --target install -j ${CHAINSHOT_WEB_LIBRARY_JOBS}
      RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  endif()
  if(failed)
    message(FATAL_ERROR "Building the browser's ${name} failed (in ${work}):\n${log}")
  endif()
endfunction()

set(CHAINSHOT_WEB_LIBRARY_JOBS 4 CACHE STRING "Jobs for building the browser's third-party libraries")
file(MAKE_DIRECTORY "${CHAINSHOT_WEB_LIBRARY_CACHE}")
file(LOCK "${CHAINSHOT_WEB_PREFIX}.lock" TIMEOUT 1800)
if(NOT EXISTS "${CHAINSHOT_WEB_PREFIX}/.chainshot-built")
  file(REMOVE_RECURSE "${CHAINSHOT_WEB_PREFIX}" "${CHAINSHOT_WEB_PREFIX}.build")
  chainshot_web_build_project(libraries "${CMAKE_SOURCE_DIR}/cmake/web"
    "-DSOURCE_zlib=${zlib_SOURCE_DIR}" "-DSOURCE_libpng1.6=${libpng1.6_SOURCE_DIR}"
    "-DSOURCE_libogg=${libogg_SOURCE_DIR}" "-DSOURCE_libvorbis=${libvorbis_SOURCE_DIR}"
    "-DSOURCE_bullet=${bullet_SOURCE_DIR}" "-DSQLITE_AMALGAMATION_DIR=${SQLITE_AMALGAMATION_DIR}")
  chainshot_web_build_project(libjpeg-turbo "${libjpeg-turbo_SOURCE_DIR}" ${chainshot_web_jpeg_options})
  chainshot_web_build_project(libzip "${libzip_SOURCE_DIR}" ${chainshot_web_libzip_options})
  file(REMOVE_RECURSE "${CHAINSHOT_WEB_PREFIX}.build")
  file(TOUCH "${CHAINSHOT_WEB_PREFIX}/.chainshot-built")
endif()
file(LOCK "${CHAINSHOT_WEB_PREFIX}.lock" RELEASE)

# An imported static library of the prefix under the desktop's target name.
function(chainshot_web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES;INCLUDES;DEPS")
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files "")
  foreach(file ${arg_FILES})
    list(APPEND files "${CHAINSHOT_WEB_PREFIX}/lib/${file}")
  endforeach()
  set(includes "${CHAINSHOT_WEB_PREFIX}/include")
  foreach(include ${arg_INCLUDES})
    list(APPEND includes "${CHAINSHOT_WEB_PREFIX}/include${include}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files};${arg_DEPS}"
    INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

chainshot_web_library(chainshot_web_zlib FILES libz.a)
chainshot_web_library(PkgConfig::PNG FILES libpng.a DEPS chainshot_web_zlib)
chainshot_web_library(PkgConfig::JPEG FILES libjpeg.a)
chainshot_web_library(PkgConfig::VORBISFILE FILES libvorbisfile.a libvorbis.a libogg.a)
chainshot_web_library(PkgConfig::LIBZIP FILES libzip.a DEPS chainshot_web_zlib)
chainshot_web_library(PkgConfig::BULLET FILES libBulletDynamics.a libBulletCollision.a libLinearMath.a
  INCLUDES /bullet)
chainshot_web_library(SQLite::SQLite3 FILES libsqlite3.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${nlohmann-json3_SOURCE_DIR}/single_include")
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${glm_SOURCE_DIR}")
set(STB_INCLUDE_DIR "${libstb_SOURCE_DIR}")

# emscripten's OpenAL (al.h from its own include/AL, as Debian's pkg-config file puts it on the path).
add_library(PkgConfig::OPENAL INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal"
  INTERFACE_INCLUDE_DIRECTORIES "${EMSCRIPTEN_SYSROOT}/include/AL")

# The game's own code throws and catches (the JSON reader's errors): the browser build keeps C++ exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# What emscripten's libc++ lacks of C++20: <coroutine> under its standard name (cmake/web/coroutine),
# std::bit_cast and the float forms of std::to_chars and std::from_chars (cmake/web/LibcxxGaps.h).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/LibcxxGaps.h" -Wno-deprecated-experimental-coroutine)
