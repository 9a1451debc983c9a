# Downloads and unpacks every pinned third-party source once, so the phone's, the browser's and the
# cross builds then work offline: `cmake -P cmake/FetchSources.cmake` (-DCHAINSHOT_SOURCE_CACHE=DIR to choose
# the folder, -DNAMES="bullet;zlib" for only some of them).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartySources.cmake)
if(NOT NAMES)
  set(NAMES ${chainshot_source_names})
endif()
foreach(name ${NAMES})
  chainshot_source(${name})
  message(STATUS "${name}: ${${name}_SOURCE_DIR}")
endforeach()
if(sqlite3 IN_LIST NAMES)
  chainshot_sqlite_amalgamation()
  message(STATUS "sqlite3.c: ${SQLITE_AMALGAMATION_DIR}")
endif()
