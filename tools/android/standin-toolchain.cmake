# Checks the Android native build on a Debian machine without an NDK: the same CMake configuration the NDK's
# toolchain file gives (ANDROID, CHAINSHOT_ANDROID, __ANDROID__ at the phone's lowest API level), compiled
# by clang with libc++ against the C library's, the Khronos GL ES 3 and EGL headers (libgles-dev, libegl-dev)
# and nothing else of /usr/include, the JDK's jni.h and small stand-ins for the NDK's own headers
# (standin/include; standin/README.md says where they differ). The objects are host objects: the check
# proves the sources compile and libchainshot.so links with every symbol resolved, not that it runs.
#
#   cmake -S . -B build-android -G Ninja --toolchain tools/android/standin-toolchain.cmake
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

# What the NDK's toolchain file and its clang define for a phone build.
set(ANDROID ON)
set(CHAINSHOT_ANDROID ON CACHE BOOL "Build libchainshot.so for Android with the NDK")
set(ANDROID_PLATFORM_LEVEL 24 CACHE STRING "Lowest Android API level (minSdk of android/app/build.gradle)")
set(CHAINSHOT_STANDIN_NDK ON)

set(chainshot_standin "${CMAKE_CURRENT_LIST_DIR}/standin")

# The system headers the NDK's sysroot would give: the C library's, the kernel's, GL ES 3, EGL and Khronos
# ones of the build machine (make-standin-sysroot.sh links them into the build folder), and none of the
# rest of /usr/include. Made once by the first configure; its compiler checks get the folder passed on.
if(NOT CHAINSHOT_STANDIN_SYSROOT)
  set(CHAINSHOT_STANDIN_SYSROOT "${CMAKE_BINARY_DIR}/standin-sysroot")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CHAINSHOT_STANDIN_SYSROOT)
if(NOT EXISTS "${CHAINSHOT_STANDIN_SYSROOT}/usr/include/stdio.h")
  execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/make-standin-sysroot.sh" "${CHAINSHOT_STANDIN_SYSROOT}"
    RESULT_VARIABLE chainshot_failed)
  if(chainshot_failed)
    message(FATAL_ERROR "Cannot make the stand-in sysroot in ${CHAINSHOT_STANDIN_SYSROOT}")
  endif()
endif()
# Debian's OpenAL headers, for a check without OpenAL Soft's source (cmake/AndroidDependencies.cmake).
set(CHAINSHOT_STANDIN_OPENAL_INCLUDE_DIR "${CHAINSHOT_STANDIN_SYSROOT}/openal")
execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE chainshot_clang_resources
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND clang -print-multiarch OUTPUT_VARIABLE chainshot_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
find_path(chainshot_libcxx_headers __config PATHS /usr/lib/llvm-14/include/c++/v1 /usr/include/c++/v1
  NO_DEFAULT_PATH NO_CACHE REQUIRED)
string(CONCAT chainshot_system_includes
  " -nostdinc -isystem ${chainshot_standin}/include"
  " -isystem ${chainshot_clang_resources}/include"
  " -isystem ${CHAINSHOT_STANDIN_SYSROOT}/usr/include/${chainshot_multiarch}"
  " -isystem ${CHAINSHOT_STANDIN_SYSROOT}/usr/include")

string(CONCAT chainshot_android_flags
  " -DANDROID -D__ANDROID__ -D__ANDROID_API__=${ANDROID_PLATFORM_LEVEL}"
  " -D__ANDROID_MIN_SDK_VERSION__=${ANDROID_PLATFORM_LEVEL}"
  " -ffunction-sections -fdata-sections -fstack-protector-strong")

# The JDK's jni.h (the NDK has its own, with the same functions; standin/README.md gives the differences).
if(DEFINED ENV{JAVA_HOME})
  set(chainshot_jdk "$ENV{JAVA_HOME}")
else()
  find_program(chainshot_javac javac REQUIRED)
  file(REAL_PATH "${chainshot_javac}" chainshot_javac)
  cmake_path(GET chainshot_javac PARENT_PATH chainshot_jdk)
  cmake_path(GET chainshot_jdk PARENT_PATH chainshot_jdk)
endif()
if(NOT EXISTS "${chainshot_jdk}/include/jni.h")
  message(FATAL_ERROR "No jni.h under ${chainshot_jdk}/include: set JAVA_HOME to a JDK")
endif()
string(APPEND chainshot_android_flags " -isystem ${chainshot_jdk}/include -isystem ${chainshot_jdk}/include/linux")

# libc++'s headers (-stdlib=libc++ links it; its headers are named here, with -nostdinc) come before the
# C library's, which its own wrap.
set(CMAKE_C_FLAGS_INIT "${chainshot_android_flags}${chainshot_system_includes}")
set(CMAKE_CXX_FLAGS_INIT "${chainshot_android_flags} -isystem ${chainshot_libcxx_headers}${chainshot_system_includes}")
# Linking sees the compile flags too, -nostdinc among them, which it does not use.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld -Wno-unused-command-line-argument")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld -Wno-unused-command-line-argument")

# The NDK's system libraries (android, log, GLESv3, OpenSLES) as stub libraries, so libchainshot.so links.
set(CMAKE_PROJECT_Chainshot_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/standin-libraries.cmake")
