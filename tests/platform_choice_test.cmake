# The row a native build picks, for hosts as their compilers describe them: Debian's, as
# architectures.txt states them apart from the table, and other distributions' below, with what
# uname -m says beside each, which alone would pick wrongly. A host no row names picks none.
# Usage: cmake -P platform_choice_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/platforms.cmake)
# uname -m | the compiler's target (gcc -dumpmachine, as Debian's, Fedora's and RHEL's (redhat),
# openSUSE's (suse), Alpine's, Arch's and Gentoo's compilers print it; for MSVC,
# processor-system) | row
zorvan_read_table(${CMAKE_CURRENT_LIST_DIR}/architectures.txt uname debian)
set(cases "")
foreach(row IN LISTS debian_rows)
  list(APPEND cases "${debian_${row}_uname}|${debian_${row}_triplet}|${debian_${row}_row}")
endforeach()
list(APPEND cases
  "x86_64|x86_64-redhat-linux|linux-x86_64"
  "x86_64|x86_64-pc-linux-gnu|linux-x86_64"
  "x86_64|x86_64-alpine-linux-musl|linux-x86_64"
  "aarch64|aarch64-redhat-linux|linux-aarch64"
  "armv7l|arm-linux-gnueabi|linux-armel"
  "armv7l|armv7l-unknown-linux-gnueabihf|linux-armhf"
  "armv7l|armv7hl-redhat-linux-gnueabi|linux-armhf"
  "i586|i586-linux-gnu|linux-i686"
  "mips|mips-linux-gnu|"
  "mips64|mips64-linux-gnuabi64|"
  "loongarch64|loongarch64-linux-gnu|"
  "alpha|alpha-linux-gnu|"
  "x86_64|x86_64-suse-linux|linux-x86_64"
  "aarch64|aarch64-suse-linux|linux-aarch64"
  "aarch64|aarch64-unknown-linux-gnu|linux-aarch64"
  "aarch64|aarch64-alpine-linux-musl|linux-aarch64"
  "armv7l|armv7hl-suse-linux-gnueabi|linux-armhf"
  "armv7l|armv7-alpine-linux-musleabihf|linux-armhf"
  "armv7l|armhf-alpine-linux-musleabihf|linux-armhf"
  "i686|i686-redhat-linux|linux-i686"
  "i686|i586-suse-linux|linux-i686"
  "ppc64le|ppc64le-redhat-linux|linux-ppc64el"
  "ppc64le|powerpc64le-suse-linux|linux-ppc64el"
  "ppc64le|powerpc64le-unknown-linux-gnu|linux-ppc64el"
  "ppc64le|ppc64le-alpine-linux-musl|linux-ppc64el"
  "ppc64|ppc64-redhat-linux|"
  "riscv64|riscv64-redhat-linux|linux-riscv64"
  "riscv64|riscv64-alpine-linux-musl|linux-riscv64"
  "s390x|s390x-redhat-linux|linux-s390x"
  "s390x|s390x-suse-linux|linux-s390x"
  "s390x|s390x-ibm-linux-gnu|linux-s390x"
  "ARM64|aarch64-w64-mingw32|"
  "AMD64|AMD64-Windows|windows-x64"
  "x86|X86-Windows|windows-x86"
  "ARM64|ARM64-Windows|")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 uname)
  list(GET case 1 triplet)
  list(LENGTH case fields)
  set(expected "")
  if(fields EQUAL 3)
    list(GET case 2 expected)
  endif()
  zorvan_platform_for_triplet(${triplet} chosen)
  if(NOT chosen STREQUAL expected)
    list(APPEND failures "a host whose uname -m is ${uname} and whose compiler targets ${triplet} picks '${chosen}', not '${expected}'")
  endif()
endforeach()
list(LENGTH cases count)
zorvan_check_end("${failures}" "platform choice: ${count} hosts, each given its row or none")
