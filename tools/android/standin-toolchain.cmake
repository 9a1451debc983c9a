# Checks the Android native build on a Debian machine without an NDK: the same CMake configuration the NDK's
# toolchain file gives (ANDROID, CHAINSHOT_ANDROID, __ANDROID__ at the phone's lowest API level), compiled
# by clang with libc++ against the Khronos GL ES 3 and EGL headers (libgles-dev, libegl-dev), the JDK's
# jni.h and small stand-ins for the NDK's own headers (standin/include). The objects are host objects: the
# check proves the sources compile and libchainshot.so links with every symbol resolved, not that it runs.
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
string(CONCAT chainshot_android_flags
  " -DANDROID -D__ANDROID__ -D__ANDROID_API__=${ANDROID_PLATFORM_LEVEL}"
  " -D__ANDROID_MIN_SDK_VERSION__=${ANDROID_PLATFORM_LEVEL}"
  " -ffunction-sections -fdata-sections -fstack-protector-strong"
  " -isystem ${chainshot_standin}/include")

# The JDK's jni.h (the NDK has its own, with the same functions; see standin/README.md for the differences).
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

set(CMAKE_C_FLAGS_INIT "${chainshot_android_flags}")
set(CMAKE_CXX_FLAGS_INIT "${chainshot_android_flags} -stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld")

# The NDK's system libraries (android, log, GLESv3, OpenSLES) as stub libraries, so libchainshot.so links.
set(CMAKE_PROJECT_Chainshot_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/standin-libraries.cmake")
