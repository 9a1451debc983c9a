# Which folders may include which: run as `cmake -DSOURCE_DIR=<repo> -P cmake/IncludeRules.cmake`; fails
# listing every include that breaks a rule.
#  - The JSON library itself only in the JSON module's headers (engine/json); every other header of the
#    engine, the kit and the game uses at most <nlohmann/json_fwd.hpp>, and .cpp files include the library
#    where they really read JSON.
#  - The scene core (engine/scene) knows component types only through its own type table: it includes
#    nothing of the reflection (engine/reflect) or of the components built on it (engine/events).
#  - The asset store (engine/assets) is a leaf over engine/core.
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

function(check_folder folder allowed)
  file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
      if(NOT included MATCHES "${allowed}")
        list(APPEND broken "${file}: includes ${included}")
      endif()
    endforeach()
  endforeach()
  set(broken ${broken} PARENT_SCOPE)
endfunction()

check_folder(engine/scene "^engine/(scene|core|json|assets|time|tween)/")
check_folder(engine/assets "^engine/(assets|core)/")

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Include rules broken:\n  ${text}")
endif()
