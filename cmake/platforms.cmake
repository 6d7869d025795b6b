if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25) # run as a script: see its end
endif()
# Every platform zorvan is built for, one row each: the toolchain file, the presets (checked
# against it), the tests, the packages and the release all read this table. Fields, separated by
# |: name (also its presets' name); GNU triplet of Debian's compiler for it, which is also the
# compiler's own -dumpmachine on a host of that platform; that compiler's Debian package; Debian
# architecture; RPM architecture; the C library the release links statically: the directory
# under /usr/lib of Debian's musl-dev for that architecture, whose start costs a twentieth of
# glibc's; or musl_<version> where Debian ships no musl-dev for the architecture (riscv64 is no
# release architecture of Debian 12), built for it from that version of Debian's musl source
# package, which apt-get source fetches into ZORVAN_SOURCE_CACHE; or "glibc";
# what runs its programs on an x86_64 build machine (empty: they run as they are; "-": nothing
# does, this kernel runs no 32-bit x86 program); what file(1) says of its binary, as a glob.
set(ZORVAN_PLATFORMS
  "linux-x86_64|x86_64-linux-gnu|g++|amd64|x86_64|x86_64-linux-musl||ELF 64-bit LSB *executable, x86-64,*"
  "linux-aarch64|aarch64-linux-gnu|g++-aarch64-linux-gnu|arm64|aarch64|aarch64-linux-musl|qemu-aarch64-static|ELF 64-bit LSB *executable, ARM aarch64,*"
  "linux-armel|arm-linux-gnueabi|g++-arm-linux-gnueabi|armel|armv5tel|arm-linux-musleabi|qemu-arm-static|ELF 32-bit LSB *executable, ARM, EABI5*"
  "linux-armhf|arm-linux-gnueabihf|g++-arm-linux-gnueabihf|armhf|armv7hl|arm-linux-musleabihf|qemu-arm-static|ELF 32-bit LSB *executable, ARM, EABI5*"
  "linux-riscv64|riscv64-linux-gnu|g++-riscv64-linux-gnu|riscv64|riscv64|musl_1.2.3-1|qemu-riscv64-static|ELF 64-bit LSB *executable, UCB RISC-V,*"
  "linux-i686|i686-linux-gnu|g++-i686-linux-gnu|i386|i686|i386-linux-musl|qemu-i386-static|ELF 32-bit LSB *executable, Intel 80386,*"
  "linux-mips64el|mips64el-linux-gnuabi64|g++-mips64el-linux-gnuabi64|mips64el|mips64el|mips64el-linux-musl|qemu-mips64el-static|ELF 64-bit LSB *executable, MIPS, MIPS64*"
  "linux-ppc64el|powerpc64le-linux-gnu|g++-powerpc64le-linux-gnu|ppc64el|ppc64le|powerpc64le-linux-musl|qemu-ppc64le-static|ELF 64-bit LSB *executable, 64-bit PowerPC*"
  "linux-s390x|s390x-linux-gnu|g++-s390x-linux-gnu|s390x|s390x|s390x-linux-musl|qemu-s390x-static|ELF 64-bit MSB *executable, IBM S/390*"
  "windows-x64|x86_64-w64-mingw32|g++-mingw-w64-x86-64|||msvcrt|wine64|PE32+ executable (console) x86-64*"
  "windows-x86|i686-w64-mingw32|g++-mingw-w64-i686|||msvcrt|-|PE32 executable (console) Intel 80386*")

set(ZORVAN_PLATFORM_FIELDS triplet package deb_arch rpm_arch libc runner file)

# Where the source packages that rows build from are kept (apt-get source --download-only, as
# root), readable by every user who builds: apt keeps what it downloads under /var/cache too.
set(ZORVAN_SOURCE_CACHE /var/cache/zorvan)

# The names of all rows, in the table's order.
function(zorvan_platform_names variable)
  set(names "")
  foreach(row IN LISTS ZORVAN_PLATFORMS)
    string(REGEX REPLACE "\\|.*" "" name "${row}")
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# Sets <prefix>_triplet, _package, _deb_arch, _rpm_arch, _libc, _runner and _file in the caller's
# scope from the row of platform; a row that is not there stops the configuration.
function(zorvan_platform_row platform prefix)
  foreach(row IN LISTS ZORVAN_PLATFORMS)
    if(row MATCHES "^${platform}\\|(.*)$")
      string(REPLACE "|" ";" values "${CMAKE_MATCH_1}")
      foreach(field IN LISTS ZORVAN_PLATFORM_FIELDS)
        list(POP_FRONT values value)
        set(${prefix}_${field} "${value}" PARENT_SCOPE)
      endforeach()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No platform ${platform} in cmake/platforms.cmake")
endfunction()

# A target triplet as "<processor> <system> <float ABI>", the parts that tell platforms apart:
# the vendor field varies by distribution (x86_64-pc-linux-gnu, x86_64-redhat-linux) and the
# processor's spelling by tool (uname says armv7l and ppc64le, Windows AMD64 and ARM64).
function(zorvan_triplet_key triplet variable)
  string(TOLOWER "${triplet}" triplet)
  string(REGEX REPLACE "-.*" "" processor "${triplet}")
  if(processor MATCHES "^(amd64|x64)$")
    set(processor x86_64)
  elseif(processor MATCHES "^(i[3-7]86|x86)$")
    set(processor i686)
  elseif(processor STREQUAL "arm64")
    set(processor aarch64)
  elseif(processor STREQUAL "ppc64le")
    set(processor powerpc64le)
  elseif(processor MATCHES "^arm")
    # Every 32-bit ARM (armv5tel, armv7l, armv7hl) runs one of Debian's two ABIs.
    set(processor arm)
  endif()
  if(triplet MATCHES "mingw|windows|cygwin|msys")
    set(system windows)
  elseif(triplet MATCHES "linux")
    set(system linux)
  else()
    set(system other)
  endif()
  # ARM's hard-float ABI (armhf, VFP registers for arguments) is named by the triplet's end;
  # Fedora's armv7hl says it in the processor.
  set(float soft)
  if(triplet MATCHES "hf$|^armv7hl")
    set(float hard)
  endif()
  set(${variable} "${processor} ${system} ${float}" PARENT_SCOPE)
endfunction()

# The row for a compiler whose target triplet is triplet (gcc and clang -dumpmachine), or ""
# when no row is that platform.
function(zorvan_platform_for_triplet triplet variable)
  zorvan_triplet_key("${triplet}" key)
  zorvan_platform_names(names)
  foreach(name IN LISTS names)
    zorvan_platform_row(${name} row)
    zorvan_triplet_key(${row_triplet} row_key)
    if(key STREQUAL row_key)
      set(${variable} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# The file names of what the release ships for platform, for version: its .deb, .rpm and tar.gz,
# or its zip. CPack is told these names, and the release expects exactly them.
function(zorvan_platform_artifacts platform version variable)
  zorvan_platform_row(${platform} row)
  if(platform MATCHES "^windows-")
    set(artifacts zorvan-${version}-${platform}.zip)
  else()
    set(artifacts zorvan_${version}_${row_deb_arch}.deb zorvan-${version}-1.${row_rpm_arch}.rpm
        zorvan-${version}-${platform}.tar.gz)
  endif()
  set(${variable} ${artifacts} PARENT_SCOPE)
endfunction()

# What this machine lacks to build platform and run its programs (only to build them, given
# COMPILER_ONLY), as a sentence naming the package to install; empty when nothing is missing.
function(zorvan_platform_missing platform variable)
  zorvan_platform_row(${platform} row)
  set(missing "")
  find_program(ZORVAN_${platform}_COMPILER ${row_triplet}-g++)
  find_program(ZORVAN_DPKG_SOURCE dpkg-source)
  if(NOT ZORVAN_${platform}_COMPILER)
    set(missing "${row_triplet}-g++ is missing (apt-get install --no-install-recommends ${row_package})")
  elseif(row_libc MATCHES "^musl_(.*)$" AND NOT EXISTS ${ZORVAN_SOURCE_CACHE}/${row_libc}.dsc)
    set(missing "the source of musl ${CMAKE_MATCH_1} is missing from ${ZORVAN_SOURCE_CACHE} (as root: sh cmake/fetch-sources.sh)")
  elseif(row_libc MATCHES "^musl_" AND NOT ZORVAN_DPKG_SOURCE)
    set(missing "dpkg-source is missing to unpack the source of musl (apt-get install --no-install-recommends dpkg-dev)")
  elseif(row_libc MATCHES "-musl" AND NOT EXISTS /usr/lib/${row_libc}/musl-gcc.specs)
    if(platform STREQUAL ZORVAN_PLATFORM) # this host's own architecture
      set(missing "musl is missing (apt-get install --no-install-recommends musl-dev)")
    else()
      set(missing "musl for ${row_deb_arch} is missing (dpkg --add-architecture ${row_deb_arch} && apt-get update && apt-get install --no-install-recommends musl-dev:${row_deb_arch})")
    endif()
  elseif(row_runner AND NOT row_runner STREQUAL "-" AND NOT ARGN STREQUAL "COMPILER_ONLY")
    # Debian's wine64 keeps its loader out of PATH.
    find_program(ZORVAN_${platform}_RUNNER ${row_runner} PATHS /usr/lib/wine)
    if(NOT ZORVAN_${platform}_RUNNER AND row_runner MATCHES "^qemu-")
      set(missing "${row_runner} is missing (apt-get install --no-install-recommends qemu-user-static)")
    elseif(NOT ZORVAN_${platform}_RUNNER)
      set(missing "${row_runner} is missing (apt-get install --no-install-recommends wine64 wine)")
    endif()
  endif()
  set(${variable} "${missing}" PARENT_SCOPE)
endfunction()

# Builds platform from these sources in <build tree>/<platform>, with its tests when testing is
# ON: the one way the tests and the release build another platform.
function(zorvan_add_platform_build platform testing)
  include(ExternalProject)
  ExternalProject_Add(build_${platform}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${platform}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain.cmake
               -DZORVAN_PLATFORM=${platform} -DCMAKE_BUILD_TYPE=Release
               -DBUILD_TESTING=${testing} -DZORVAN_SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()

# cmake -D ZORVAN_LIST=packages -P cmake/platforms.cmake prints the Debian packages that build
# and run every row on this machine (compilers, musl-dev of each architecture or dpkg-dev to
# unpack musl's source, emulators); ZORVAN_LIST=architectures, the foreign Debian architectures
# those need (dpkg --add-architecture); ZORVAN_LIST=sources, the source packages to fetch into
# ZORVAN_SOURCE_CACHE (apt-get source --download-only; cmake/fetch-sources.sh fetches them), and
# ZORVAN_LIST=source-cache that directory; ZORVAN_LIST=rows, the table itself, a row a line.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(packages "")
  set(architectures "")
  set(sources "")
  zorvan_platform_names(names)
  foreach(name IN LISTS names)
    zorvan_platform_row(${name} row)
    list(APPEND packages ${row_package})
    if(row_libc MATCHES "^musl_(.*)$")
      list(APPEND packages dpkg-dev)
      list(APPEND sources musl=${CMAKE_MATCH_1})
    elseif(row_libc MATCHES "-musl")
      if(row_deb_arch STREQUAL native)
        list(APPEND packages musl-dev)
      else()
        list(APPEND packages musl-dev:${row_deb_arch})
        list(APPEND architectures ${row_deb_arch})
      endif()
    endif()
    if(row_runner MATCHES "^qemu-")
      list(APPEND packages qemu-user-static)
    elseif(row_runner STREQUAL "wine64")
      list(APPEND packages wine64 wine)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(REMOVE_DUPLICATES architectures)
  list(REMOVE_DUPLICATES sources)
  if(ZORVAN_LIST STREQUAL "rows")
    list(JOIN ZORVAN_PLATFORMS "\n" text)
  elseif(ZORVAN_LIST STREQUAL "source-cache")
    set(text ${ZORVAN_SOURCE_CACHE})
  else()
    list(JOIN ${ZORVAN_LIST} " " text)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
