# The engine's modules: each folder of engine/ is a static library chainshot_engine_<module> that links the
# modules it declares and the third-party libraries it uses. chainshot_engine is their union plus the files
# at the root of engine/ (the engine's type registration and state reset), and is what the kit links.
#
#   chainshot_engine_module(<module> [DEPS <module>...] [LIBS <library>...])
#
# DEPS are the engine modules whose headers the module includes; a module may include only its own folder
# and those. tools/check_includes.py reads this table and refuses an #include "engine/<module>/..." that
# the including module does not declare, a cycle and a folder missing from the table.

# Files a phone does not build: it has no SDL window; its GL view and activity drive the engine.
set(CHAINSHOT_DESKTOP_ONLY_SOURCES engine/platform/Window.cpp engine/platform/SdlInput.cpp)
# The activity reached over JNI: on a phone always; on the desktop only for the Java player and the JNI
# tests, so a build without the tests needs no JDK (CHAINSHOT_JNI, set where the packages are found).
set(CHAINSHOT_JNI_SOURCES engine/platform/JniActivity.cpp)
# Files a browser does not build: no SDL window, and the browser's fetch in place of libcurl
# (engine/web/BrowserFetch.cpp).
set(CHAINSHOT_NOT_WEB_SOURCES ${CHAINSHOT_DESKTOP_ONLY_SOURCES} engine/web/WebModule.cpp
  engine/web/BlockingPost.cpp)

# Files that stay units of their own in a unity build: the stb implementations, and two files whose
# classes hold types of their own anonymous namespace.
set_source_files_properties(engine/render/StbImageWrite.cpp engine/ui/StbTrueType.cpp engine/ui/UiGlPainter.cpp
  engine/web/WebModule.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# What every module shares: the include root and GLM's depth range.
add_library(chainshot_engine_base INTERFACE)
target_include_directories(chainshot_engine_base INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(chainshot_engine_base INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE=0)
# The build's asset folders as paths, for the programs that run in the build only (the tests, the
# benchmarks, the Java player on the desktop), which hand them to engine::Assets::SetBuiltInFolders. The
# game itself finds its folders beside its program (app/GameSession.cpp), so no path of the build is in it.
add_library(chainshot_build_asset_dirs INTERFACE)
target_compile_definitions(chainshot_build_asset_dirs INTERFACE
  CHAINSHOT_ASSET_DIR="${CHAINSHOT_ASSET_DIR}" CHAINSHOT_EXTRA_ASSET_DIR="${CHAINSHOT_EXTRA_ASSET_DIR}")
# The standard and GLM headers nearly every file reads, precompiled once (chainshot_pch) for every library
# of the engine, the kit, the game and the app (chainshot_use_pch); the JSON library and Bullet stay out:
# only the few files that use them pay for them. One precompiled header is some 80 MB, so the libraries
# share it rather than each making its own.
set(CHAINSHOT_PCH_HEADERS <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/Precompiled.cpp CONTENT "// The unit that makes the shared precompiled header.\n")
add_library(chainshot_pch OBJECT ${CMAKE_BINARY_DIR}/Precompiled.cpp)
target_link_libraries(chainshot_pch PRIVATE chainshot_engine_base glm::glm)
target_precompile_headers(chainshot_pch PRIVATE ${CHAINSHOT_PCH_HEADERS})
function(chainshot_use_pch target)
  target_precompile_headers(${target} REUSE_FROM chainshot_pch)
endfunction()
# GCC 12 reports std::string's own inlined copies as out of bounds or overflowing once they come
# from a precompiled header (a false positive it does not give on the plain header); the build without them
# keeps the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  target_compile_options(chainshot_engine_base INTERFACE -Wno-array-bounds -Wno-stringop-overflow)
endif()

# The table's rows, gathered first so that a module may name one declared below it.
set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_MODULES "")
function(chainshot_engine_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPS;LIBS")
  set_property(GLOBAL APPEND PROPERTY CHAINSHOT_ENGINE_MODULES ${name})
  set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_DEPS_${name} ${arg_DEPS})
  set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_LIBS_${name} ${arg_LIBS})
endfunction()

# Makes the libraries of the table: CHAINSHOT_ENGINE_MODULES lists them.
function(chainshot_engine_make_modules)
  get_property(modules GLOBAL PROPERTY CHAINSHOT_ENGINE_MODULES)
  foreach(module ${modules})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${module}/*.cpp)
    if(CHAINSHOT_ANDROID)
      foreach(desktop ${CHAINSHOT_DESKTOP_ONLY_SOURCES})
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${desktop})
      endforeach()
    elseif(CHAINSHOT_WEB)
      foreach(desktop ${CHAINSHOT_NOT_WEB_SOURCES})
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${desktop})
      endforeach()
    endif()
    if(NOT CHAINSHOT_JNI)
      foreach(jni ${CHAINSHOT_JNI_SOURCES})
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${jni})
      endforeach()
    endif()
    add_library(chainshot_engine_${module} STATIC ${sources})
    target_link_libraries(chainshot_engine_${module} PUBLIC chainshot_engine_base)
    chainshot_use_pch(chainshot_engine_${module})
  endforeach()
  foreach(module ${modules})
    get_property(deps GLOBAL PROPERTY CHAINSHOT_ENGINE_DEPS_${module})
    get_property(libs GLOBAL PROPERTY CHAINSHOT_ENGINE_LIBS_${module})
    foreach(dep ${deps})
      if(NOT dep IN_LIST modules)
        message(FATAL_ERROR "engine module ${module}: DEPS ${dep}, which is not in the table")
      endif()
      target_link_libraries(chainshot_engine_${module} PUBLIC chainshot_engine_${dep})
    endforeach()
    target_link_libraries(chainshot_engine_${module} PUBLIC ${libs})
  endforeach()
  set(CHAINSHOT_ENGINE_MODULES ${modules} PARENT_SCOPE)
endfunction()

# The platform's libraries: GL ES 3.0 (libepoxy on the desktop; the NDK's GLESv3 on a phone, with
# cmake/android/epoxy/gl.h standing in for libepoxy's header), the window and JNI.
if(CHAINSHOT_ANDROID)
  add_library(chainshot_gl INTERFACE)
  target_include_directories(chainshot_gl INTERFACE ${CMAKE_SOURCE_DIR}/cmake/android)
  target_link_libraries(chainshot_gl INTERFACE GLESv3 EGL)
  set(CHAINSHOT_GL chainshot_gl)
  set(CHAINSHOT_WINDOW android log)
  set(CHAINSHOT_ANDROID_ASSETS android)
elseif(CHAINSHOT_WEB)
  # WebGL 2 through emscripten's GL ES 3.0 headers; cmake/web/epoxy/gl.h stands in for libepoxy's.
  add_library(chainshot_gl INTERFACE)
  target_include_directories(chainshot_gl INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web)
  set(CHAINSHOT_GL chainshot_gl)
  set(CHAINSHOT_WINDOW "")
  set(CHAINSHOT_ANDROID_ASSETS "")
  set(CHAINSHOT_CURL "")
else()
  set(CHAINSHOT_GL PkgConfig::EPOXY)
  set(CHAINSHOT_WINDOW SDL2::SDL2)
  if(CHAINSHOT_JNI)
    list(APPEND CHAINSHOT_WINDOW JNI::JNI)
  endif()
  set(CHAINSHOT_ANDROID_ASSETS "")
endif()
if(NOT CHAINSHOT_WEB)
  set(CHAINSHOT_CURL CURL::libcurl)
endif()
add_library(chainshot_stb INTERFACE)
target_include_directories(chainshot_stb INTERFACE ${STB_INCLUDE_DIR})

#                       module    engine modules it includes                            third-party libraries
chainshot_engine_module(core                                                            LIBS glm::glm)
chainshot_engine_module(json      DEPS core                                             LIBS nlohmann_json::nlohmann_json)
chainshot_engine_module(time)
chainshot_engine_module(assets    DEPS core                                             LIBS PkgConfig::LIBZIP ${CHAINSHOT_ANDROID_ASSETS})
chainshot_engine_module(scene     DEPS core json assets time                            LIBS nlohmann_json::nlohmann_json)
chainshot_engine_module(reflect   DEPS core json assets scene)
chainshot_engine_module(events    DEPS core reflect scene)
chainshot_engine_module(tween     DEPS core events reflect scene)
chainshot_engine_module(input     DEPS core scene)
chainshot_engine_module(platform  DEPS core input reflect scene                         LIBS ${CHAINSHOT_WINDOW})
chainshot_engine_module(settings  DEPS core scene                                       LIBS SQLite::SQLite3)
chainshot_engine_module(web       DEPS core scene                                       LIBS ${CHAINSHOT_CURL})
chainshot_engine_module(physics   DEPS core reflect scene                               LIBS PkgConfig::BULLET)
chainshot_engine_module(render    DEPS core assets events platform reflect scene time   LIBS ${CHAINSHOT_GL} chainshot_stb PkgConfig::PNG PkgConfig::JPEG)
chainshot_engine_module(audio     DEPS core assets reflect scene time                   LIBS PkgConfig::OPENAL PkgConfig::VORBISFILE)
chainshot_engine_module(ui        DEPS core assets events input platform reflect render scene LIBS ${CHAINSHOT_GL} chainshot_stb)

chainshot_engine_make_modules()

# A folder missing from the table would build into no library.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/engine CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/engine/${folder} AND NOT folder IN_LIST CHAINSHOT_ENGINE_MODULES)
    message(FATAL_ERROR "engine/${folder} is not in the module table of cmake/EngineModules.cmake")
  endif()
endforeach()

# The union, with the registration and state reset of every module.
file(GLOB CHAINSHOT_ENGINE_ROOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
add_library(chainshot_engine STATIC ${CHAINSHOT_ENGINE_ROOT_SOURCES})
chainshot_use_pch(chainshot_engine)
foreach(module ${CHAINSHOT_ENGINE_MODULES})
  target_link_libraries(chainshot_engine PUBLIC chainshot_engine_${module})
endforeach()

