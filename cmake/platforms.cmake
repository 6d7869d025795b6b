# Every platform zorvan is built for, one row each: the toolchain file, the presets (checked
# against it), the tests, the packages and the release all read this table. Fields, separated by
# |: name (also its presets' name); GNU triplet of Debian's compiler for it (x86_64 is linked
# with musl, whose static start costs a twentieth of glibc's); that compiler's
# Debian package; Debian architecture; RPM architecture; what runs its programs on this x86_64
# build machine (empty: they run as they are; "-": nothing does, this kernel runs no 32-bit x86
# program); what file(1) says of its binary, as a glob.
set(ZORVAN_PLATFORMS
  "linux-x86_64|x86_64-linux-musl|musl-tools|amd64|x86_64||ELF 64-bit LSB *executable, x86-64,*"
  "linux-aarch64|aarch64-linux-gnu|g++-aarch64-linux-gnu|arm64|aarch64|qemu-aarch64-static|ELF 64-bit LSB *executable, ARM aarch64,*"
  "linux-armel|arm-linux-gnueabi|g++-arm-linux-gnueabi|armel|armv5tel|qemu-arm-static|ELF 32-bit LSB *executable, ARM, EABI5*"
  "linux-armhf|arm-linux-gnueabihf|g++-arm-linux-gnueabihf|armhf|armv7hl|qemu-arm-static|ELF 32-bit LSB *executable, ARM, EABI5*"
  "linux-riscv64|riscv64-linux-gnu|g++-riscv64-linux-gnu|riscv64|riscv64|qemu-riscv64-static|ELF 64-bit LSB *executable, UCB RISC-V,*"
  "linux-i686|i686-linux-gnu|g++-i686-linux-gnu|i386|i686|qemu-i386-static|ELF 32-bit LSB *executable, Intel 80386,*"
  "linux-mips64el|mips64el-linux-gnuabi64|g++-mips64el-linux-gnuabi64|mips64el|mips64el|qemu-mips64el-static|ELF 64-bit LSB *executable, MIPS, MIPS64*"
  "linux-ppc64el|powerpc64le-linux-gnu|g++-powerpc64le-linux-gnu|ppc64el|ppc64le|qemu-ppc64le-static|ELF 64-bit LSB *executable, 64-bit PowerPC*"
  "linux-s390x|s390x-linux-gnu|g++-s390x-linux-gnu|s390x|s390x|qemu-s390x-static|ELF 64-bit MSB *executable, IBM S/390*"
  "windows-x64|x86_64-w64-mingw32|g++-mingw-w64-x86-64|||wine64|PE32+ executable (console) x86-64*"
  "windows-x86|i686-w64-mingw32|g++-mingw-w64-i686|||-|PE32 executable (console) Intel 80386*")

set(ZORVAN_PLATFORM_FIELDS triplet package deb_arch rpm_arch runner file)

# The names of all rows, in the table's order.
function(zorvan_platform_names variable)
  set(names "")
  foreach(row IN LISTS ZORVAN_PLATFORMS)
    string(REGEX REPLACE "\\|.*" "" name "${row}")
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# Sets <prefix>_triplet, _package, _deb_arch, _rpm_arch, _runner and _file in the caller's scope
# from the row of platform; a row that is not there stops the configuration.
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
  # musl's compiler is a C compiler: its C++ is the build machine's g++ (see toolchain.cmake).
  if(row_triplet MATCHES "-musl$")
    set(compiler ${row_triplet}-gcc)
  else()
    set(compiler ${row_triplet}-g++)
  endif()
  find_program(ZORVAN_${platform}_COMPILER ${compiler})
  if(NOT ZORVAN_${platform}_COMPILER)
    set(missing "${compiler} is missing (apt-get install ${row_package})")
  elseif(row_runner AND NOT row_runner STREQUAL "-" AND NOT ARGN STREQUAL "COMPILER_ONLY")
    # Debian's wine64 keeps its loader out of PATH.
    find_program(ZORVAN_${platform}_RUNNER ${row_runner} PATHS /usr/lib/wine)
    if(NOT ZORVAN_${platform}_RUNNER)
      set(missing "${row_runner} is missing (apt-get install qemu-user-static, or wine64 wine)")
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
