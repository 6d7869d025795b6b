# Cross-compiling with Debian's compilers: ZORVAN_PLATFORM names a row of platforms.txt
# (linux-aarch64, windows-x64, ...); test programs built for it run through that row's runner.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
if(NOT ZORVAN_PLATFORM)
  message(FATAL_ERROR "Set ZORVAN_PLATFORM to a platform of cmake/platforms.txt, as the presets do")
endif()
# try_compile projects read this file again: hand them the platform and the caches too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVAN_PLATFORM ZORVAN_CACHE)
zorvan_platform_row(${ZORVAN_PLATFORM} platform)
if(platform_absent)
  message(FATAL_ERROR "${ZORVAN_PLATFORM}: ${platform_absent}")
endif()
# Without what building it needs (its compiler, its musl), configuring stops before the compiler
# is tried, naming what to install as a skipped test does.
zorvan_platform_needs(${ZORVAN_PLATFORM} needs COMPILER_ONLY)
zorvan_unmet("${needs}" missing)
if(missing)
  message(FATAL_ERROR "${ZORVAN_PLATFORM} cannot be built here: ${missing}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
if(ZORVAN_PLATFORM MATCHES "^windows-")
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_RC_COMPILER ${platform_triplet}-windres)
endif()
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${platform_triplet})
set(CMAKE_C_COMPILER ${platform_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${platform_triplet}-g++)
# A build through this file is the release's: it links the C library the row names
# (cmake/libc.cmake, included by CMakeLists.txt).
set(ZORVAN_RELEASE_LIBC ON)
# A virtual machine runs no program by itself: its tests start it with what they run in it.
if(platform_runner AND NOT platform_runner MATCHES "^qemu-system-")
  zorvan_find_program(${platform_runner} runner)
  if(runner)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${runner})
  endif()
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${platform_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
