if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25) # run as a script: see its end
endif()
# Every platform zorvan is built for, one row each: the toolchain file, the presets (checked
# against it), the tests, the packages and the release all read this table. Fields, separated by
# |: name (also its presets' name); GNU triplet of Debian's compiler for it, which is also the
# compiler's own -dumpmachine on a host of that platform; that compiler's Debian package; Debian
# architecture; RPM architecture; the C library the release links statically: the directory
# under /usr/lib of Debian's musl-dev for that architecture, whose start costs a twentieth of
# glibc's; or musl_<version> where Debian ships no musl-dev for the architecture, built for it
# from that version of Debian's musl source package, which apt-get source fetches into
# ZORVAN_SOURCE_CACHE; or "glibc"; what runs its programs on an x86_64 build machine (empty: they
# run as they are; "-": nothing does, this kernel runs no 32-bit x86 program); and what its
# binary's header says (tests/lib.sh's binary_header reads it): ELF's class, byte order and
# machine number (e_machine: 62 x86-64, 183 AArch64, 40 ARM with its float ABI, 243 RISC-V,
# 3 i386, 8 MIPS, 21 PowerPC64, 22 S/390), or PE's format, machine and subsystem.
# The table is Debian 13's, the current stable release; ZORVAN_DEBIAN_RELEASES says what another
# release changes.
set(ZORVAN_PLATFORMS
  "linux-x86_64|x86_64-linux-gnu|g++|amd64|x86_64|x86_64-linux-musl||ELF64 LSB 62"
  "linux-aarch64|aarch64-linux-gnu|g++-aarch64-linux-gnu|arm64|aarch64|aarch64-linux-musl|qemu-aarch64|ELF64 LSB 183"
  "linux-armel|arm-linux-gnueabi|g++-arm-linux-gnueabi|armel|armv5tel|arm-linux-musleabi|qemu-arm|ELF32 LSB 40 soft-float"
  "linux-armhf|arm-linux-gnueabihf|g++-arm-linux-gnueabihf|armhf|armv7hl|arm-linux-musleabihf|qemu-arm|ELF32 LSB 40 hard-float"
  "linux-riscv64|riscv64-linux-gnu|g++-riscv64-linux-gnu|riscv64|riscv64|riscv64-linux-musl|qemu-riscv64|ELF64 LSB 243"
  "linux-i686|i686-linux-gnu|g++-i686-linux-gnu|i386|i686|i386-linux-musl|qemu-i386|ELF32 LSB 3"
  "linux-mipsel|mipsel-linux-gnu|g++-mipsel-linux-gnu|mipsel|mipsel|mipsel-linux-musl|qemu-mipsel|ELF32 LSB 8"
  "linux-mips64el|mips64el-linux-gnuabi64|g++-mips64el-linux-gnuabi64|mips64el|mips64el|mips64el-linux-musl|qemu-mips64el|ELF64 LSB 8"
  "linux-ppc64el|powerpc64le-linux-gnu|g++-powerpc64le-linux-gnu|ppc64el|ppc64le|powerpc64le-linux-musl|qemu-ppc64le|ELF64 LSB 21"
  "linux-s390x|s390x-linux-gnu|g++-s390x-linux-gnu|s390x|s390x|s390x-linux-musl|qemu-s390x|ELF64 MSB 22"
  "windows-x64|x86_64-w64-mingw32|g++-mingw-w64-x86-64|||msvcrt|wine64|PE32+ 0x8664 console"
  "windows-x86|i686-w64-mingw32|g++-mingw-w64-i686|||msvcrt|-|PE32 0x14c console")

# What a Debian release other than 13 changes of the table, by its major version
# (/etc/debian_version): release|platform|field=value, or release|platform|absent=why, where that
# release has no such platform (nor is it tested or released there). A row built from a source
# package has its .dsc's SHA256 beside its version (libc_sha256): dpkg-source checks the tarballs
# against the .dsc, but nothing here could check the .dsc itself (its signature's key is no
# keyring's here); the build refuses any other, and the buildinfo names it by that sum.
set(ZORVAN_DEBIAN_RELEASES
  # riscv64 is no release architecture of Debian 12: no musl-dev:riscv64, but musl's source.
  "12|linux-riscv64|libc=musl_1.2.3-1"
  "12|linux-riscv64|libc_sha256=243a7462e9c751da662c4c61d4c96b6318c796ba302b72f6cdf74ea5427a9b4f"
  "13|linux-mipsel|absent=mipsel is no release architecture of Debian 13: it has no musl-dev:mipsel"
  "13|linux-mips64el|absent=mips64el is no release architecture of Debian 13: it has no musl-dev:mips64el")

set(ZORVAN_PLATFORM_FIELDS triplet package deb_arch rpm_arch libc runner header)
# Fields that only a release's change gives a row.
set(ZORVAN_PLATFORM_CHANGED_FIELDS libc_sha256)

# The major version of the Debian release this machine runs (12, 13), or "" elsewhere; testing
# and unstable ("trixie/sid") count as the table's own release.
function(zorvan_debian_release variable)
  set(release "")
  if(EXISTS /etc/debian_version)
    file(STRINGS /etc/debian_version version LIMIT_COUNT 1)
    if(version MATCHES "^([0-9]+)")
      set(release ${CMAKE_MATCH_1})
    else()
      set(release 13)
    endif()
  endif()
  set(${variable} "${release}" PARENT_SCOPE)
endfunction()
zorvan_debian_release(ZORVAN_DEBIAN_RELEASE)

# Why this machine's Debian release has no platform, or "" where it has it.
function(zorvan_platform_absent platform variable)
  set(${variable} "" PARENT_SCOPE)
  foreach(change IN LISTS ZORVAN_DEBIAN_RELEASES)
    if(change MATCHES "^${ZORVAN_DEBIAN_RELEASE}\\|${platform}\\|absent=(.*)$")
      set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Where the source packages that rows build from are kept (apt-get source --download-only, as
# root), readable by every user who builds: apt keeps what it downloads under /var/cache too. A
# build may be given another (-D ZORVAN_SOURCE_CACHE=...), as the tests of the pin do.
if(NOT ZORVAN_SOURCE_CACHE)
  set(ZORVAN_SOURCE_CACHE /var/cache/zorvan)
endif()

# The names of the rows that this machine's Debian release has (of all rows, given ALL), in the
# table's order.
function(zorvan_platform_names variable)
  set(names "")
  foreach(row IN LISTS ZORVAN_PLATFORMS)
    string(REGEX REPLACE "\\|.*" "" name "${row}")
    zorvan_platform_absent(${name} absent)
    if(NOT absent OR ARGN STREQUAL "ALL")
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# Sets <prefix>_triplet, _package, _deb_arch, _rpm_arch, _libc, _runner and _header, and
# _libc_sha256, in the caller's scope from the row of platform, as this machine's Debian release
# has it; a row that is not there stops the configuration.
function(zorvan_platform_row platform prefix)
  foreach(row IN LISTS ZORVAN_PLATFORMS)
    if(row MATCHES "^${platform}\\|(.*)$")
      string(REPLACE "|" ";" values "${CMAKE_MATCH_1}")
      foreach(field IN LISTS ZORVAN_PLATFORM_FIELDS ZORVAN_PLATFORM_CHANGED_FIELDS)
        set(value "")
        list(POP_FRONT values value)
        foreach(change IN LISTS ZORVAN_DEBIAN_RELEASES)
          if(change MATCHES "^${ZORVAN_DEBIAN_RELEASE}\\|${platform}\\|${field}=(.*)$")
            set(value "${CMAKE_MATCH_1}")
          endif()
        endforeach()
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
  zorvan_platform_names(names ALL) # a host of a row that this Debian release has not is still one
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

# The Debian packages that build platform and run its programs here: its compiler, musl-dev of
# its architecture (or dpkg-dev to unpack musl's source) and its runner's package; the foreign
# architecture they need, if any, in <variable>_architecture.
function(zorvan_platform_packages platform variable)
  zorvan_platform_row(${platform} row)
  set(packages ${row_package})
  set(architecture "")
  get_property(native GLOBAL PROPERTY ZORVAN_NATIVE_DEB_ARCH)
  if(NOT native)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set_property(GLOBAL PROPERTY ZORVAN_NATIVE_DEB_ARCH "${native}")
  endif()
  if(row_libc MATCHES "^musl_")
    list(APPEND packages dpkg-dev)
  elseif(row_libc MATCHES "-musl" AND row_deb_arch STREQUAL native)
    list(APPEND packages musl-dev)
  elseif(row_libc MATCHES "-musl")
    list(APPEND packages musl-dev:${row_deb_arch})
    set(architecture ${row_deb_arch})
  endif()
  if(row_runner MATCHES "^qemu-")
    list(APPEND packages qemu-user)
  elseif(row_runner STREQUAL "wine64")
    list(APPEND packages wine64 wine)
  endif()
  set(${variable} ${packages} PARENT_SCOPE)
  set(${variable}_architecture "${architecture}" PARENT_SCOPE)
endfunction()

# The program that runs platform's programs here, in variable (<variable>-NOTFOUND when missing;
# empty where they run as they are or nothing does). Debian's wine64 keeps its loader out of PATH,
# and its wrapper in PATH may pick the 32-bit one: /usr/lib/wine first.
function(zorvan_find_runner platform variable)
  zorvan_platform_row(${platform} row)
  if(NOT row_runner OR row_runner STREQUAL "-")
    set(${variable} "" PARENT_SCOPE)
    return()
  endif()
  find_program(ZORVAN_RUNNER_${platform} ${row_runner} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(ZORVAN_RUNNER_${platform} ${row_runner} NO_CMAKE_FIND_ROOT_PATH)
  set(${variable} ${ZORVAN_RUNNER_${platform}} PARENT_SCOPE)
endfunction()

# What this machine lacks to build platform and run its programs (only to build them, given
# COMPILER_ONLY), as a sentence naming what to install; empty when nothing is missing.
function(zorvan_platform_missing platform variable)
  zorvan_platform_absent(${platform} absent)
  if(absent)
    set(${variable} "${absent}" PARENT_SCOPE)
    return()
  endif()
  zorvan_platform_row(${platform} row)
  zorvan_platform_packages(${platform} packages)
  set(add "")
  if(packages_architecture)
    set(add "dpkg --add-architecture ${packages_architecture} && apt-get update && ")
  endif()
  list(JOIN packages " " packages)
  set(install "(${add}apt-get install --no-install-recommends ${packages})")
  set(missing "")
  find_program(ZORVAN_${platform}_COMPILER ${row_triplet}-g++)
  find_program(ZORVAN_DPKG_SOURCE dpkg-source)
  if(NOT ZORVAN_${platform}_COMPILER)
    set(missing "${row_triplet}-g++ is missing ${install}")
  elseif(row_libc MATCHES "^musl_(.*)$" AND NOT EXISTS ${ZORVAN_SOURCE_CACHE}/${row_libc}.dsc)
    set(missing "the source of musl ${CMAKE_MATCH_1} is missing from ${ZORVAN_SOURCE_CACHE} (as root: sh cmake/fetch-sources.sh)")
  elseif(row_libc MATCHES "^musl_" AND NOT ZORVAN_DPKG_SOURCE)
    set(missing "dpkg-source is missing to unpack the source of musl ${install}")
  elseif(row_libc MATCHES "-musl" AND NOT EXISTS /usr/lib/${row_libc}/musl-gcc.specs)
    set(missing "musl for ${row_deb_arch} is missing ${install}")
  elseif(NOT ARGN STREQUAL "COMPILER_ONLY")
    zorvan_find_runner(${platform} runner)
    if(runner STREQUAL "ZORVAN_RUNNER_${platform}-NOTFOUND")
      set(missing "${row_runner} is missing ${install}")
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
# cmake -D ZORVAN_LIST=packages -P cmake/platforms.cmake prints the Debian packages that build
# and run every row on this machine's Debian release; ZORVAN_LIST=architectures, the foreign
# Debian architectures those need (dpkg --add-architecture); ZORVAN_LIST=sources, the source
# packages to fetch into ZORVAN_SOURCE_CACHE (apt-get source --download-only; cmake/fetch-sources.sh
# fetches them), and ZORVAN_LIST=source-cache that directory; ZORVAN_LIST=rows, the table as this
# release has it, a row a line; ZORVAN_LIST=absent, each row it has not, with why.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(packages "")
  set(architectures "")
  set(sources "")
  set(rows "")
  set(absent "")
  zorvan_platform_names(names)
  foreach(name IN LISTS names)
    zorvan_platform_packages(${name} row_packages)
    list(APPEND packages ${row_packages})
    list(APPEND architectures ${row_packages_architecture})
    zorvan_platform_row(${name} row)
    if(row_libc MATCHES "^musl_(.*)$")
      list(APPEND sources musl=${CMAKE_MATCH_1})
    endif()
    set(fields ${name})
    foreach(field IN LISTS ZORVAN_PLATFORM_FIELDS)
      list(APPEND fields "${row_${field}}")
    endforeach()
    list(JOIN fields "|" line)
    list(APPEND rows "${line}")
  endforeach()
  zorvan_platform_names(all ALL)
  foreach(name IN LISTS all)
    zorvan_platform_absent(${name} why)
    if(why)
      list(APPEND absent "${name}: ${why}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(REMOVE_DUPLICATES architectures)
  list(REMOVE_DUPLICATES sources)
  if(ZORVAN_LIST MATCHES "^(rows|absent)$")
    list(JOIN ${ZORVAN_LIST} "\n" text)
  elseif(ZORVAN_LIST STREQUAL "source-cache")
    set(text ${ZORVAN_SOURCE_CACHE})
  else()
    list(JOIN ${ZORVAN_LIST} " " text)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
