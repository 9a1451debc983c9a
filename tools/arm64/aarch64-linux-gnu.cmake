# Cross-building for arm64 Linux with Debian's cross toolchain (g++-aarch64-linux-gnu) against the arm64
# copies of the libraries (dpkg --add-architecture arm64; the :arm64 -dev packages of tools/deps/arm64.txt).
# Multiarch keeps their libraries under /usr/lib/aarch64-linux-gnu, beside the host's, and shares /usr/include.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Programs built here run under qemu's user mode; libc6:arm64 provides its loader at /lib.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Libraries and packages of the target only; programs (javac, pkg-config) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
