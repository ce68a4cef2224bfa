# Cross-builds for 64-bit ARM Linux on an x86-64 Debian machine:
#   scripts/arm64-sysroot
#   cmake -S . -B out/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# The compiler and its C and C++ runtimes come from Debian's cross packages
# (g++-aarch64-linux-gnu, in /usr/aarch64-linux-gnu); SDL 1.2, GoogleTest,
# Google Benchmark, nlohmann JSON and Boost's headers from Debian's arm64
# packages, unpacked by scripts/arm64-sysroot into a private folder. Programs
# built here run under qemu-user (qemu-aarch64), which is also how CTest runs
# every test.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)

if(NOT EMBERLUX_ARM64_SYSROOT)
  set(EMBERLUX_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../out/arm64-sysroot/root")
endif()
get_filename_component(EMBERLUX_ARM64_SYSROOT "${EMBERLUX_ARM64_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${EMBERLUX_ARM64_SYSROOT}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "No arm64 packages in ${EMBERLUX_ARM64_SYSROOT}: run scripts/arm64-sysroot")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EMBERLUX_ARM64_SYSROOT)
set(_root "${EMBERLUX_ARM64_SYSROOT}")
set(_libs "${_root}/usr/lib/aarch64-linux-gnu:${_root}/lib/aarch64-linux-gnu")
# libpulse finds its own helper library through a run path of its own.
string(APPEND _libs ":${_root}/usr/lib/aarch64-linux-gnu/pulseaudio")

# Libraries, headers and CMake packages from the cross runtime and the
# unpacked packages only; programs (pkg-config, objdump) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu "${_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${_root}/usr/lib/aarch64-linux-gnu/pkgconfig:${_root}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_root}")

# The cross compiler searches the host's /usr/include last: the unpacked
# headers must come first, or the host's GoogleTest and SDL would be used.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_root}/usr/include")
# The libraries that libSDL itself needs, for the linker to check it against.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_libs}")
endforeach()

find_program(EMBERLUX_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(NOT EMBERLUX_QEMU)
  message(FATAL_ERROR "qemu-aarch64 was not found: install qemu-user (scripts/install-deps)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${EMBERLUX_QEMU} -L /usr/aarch64-linux-gnu -E "LD_LIBRARY_PATH=${_libs}")
