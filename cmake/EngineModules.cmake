# The engine's modules: each folder of engine/ is a static library chainshot_engine_<module> that links only
# the modules it declares and the third-party libraries it uses. chainshot_engine is their union plus the
# files at the root of engine/ (the engine's type registration and state reset), and is what the kit links.
#
#   chainshot_engine_module(<module> [DEPS <module>...] [LIBS <library>...] [IN <module>])
#
# DEPS are the engine modules whose headers the module includes; a module may include only its own folder
# and those (tools/check_engine_includes.py checks every #include "engine/<module>/..." against this table,
# and refuses a cycle). IN builds a module's folder into another module's library while the two include
# each other; once they no longer do, dropping IN gives it a library of its own. Outside Android every
# library is linked whole over only its declared modules (chainshot_engine_<module>_module_check), so a
# call into an undeclared module fails to link.

# Files a phone does not build: it has no SDL window; its GL view and activity drive the engine.
set(CHAINSHOT_DESKTOP_ONLY_SOURCES engine/platform/Window.cpp engine/platform/SdlInput.cpp)

# Files that stay units of their own in a unity build: the stb implementations, and two files whose
# classes hold types of their own anonymous namespace.
set_source_files_properties(engine/render/StbImageWrite.cpp engine/ui/StbTrueType.cpp engine/ui/UiGlPainter.cpp
  engine/web/WebModule.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# What every module shares: the include root, GLM's depth range and the asset folders.
add_library(chainshot_engine_base INTERFACE)
target_include_directories(chainshot_engine_base INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(chainshot_engine_base INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE=0
  CHAINSHOT_ASSET_DIR="${CHAINSHOT_ASSET_DIR}" CHAINSHOT_EXTRA_ASSET_DIR="${CHAINSHOT_EXTRA_ASSET_DIR}")
# The standard and GLM headers nearly every file reads, precompiled once per library (the JSON library and
# Bullet stay out: only the few files that use them pay for them).
target_precompile_headers(chainshot_engine_base INTERFACE <algorithm> <cstdint> <functional> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
  <glm/gtc/matrix_transform.hpp>)

# The table's rows, gathered first so that a module may name one declared below it or IN another.
set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_FOLDERS "")
function(chainshot_engine_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "IN" "DEPS;LIBS")
  set_property(GLOBAL APPEND PROPERTY CHAINSHOT_ENGINE_FOLDERS ${name})
  set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_IN_${name} ${arg_IN})
  set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_DEPS_${name} ${arg_DEPS})
  set_property(GLOBAL PROPERTY CHAINSHOT_ENGINE_LIBS_${name} ${arg_LIBS})
endfunction()

# The library a folder builds into: its own, or its host's.
function(chainshot_engine_library_of folder out)
  get_property(host GLOBAL PROPERTY CHAINSHOT_ENGINE_IN_${folder})
  if(host)
    set(${out} ${host} PARENT_SCOPE)
  else()
    set(${out} ${folder} PARENT_SCOPE)
  endif()
endfunction()

# Makes the libraries of the table: CHAINSHOT_ENGINE_MODULES lists them.
function(chainshot_engine_make_modules)
  get_property(folders GLOBAL PROPERTY CHAINSHOT_ENGINE_FOLDERS)
  set(modules "")
  foreach(folder ${folders})
    chainshot_engine_library_of(${folder} library)
    get_property(host GLOBAL PROPERTY CHAINSHOT_ENGINE_IN_${library})
    if(NOT library IN_LIST folders OR host)
      message(FATAL_ERROR "engine module ${folder}: IN ${library}, which is no module of its own")
    endif()
    if(NOT TARGET chainshot_engine_${library})
      add_library(chainshot_engine_${library} STATIC)
      target_link_libraries(chainshot_engine_${library} PUBLIC chainshot_engine_base)
      list(APPEND modules ${library})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${folder}/*.cpp)
    if(CHAINSHOT_ANDROID)
      foreach(desktop ${CHAINSHOT_DESKTOP_ONLY_SOURCES})
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${desktop})
      endforeach()
    endif()
    target_sources(chainshot_engine_${library} PRIVATE ${sources})
  endforeach()
  foreach(folder ${folders})
    chainshot_engine_library_of(${folder} library)
    get_property(deps GLOBAL PROPERTY CHAINSHOT_ENGINE_DEPS_${folder})
    get_property(libs GLOBAL PROPERTY CHAINSHOT_ENGINE_LIBS_${folder})
    foreach(dep ${deps})
      if(NOT dep IN_LIST folders)
        message(FATAL_ERROR "engine module ${folder}: DEPS ${dep}, which is not in the table")
      endif()
      chainshot_engine_library_of(${dep} dep_library)
      if(NOT dep_library STREQUAL library)
        target_link_libraries(chainshot_engine_${library} PUBLIC chainshot_engine_${dep_library})
      endif()
    endforeach()
    target_link_libraries(chainshot_engine_${library} PUBLIC ${libs})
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
else()
  set(CHAINSHOT_GL PkgConfig::EPOXY)
  set(CHAINSHOT_WINDOW SDL2::SDL2 JNI::JNI)
  set(CHAINSHOT_ANDROID_ASSETS "")
endif()
add_library(chainshot_stb INTERFACE)
target_include_directories(chainshot_stb INTERFACE ${STB_INCLUDE_DIR})

#                       module    engine modules it includes                            third-party libraries (or IN)
chainshot_engine_module(core                                                            LIBS glm::glm)
chainshot_engine_module(json                                                            LIBS nlohmann_json::nlohmann_json)
chainshot_engine_module(time)
chainshot_engine_module(assets    DEPS core                                             LIBS PkgConfig::LIBZIP ${CHAINSHOT_ANDROID_ASSETS})
chainshot_engine_module(scene     DEPS core json assets time                            LIBS nlohmann_json::nlohmann_json)
chainshot_engine_module(reflect   DEPS core json assets scene)
chainshot_engine_module(events    DEPS core reflect scene)
chainshot_engine_module(tween     DEPS core events reflect scene)
chainshot_engine_module(input     DEPS core scene)
chainshot_engine_module(platform  DEPS core input reflect scene                         LIBS ${CHAINSHOT_WINDOW})
chainshot_engine_module(settings  DEPS core scene                                       LIBS SQLite::SQLite3)
chainshot_engine_module(web       DEPS core scene                                       LIBS CURL::libcurl)
chainshot_engine_module(physics   DEPS core reflect scene                               LIBS PkgConfig::BULLET)
chainshot_engine_module(render    DEPS core assets events platform reflect scene time   LIBS ${CHAINSHOT_GL} chainshot_stb PkgConfig::PNG PkgConfig::JPEG)
chainshot_engine_module(audio     DEPS core assets reflect scene time                   LIBS PkgConfig::OPENAL PkgConfig::VORBISFILE)
chainshot_engine_module(ui        DEPS core assets events input platform reflect render scene LIBS ${CHAINSHOT_GL} chainshot_stb)

chainshot_engine_make_modules()

# A folder missing from the table would build into no library.
get_property(CHAINSHOT_ENGINE_FOLDERS GLOBAL PROPERTY CHAINSHOT_ENGINE_FOLDERS)
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/engine CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/engine/${folder} AND NOT folder IN_LIST CHAINSHOT_ENGINE_FOLDERS)
    message(FATAL_ERROR "engine/${folder} is not in the module table of cmake/EngineModules.cmake")
  endif()
endforeach()

# The union, with the registration and state reset of every module.
file(GLOB CHAINSHOT_ENGINE_ROOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
add_library(chainshot_engine STATIC ${CHAINSHOT_ENGINE_ROOT_SOURCES})
foreach(module ${CHAINSHOT_ENGINE_MODULES})
  target_link_libraries(chainshot_engine PUBLIC chainshot_engine_${module})
endforeach()

if(NOT CHAINSHOT_ANDROID)
  foreach(module ${CHAINSHOT_ENGINE_MODULES})
    add_executable(chainshot_engine_${module}_module_check cmake/LayerCheck.cpp)
    target_link_libraries(chainshot_engine_${module}_module_check PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,chainshot_engine_${module}>")
  endforeach()
endif()
