# The NDK's system libraries for the stand-in check (standin-toolchain.cmake): every function the stand-in
# headers declare, as an empty stub, in shared libraries named as the NDK's are, so linking libchainshot.so
# with --no-undefined finds a call to anything else. EGL and GL ES are Debian's own libraries.
if(NOT TARGET android)
  set(chainshot_stubs "${CMAKE_CURRENT_LIST_DIR}/standin/stubs")
  add_library(android SHARED "${chainshot_stubs}/android.c")
  add_library(log SHARED "${chainshot_stubs}/log.c")
  add_library(OpenSLES INTERFACE)
  add_library(GLESv3 INTERFACE)
  target_link_libraries(GLESv3 INTERFACE GLESv2)
  foreach(stub android log)
    target_include_directories(${stub} PRIVATE "${CMAKE_CURRENT_LIST_DIR}/standin/include")
    set_target_properties(${stub} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/standin-libs"
      UNITY_BUILD OFF)
  endforeach()
endif()
