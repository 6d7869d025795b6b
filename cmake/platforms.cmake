if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25) # run as a script: see its end
endif()
# The platform table, platforms.txt, as this machine's Debian release has it: the one reader of
# it, for CMake; shell scripts read what `ZORVAN_LIST=rows` prints (each_row of tests/lib.sh).

# Reads the table in file: lines of |-separated columns, the first of them naming the columns;
# blank lines and lines that begin with # are passed over. Sets <prefix>_columns (the names),
# <prefix>_rows (each row's first column, which names it, in the file's order) and
# <prefix>_<first column>_<column> in the caller's scope. A row with more or fewer columns than the
# header, or named as an earlier row, stops it.
function(zorvan_read_table file prefix)
  file(READ ${file} text)
  string(REGEX REPLACE "(^|\n)(#[^\n]*\n)+" "\\1" text "${text}")
  foreach(character IN ITEMS "\;" "[" "]" "\\")
    string(FIND "${text}" "${character}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "${file}: a table holds no ${character} (CMake's lists would break at it)")
    endif()
  endforeach()
  string(REPLACE "\n" ";" lines "${text}")
  list(FILTER lines EXCLUDE REGEX "^$")
  list(POP_FRONT lines header)
  # A list keeps the empty columns within the line; one more | keeps the last one too.
  string(REPLACE "|" ";" columns "${header}|")
  list(POP_BACK columns)
  list(LENGTH columns header_width)
  set(rows "")
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" values "${line}|")
    list(POP_BACK values)
    list(LENGTH values width)
    list(GET values 0 row)
    if(NOT width EQUAL header_width)
      message(FATAL_ERROR "${file}: '${line}' has ${width} columns, its header ${header_width}")
    elseif(row IN_LIST rows)
      message(FATAL_ERROR "${file}: two rows named ${row}")
    endif()
    list(APPEND rows ${row})
    foreach(column IN LISTS columns)
      list(POP_FRONT values value)
      set(${prefix}_${row}_${column} "${value}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(${prefix}_columns ${columns} PARENT_SCOPE)
  set(${prefix}_rows ${rows} PARENT_SCOPE)
endfunction()

# The major version of the Debian release this machine runs (12, 13), or "" elsewhere; testing
# and unstable ("trixie/sid") count as the newest release the table knows, 13. Given
# ZORVAN_DEBIAN_RELEASE, the table is read as that release has it, on any machine: the tests
# hold each release's rows so.
if(NOT DEFINED ZORVAN_DEBIAN_RELEASE)
  set(ZORVAN_DEBIAN_RELEASE "")
  if(EXISTS /etc/debian_version)
    file(STRINGS /etc/debian_version ZORVAN_DEBIAN_RELEASE LIMIT_COUNT 1)
    string(REGEX MATCH "^[0-9]*" ZORVAN_DEBIAN_RELEASE "${ZORVAN_DEBIAN_RELEASE}")
    if(NOT ZORVAN_DEBIAN_RELEASE)
      set(ZORVAN_DEBIAN_RELEASE 13)
    endif()
  endif()
endif()

# What is fetched or made once for every build is kept in a cache of each kind: sources/, the
# source packages that rows build from (cmake/fetch-sources.sh, which keeps its apt state in
# sources/apt/), and vm/, the virtual machine that runs what a row whose runner is
# qemu-system-x86_64 builds (cmake/make-vm-image.sh). Root's are in /var/cache/zorvan, readable
# by every user (apt keeps what it downloads under /var/cache too); anyone else's in their own
# cache (~/.cache/zorvan), or root's where they have none of that kind and root has. ZORVAN_CACHE,
# given to configure or set in the environment (the scripts of cmake/ ask this file), puts both
# below it. A build may be given another source cache alone (-D ZORVAN_SOURCE_CACHE=...).
if(NOT ZORVAN_CACHE)
  set(ZORVAN_CACHE "$ENV{ZORVAN_CACHE}")
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
set(own "$ENV{XDG_CACHE_HOME}")
if(NOT own)
  set(own "$ENV{HOME}/.cache")
endif()
foreach(kind IN ITEMS sources vm)
  if(ZORVAN_CACHE)
    set(cache_${kind} ${ZORVAN_CACHE}/${kind})
  elseif(user STREQUAL "0" OR (EXISTS /var/cache/zorvan/${kind} AND NOT EXISTS ${own}/zorvan/${kind}))
    set(cache_${kind} /var/cache/zorvan/${kind})
  else()
    set(cache_${kind} ${own}/zorvan/${kind})
  endif()
endforeach()
if(NOT ZORVAN_SOURCE_CACHE)
  set(ZORVAN_SOURCE_CACHE ${cache_sources})
endif()
set(ZORVAN_VM_IMAGE ${cache_vm})

# The table, read once an include: ZORVAN_PLATFORM_rows (every platform, in the table's order),
# ZORVAN_PLATFORM_columns and ZORVAN_PLATFORM_<name>_<column>.
zorvan_read_table(${CMAKE_CURRENT_LIST_DIR}/platforms.txt ZORVAN_PLATFORM)

# Sets <prefix>_<column> for every column of platform's row (<prefix>_triplet, _package,
# _deb_arch, _rpm_arch, _debian, _libc, _runner, _header, _musl_source) in the caller's scope, and
# <prefix>_absent: why this machine's Debian release has no such platform, "" where it has it. A
# row that is not in the table stops the configuration.
function(zorvan_platform_row platform prefix)
  if(NOT platform IN_LIST ZORVAN_PLATFORM_rows)
    message(FATAL_ERROR "No platform ${platform} in cmake/platforms.txt")
  endif()
  foreach(column IN LISTS ZORVAN_PLATFORM_columns)
    set(${prefix}_${column} "${ZORVAN_PLATFORM_${platform}_${column}}" PARENT_SCOPE)
  endforeach()
  set(releases "${ZORVAN_PLATFORM_${platform}_debian}")
  string(REPLACE " " ";" releases "${releases}")
  set(absent "")
  if(ZORVAN_DEBIAN_RELEASE AND NOT ZORVAN_DEBIAN_RELEASE IN_LIST releases)
    list(JOIN releases " and " releases)
    set(absent "Debian ${ZORVAN_DEBIAN_RELEASE} does not build it: cmake/platforms.txt builds it on Debian ${releases} alone")
  endif()
  set(${prefix}_absent "${absent}" PARENT_SCOPE)
endfunction()

# The names of the rows that this machine's Debian release has (of all rows, given ALL), in the
# table's order.
function(zorvan_platform_names variable)
  set(names "")
  foreach(name IN LISTS ZORVAN_PLATFORM_rows)
    zorvan_platform_row(${name} row)
    if(NOT row_absent OR ARGN STREQUAL "ALL")
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# What the C library of platform's row means on this Debian release, for its build in build_dir:
# sets in the caller's scope <prefix>_c_library (musl, glibc or msvcrt); <prefix>_musl_specs, the
# gcc specs file that links musl (Debian's musl-dev's, or that of musl built in build_dir/musl),
# "" where the row links no musl; and where musl is built from Debian's source package,
# <prefix>_musl_source_version (1.2.3-1), <prefix>_musl_dsc, its .dsc in the source cache, and
# <prefix>_musl_dsc_sha256, the .dsc's SHA256 that the row pins; else "".
function(zorvan_platform_libc platform build_dir prefix)
  set(libc "${ZORVAN_PLATFORM_${platform}_libc}")
  set(c_library ${libc})
  set(specs "")
  set(version "")
  set(dsc "")
  set(sha256 "")
  if(libc MATCHES "-musl")
    set(c_library musl)
    set(specs /usr/lib/${libc}/musl-gcc.specs)
    set(source "${ZORVAN_PLATFORM_${platform}_musl_source}")
    if(source MATCHES "^([0-9 ]+):([^:]+):([0-9a-f]+)$")
      string(REPLACE " " ";" releases "${CMAKE_MATCH_1}")
      if(ZORVAN_DEBIAN_RELEASE IN_LIST releases)
        set(version ${CMAKE_MATCH_2})
        set(sha256 ${CMAKE_MATCH_3})
        set(dsc ${ZORVAN_SOURCE_CACHE}/musl_${version}.dsc)
        set(specs ${build_dir}/musl/lib/musl-gcc.specs)
      endif()
    elseif(source)
      message(FATAL_ERROR "cmake/platforms.txt: ${platform}'s musl_source '${source}' is not "
        "releases:version:sha256")
    endif()
  elseif(NOT libc MATCHES "^(glibc|msvcrt)$")
    message(FATAL_ERROR "cmake/platforms.txt: ${platform}'s C library '${libc}' is neither a "
      "musl-dev directory, glibc nor msvcrt")
  endif()
  set(${prefix}_c_library ${c_library} PARENT_SCOPE)
  set(${prefix}_musl_specs "${specs}" PARENT_SCOPE)
  set(${prefix}_musl_source_version "${version}" PARENT_SCOPE)
  set(${prefix}_musl_dsc "${dsc}" PARENT_SCOPE)
  set(${prefix}_musl_dsc_sha256 "${sha256}" PARENT_SCOPE)
endfunction()

# A GNU triplet's processor, its first field as the compiler spells it (x86_64, arm, powerpc64le).
function(zorvan_triplet_processor triplet variable)
  string(REGEX REPLACE "-.*" "" processor "${triplet}")
  set(${variable} ${processor} PARENT_SCOPE)
endfunction()

# A target triplet as "<processor> <system> <float ABI>", the parts that tell platforms apart:
# the vendor field varies by distribution (x86_64-pc-linux-gnu, x86_64-redhat-linux) and the
# processor's spelling by tool (uname says armv7l and ppc64le, Windows AMD64 and ARM64).
function(zorvan_triplet_key triplet variable)
  string(TOLOWER "${triplet}" triplet)
  zorvan_triplet_processor(${triplet} processor)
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

# The program that runs platform's programs here, in variable (<variable>-NOTFOUND when missing;
# empty where they run as they are). Debian's wine64 keeps its loader out of PATH, and its
# wrapper in PATH may pick the 32-bit one: /usr/lib/wine first.
function(zorvan_find_runner platform variable)
  zorvan_platform_row(${platform} row)
  if(NOT row_runner)
    set(${variable} "" PARENT_SCOPE)
    return()
  endif()
  find_program(ZORVAN_RUNNER_${platform} ${row_runner} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(ZORVAN_RUNNER_${platform} ${row_runner} NO_CMAKE_FIND_ROOT_PATH)
  set(${variable} ${ZORVAN_RUNNER_${platform}} PARENT_SCOPE)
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

# Prints the list that ZORVAN_LIST names: the caller's list_<name>, its words on one line for
# each name given after WORDS, a line each for each name after LINES. The one printer of every
# list the machinery gives (this file's and needs.cmake's).
function(zorvan_print_list)
  cmake_parse_arguments(PARSE_ARGV 0 print "" "" "WORDS;LINES")
  if(ZORVAN_LIST IN_LIST print_WORDS)
    list(JOIN list_${ZORVAN_LIST} " " text)
  elseif(ZORVAN_LIST IN_LIST print_LINES)
    list(JOIN list_${ZORVAN_LIST} "\n" text)
  else()
    list(JOIN print_WORDS ", " words)
    list(JOIN print_LINES ", " lines)
    message(FATAL_ERROR "ZORVAN_LIST is one of ${words}, ${lines}; not '${ZORVAN_LIST}'")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endfunction()

# cmake -D ZORVAN_LIST=<list> -P cmake/platforms.cmake prints, for this machine's Debian release
# (what each row needs to be built and run here, needs.cmake prints):
# - sources: the source packages to fetch into the source cache, as name=version (apt-get source
#   --download-only; cmake/fetch-sources.sh fetches them); source-cache: where it keeps them;
#   vm-cache: where cmake/make-vm-image.sh makes the virtual machine;
# - rows: the table as it has it, for shell scripts (each_row of tests/lib.sh reads it): the
#   table's header, then a row a line, each with what the C library column means (c_library,
#   musl_specs, musl_source_version, musl_dsc, musl_dsc_sha256: zorvan_platform_libc), musl built
#   from source taken to lie in ZORVAN_BUILD_ROOT/<platform> (the release's tree, build-release,
#   unless given);
# - absent: each row it has not, with why.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ZORVAN_BUILD_ROOT)
    set(ZORVAN_BUILD_ROOT ${CMAKE_CURRENT_LIST_DIR}/../build-release)
  endif()
  get_filename_component(build_root ${ZORVAN_BUILD_ROOT} ABSOLUTE)
  set(list_sources "")
  set(columns ${ZORVAN_PLATFORM_columns} c_library musl_specs musl_source_version musl_dsc
    musl_dsc_sha256)
  list(JOIN columns "|" list_rows)
  set(list_absent "")
  foreach(name IN LISTS ZORVAN_PLATFORM_rows)
    zorvan_platform_row(${name} row)
    if(row_absent)
      list(APPEND list_absent "${name}: ${row_absent}")
      continue()
    endif()
    zorvan_platform_libc(${name} ${build_root}/${name} row)
    if(row_musl_source_version)
      list(APPEND list_sources musl=${row_musl_source_version})
    endif()
    set(values "")
    foreach(column IN LISTS columns)
      list(APPEND values "${row_${column}}")
    endforeach()
    list(JOIN values "|" line)
    list(APPEND list_rows "${line}")
  endforeach()
  list(REMOVE_DUPLICATES list_sources)
  set(list_source-cache ${ZORVAN_SOURCE_CACHE})
  set(list_vm-cache ${ZORVAN_VM_IMAGE})
  zorvan_print_list(WORDS sources source-cache vm-cache LINES rows absent)
endif()
