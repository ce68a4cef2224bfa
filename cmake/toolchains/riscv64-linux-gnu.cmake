# Cross-builds for 64-bit RISC-V Linux (RV64GC, and the V extension in the
# rvv builds' stage forms only) on an x86-64 Debian machine:
#   scripts/riscv64-sysroot
#   cmake -S . -B out/riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64-linux-gnu.cmake
# The compiler comes from Debian 12's cross packages (g++-riscv64-linux-gnu,
# GCC 12); SDL 1.2, Google Benchmark, nlohmann JSON, Boost's headers, the C
# library and the C++ runtime from Debian 13's riscv64 packages, unpacked by
# scripts/riscv64-sysroot into a private folder, which also builds GoogleTest
# there. Programs built here run under qemu-user (qemu-riscv64), which is also
# how CTest runs every test; QEMU_CPU picks the processor it emulates.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)

if(NOT EMBERLUX_RISCV64_SYSROOT)
  set(EMBERLUX_RISCV64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../out/riscv64-sysroot/root")
endif()
get_filename_component(EMBERLUX_RISCV64_SYSROOT "${EMBERLUX_RISCV64_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${EMBERLUX_RISCV64_SYSROOT}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "No riscv64 packages in ${EMBERLUX_RISCV64_SYSROOT}: run scripts/riscv64-sysroot")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EMBERLUX_RISCV64_SYSROOT)
set(_root "${EMBERLUX_RISCV64_SYSROOT}")
set(_lib "${_root}/usr/lib/riscv64-linux-gnu")
# libpulse finds its own helper library through a run path of its own.
set(_libs "${_lib}:${_lib}/pulseaudio")

# Libraries, headers and CMake packages from the unpacked packages first, then
# the cross compiler's own; programs (pkg-config, objdump) from the host.
set(CMAKE_FIND_ROOT_PATH "${_root}" /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${_lib}/pkgconfig:${_root}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_root}")

# The cross compiler searches the host's /usr/include last: the unpacked
# headers must come first, or the host's SDL would be used. Debian 13's C
# library headers are not among them (scripts/riscv64-sysroot leaves them out):
# the cross compiler's own C and C++ headers belong together.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_root}/usr/local/include -isystem ${_root}/usr/include")
# Linking takes Debian 13's start files, C library and C++ runtime, which its
# libraries were built against: -B and -L put them ahead of the cross
# compiler's older ones (--sysroot alone does not), and --sysroot makes the
# linker scripts' absolute paths (libc.so's /lib/...) land in the sysroot.
set(_link "--sysroot=${_root} -B${_lib} -L${_lib} -L${_root}/usr/lib/gcc/riscv64-linux-gnu/14")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "${_link} -Wl,-rpath-link,${_libs}")
endforeach()

find_program(EMBERLUX_QEMU NAMES qemu-riscv64 qemu-riscv64-static)
if(NOT EMBERLUX_QEMU)
  message(FATAL_ERROR "qemu-riscv64 was not found: install qemu-user (scripts/install-deps)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${EMBERLUX_QEMU} -L "${_root}" -E "LD_LIBRARY_PATH=${_libs}")
