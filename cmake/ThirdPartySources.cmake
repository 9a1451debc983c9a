# The third-party sources of the builds that cannot take Debian's binary packages (the phone, the browser,
# Bullet built without contracted floating point): Debian 12's source packages at the versions the desktop
# build tests, every file pinned by SHA-256 and Debian's patches applied, so every build runs the same code.
#
# Downloads are kept in CHAINSHOT_SOURCE_CACHE; once each file is there, builds need no network. Fetch all
# of them ahead with `cmake -P cmake/FetchSources.cmake`. Each source tree is unpacked once into the cache
# too (src/NAME-VERSION, patched), shared by every build folder.
#
# Versions differ from the desktop's installed packages only where Debian no longer serves the installed
# one: libpng's security update deb12u4 gave way to deb12u6 in the security archive.

if(DEFINED ENV{XDG_CACHE_HOME})
  set(chainshot_default_source_cache "$ENV{XDG_CACHE_HOME}/chainshot/sources")
elseif(DEFINED ENV{HOME})
  set(chainshot_default_source_cache "$ENV{HOME}/.cache/chainshot/sources")
else()
  set(chainshot_default_source_cache "$ENV{LOCALAPPDATA}/chainshot/sources")
endif()
if(NOT CHAINSHOT_SOURCE_CACHE)
  set(CHAINSHOT_SOURCE_CACHE "${chainshot_default_source_cache}" CACHE PATH
    "Folder the pinned third-party sources are downloaded to and unpacked in")
endif()
if(NOT CHAINSHOT_DEBIAN_MIRROR)
  set(CHAINSHOT_DEBIAN_MIRROR "https://deb.debian.org" CACHE STRING
    "Debian archive the pinned sources are downloaded from (its debian/ and debian-security/ folders)")
endif()

# NAME  Debian version, then each file as PATH-ON-THE-MIRROR=SHA256 (the upstream tarball first).
set(chainshot_source_names bullet openal-soft curl sqlite3 libzip libpng1.6 libjpeg-turbo libogg libvorbis
  zlib mbedtls nlohmann-json3 glm libstb)
set(chainshot_source_bullet 3.24+dfsg-2
  "debian/pool/main/b/bullet/bullet_3.24%2bdfsg.orig.tar.xz=43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7"
  "debian/pool/main/b/bullet/bullet_3.24%2bdfsg-2.debian.tar.xz=dc105d1eeaaaf9820e8e4eb355bbce15c3e5181ac48fa5403ec152c28eef08ae")
set(chainshot_source_openal-soft 1.19.1-2
  "debian/pool/main/o/openal-soft/openal-soft_1.19.1.orig.tar.gz=9f3536ab2bb7781dbafabc6a61e0b34b17edd16bd6c2eaf2ae71bc63078f98c7"
  "debian/pool/main/o/openal-soft/openal-soft_1.19.1-2.debian.tar.xz=9d8a56f44caa0104f9d3a5e53e6c2edf2b1c631229a2b60c0396b7b9c6af5a89")
set(chainshot_source_curl 7.88.1-10+deb12u15
  "debian/pool/main/c/curl/curl_7.88.1.orig.tar.gz=cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7"
  "debian/pool/main/c/curl/curl_7.88.1-10%2bdeb12u15.debian.tar.xz=961b78bc48492c5693e4decb352ddd176f343260a8956f48b2887874048ef23b")
set(chainshot_source_sqlite3 3.40.1-2+deb12u2
  "debian/pool/main/s/sqlite3/sqlite3_3.40.1.orig.tar.xz=aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655"
  "debian/pool/main/s/sqlite3/sqlite3_3.40.1-2%2bdeb12u2.debian.tar.xz=0843bc12e4364076477935ce313a6d0796fd899a989ff18ebb6545540e10e4ca")
set(chainshot_source_libzip 1.7.3-1
  "debian/pool/main/libz/libzip/libzip_1.7.3.orig.tar.xz=a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132"
  "debian/pool/main/libz/libzip/libzip_1.7.3-1.debian.tar.xz=40e53fe29b6572f6a7e68d274e759487a72d44a8cb46bf4483f990b9b5683cae")
set(chainshot_source_libpng1.6 1.6.39-2+deb12u6
  "debian-security/pool/updates/main/libp/libpng1.6/libpng1.6_1.6.39.orig.tar.gz=a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
  "debian-security/pool/updates/main/libp/libpng1.6/libpng1.6_1.6.39-2%2bdeb12u6.debian.tar.xz=bfb66eb5c000c6ce8dc4d6a146c2a81627143b8869f1e9ac9c1e5a286af3dc36")
set(chainshot_source_libjpeg-turbo 2.1.5-2
  "debian/pool/main/libj/libjpeg-turbo/libjpeg-turbo_2.1.5.orig.tar.gz=254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c"
  "debian/pool/main/libj/libjpeg-turbo/libjpeg-turbo_2.1.5-2.debian.tar.xz=cdb2433c2f7101345c1ffa14efb943787c675b86354691a32490845fe4bc9237")
set(chainshot_source_libogg 1.3.5-3
  "debian/pool/main/libo/libogg/libogg_1.3.5.orig.tar.xz=c4d91be36fc8e54deae7575241e03f4211eb102afb3fc0775fbbc1b740016705"
  "debian/pool/main/libo/libogg/libogg_1.3.5-3.debian.tar.xz=980cc7c95d72d2a9c56cf9d602b8296c6551528890f28fee6769b801ea0e54f3")
set(chainshot_source_libvorbis 1.3.7-1
  "debian/pool/main/libv/libvorbis/libvorbis_1.3.7.orig.tar.gz=0e982409a9c3fc82ee06e08205b1355e5c6aa4c36bca58146ef399621b0ce5ab"
  "debian/pool/main/libv/libvorbis/libvorbis_1.3.7-1.debian.tar.xz=c5c40944a3fc1cdd1ce019ef21f580ce5ed3b9f30e0cba7b3d859e8d9fea631f")
set(chainshot_source_zlib 1.2.13.dfsg-1
  "debian/pool/main/z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2=71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
  "debian/pool/main/z/zlib/zlib_1.2.13.dfsg-1.debian.tar.xz=f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44")
# TLS for the phone's libcurl (the desktop's curl uses OpenSSL, which has no CMake build for the NDK).
set(chainshot_source_mbedtls 2.28.3-1
  "debian/pool/main/m/mbedtls/mbedtls_2.28.3.orig.tar.gz=3b4953aa55a681e084d31892d9904cc5328d6b4958ea57b90ae4b4f94ae69a8d"
  "debian/pool/main/m/mbedtls/mbedtls_2.28.3-1.debian.tar.xz=3e03c61f63c7bbcd0bf695b53e6663ab448cc2e15429cd67d0e4f32e699645a9")
set(chainshot_source_nlohmann-json3 3.11.2-2
  "debian/pool/main/n/nlohmann-json3/nlohmann-json3_3.11.2.orig.tar.gz=d69f9deb6a75e2580465c6c4c5111b89c4dc2fa94e3a85fcd2ffcd9a143d9273"
  "debian/pool/main/n/nlohmann-json3/nlohmann-json3_3.11.2-2.debian.tar.xz=8c038cbbb09e719d856320006a6d16425c732a73574d03fe089e477c73022ab3")
set(chainshot_source_glm 0.9.9.8+ds-6
  "debian/pool/main/g/glm/glm_0.9.9.8%2bds.orig.tar.xz=0e678af38374a9d49dbd19f206bbc31564ddcd91449fe48ea8967a51ab3ccd69"
  "debian/pool/main/g/glm/glm_0.9.9.8%2bds-6.debian.tar.xz=b70fa000fd5574bf8881a0a0650117a97099330452356d0015b09f780f601e3f")
set(chainshot_source_libstb 0.0~git20220908.8b5f1f3+ds-1
  "debian/pool/main/libs/libstb/libstb_0.0%7egit20220908.8b5f1f3%2bds.orig.tar.xz=6949c8ff9f86d982cff1b384f1301a731cbaf3b3fa4d1728c7b48a02386d31d8"
  "debian/pool/main/libs/libstb/libstb_0.0%7egit20220908.8b5f1f3%2bds-1.debian.tar.xz=5c10b002873398da74e690c03091e698c8d9aef126e2aa6b082504c648918cbe")

# Each file of NAME in the download cache, checked against its pin; downloaded when missing or different.
# Sets CHAINSHOT_SOURCE_FILES to their paths, the upstream tarball first.
function(chainshot_download_source name)
  if(NOT DEFINED chainshot_source_${name})
    message(FATAL_ERROR "No pinned third-party source named '${name}' (cmake/ThirdPartySources.cmake)")
  endif()
  set(entries ${chainshot_source_${name}})
  list(POP_FRONT entries version)
  set(paths "")
  foreach(entry ${entries})
    string(REGEX MATCH "^(.*)=([0-9a-f]+)$" matched "${entry}")
    set(url_path "${CMAKE_MATCH_1}")
    set(hash "${CMAKE_MATCH_2}")
    cmake_path(GET url_path FILENAME file_name)
    string(REPLACE "%2b" "+" file_name "${file_name}")
    string(REPLACE "%7e" "~" file_name "${file_name}")
    set(path "${CHAINSHOT_SOURCE_CACHE}/downloads/${file_name}")
    if(EXISTS "${path}")
      file(SHA256 "${path}" have)
      if(NOT have STREQUAL hash)
        message(WARNING "${path} does not match its pinned SHA-256 (${have}, expected ${hash}): downloading again")
        file(REMOVE "${path}")
      endif()
    endif()
    if(NOT EXISTS "${path}")
      set(url "${CHAINSHOT_DEBIAN_MIRROR}/${url_path}")
      message(STATUS "Downloading ${url}")
      file(DOWNLOAD "${url}" "${path}.part" STATUS status TLS_VERIFY ON)
      list(GET status 0 code)
      list(GET status 1 reason)
      if(code EQUAL 0)
        file(SHA256 "${path}.part" have)
        if(NOT have STREQUAL hash)
          set(code 1)
          set(reason "its SHA-256 is ${have}")
        endif()
      endif()
      if(NOT code EQUAL 0)
        file(REMOVE "${path}.part")
        message(FATAL_ERROR "Cannot download ${url} (${reason}); set CHAINSHOT_DEBIAN_MIRROR to another "
          "Debian mirror, or place the file with SHA-256 ${hash} at ${path}")
      endif()
      file(RENAME "${path}.part" "${path}")
    endif()
    list(APPEND paths "${path}")
  endforeach()
  set(CHAINSHOT_SOURCE_FILES "${paths}" PARENT_SCOPE)
endfunction()

# NAME's source tree with Debian's patches applied, unpacked once into the cache. Sets NAME_SOURCE_DIR.
function(chainshot_source name)
  chainshot_download_source(${name})
  list(GET chainshot_source_${name} 0 version)
  string(REGEX REPLACE "[^A-Za-z0-9._+-]" "_" folder "${name}-${version}")
  set(dir "${CHAINSHOT_SOURCE_CACHE}/src/${folder}")
  file(LOCK "${CHAINSHOT_SOURCE_CACHE}/src/${folder}.lock" GUARD FUNCTION TIMEOUT 600)
  if(NOT EXISTS "${dir}/.chainshot-unpacked")
    message(STATUS "Unpacking ${name} ${version} into ${dir}")
    file(REMOVE_RECURSE "${dir}" "${dir}.tmp")
    list(GET CHAINSHOT_SOURCE_FILES 0 upstream)
    list(GET CHAINSHOT_SOURCE_FILES 1 packaging)
    file(ARCHIVE_EXTRACT INPUT "${upstream}" DESTINATION "${dir}.tmp")
    file(GLOB top LIST_DIRECTORIES true "${dir}.tmp/*")
    list(LENGTH top count)
    if(count EQUAL 1 AND IS_DIRECTORY "${top}")
      file(RENAME "${top}" "${dir}")
      file(REMOVE_RECURSE "${dir}.tmp")
    else()
      file(RENAME "${dir}.tmp" "${dir}")
    endif()
    file(REMOVE_RECURSE "${dir}/debian")
    file(ARCHIVE_EXTRACT INPUT "${packaging}" DESTINATION "${dir}")
    chainshot_apply_debian_patches("${dir}")
    file(TOUCH "${dir}/.chainshot-unpacked")
  endif()
  set(${name}_SOURCE_DIR "${dir}" PARENT_SCOPE)
endfunction()

# Debian's patch series (debian/patches/series, a patch and its -pN per line) applied in order, by `patch`
# or else `git apply`; a patch that does not apply stops the build.
function(chainshot_apply_debian_patches dir)
  set(series "${dir}/debian/patches/series")
  if(NOT EXISTS "${series}")
    return()
  endif()
  find_program(CHAINSHOT_PATCH patch)
  find_program(CHAINSHOT_GIT git)
  file(STRINGS "${series}" lines)
  foreach(line ${lines})
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words patch_file)
    set(strip -p1)
    foreach(word ${words})
      if(word MATCHES "^-p[0-9]+$")
        set(strip ${word})
      endif()
    endforeach()
    if(CHAINSHOT_PATCH)
      set(command "${CHAINSHOT_PATCH}" ${strip} -s -N -i "${dir}/debian/patches/${patch_file}")
    elseif(CHAINSHOT_GIT)
      set(command "${CHAINSHOT_GIT}" apply ${strip} --whitespace=nowarn "${dir}/debian/patches/${patch_file}")
    else()
      message(FATAL_ERROR "Applying Debian's patches needs `patch` or `git` on the path")
    endif()
    execute_process(COMMAND ${command} WORKING_DIRECTORY "${dir}" RESULT_VARIABLE failed OUTPUT_VARIABLE out
      ERROR_VARIABLE out)
    if(failed)
      message(FATAL_ERROR "Debian patch ${patch_file} does not apply to ${dir}:\n${out}")
    endif()
  endforeach()
endfunction()

# SQLite as one C file, made from its source tree as SQLite's own build makes it (needs a shell, make, a C
# compiler and tclsh). Sets SQLITE_AMALGAMATION_DIR to the folder holding sqlite3.c and sqlite3.h.
function(chainshot_sqlite_amalgamation)
  chainshot_source(sqlite3)
  set(out "${sqlite3_SOURCE_DIR}-amalgamation")
  file(LOCK "${out}.lock" GUARD FUNCTION TIMEOUT 600)
  if(NOT EXISTS "${out}/sqlite3.c")
    find_program(CHAINSHOT_TCLSH NAMES tclsh tclsh8.6)
    find_program(CHAINSHOT_MAKE NAMES make gmake)
    if(NOT CHAINSHOT_TCLSH OR NOT CHAINSHOT_MAKE)
      message(FATAL_ERROR "Making SQLite's sqlite3.c needs tclsh and make (Debian: tcl, make)")
    endif()
    message(STATUS "Making SQLite's amalgamation in ${out}")
    file(REMOVE_RECURSE "${out}.build")
    file(MAKE_DIRECTORY "${out}.build")
    execute_process(COMMAND sh "${sqlite3_SOURCE_DIR}/configure" --disable-tcl
      WORKING_DIRECTORY "${out}.build" RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT failed)
      execute_process(COMMAND "${CHAINSHOT_MAKE}" sqlite3.c sqlite3.h
        WORKING_DIRECTORY "${out}.build" RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
    endif()
    if(failed)
      message(FATAL_ERROR "Making SQLite's amalgamation failed in ${out}.build:\n${log}")
    endif()
    file(MAKE_DIRECTORY "${out}")
    file(COPY "${out}.build/sqlite3.c" "${out}.build/sqlite3.h" "${sqlite3_SOURCE_DIR}/src/sqlite3ext.h"
      DESTINATION "${out}")
    file(REMOVE_RECURSE "${out}.build")
  endif()
  set(SQLITE_AMALGAMATION_DIR "${out}" PARENT_SCOPE)
endfunction()
