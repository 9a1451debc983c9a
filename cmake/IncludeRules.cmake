# Where the JSON library may be included: run as `cmake -DSOURCE_DIR=<repo> -P cmake/IncludeRules.cmake`;
# fails listing every header that breaks the rule. The library itself only in the JSON module's headers
# (engine/json); every other header of the engine, the kit and the game uses at most
# <nlohmann/json_fwd.hpp>, and .cpp files include the library where they really read JSON. Which engine
# module may include which is the module table's (cmake/EngineModules.cmake, tools/check_engine_includes.py).
set(broken "")

file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/kit/*.h
  ${SOURCE_DIR}/game/*.h)
foreach(header ${headers})
  if(header MATCHES "^engine/json/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${header} lines REGEX "^#include <nlohmann/json\\.hpp>")
  if(lines)
    list(APPEND broken "${header}: includes <nlohmann/json.hpp>")
  endif()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Include rules broken:\n  ${text}")
endif()
