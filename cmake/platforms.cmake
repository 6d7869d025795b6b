cmake_minimum_required(VERSION 3.25) # for its run as a script: see its end
# The reader of the platform table, platforms.txt; shell scripts read what it prints (its end).

# A table (platforms.txt, the tests' own) into <prefix>_columns, <prefix>_rows (each row's first
# column) and <prefix>_<row>_<column>. A row of another width, or named twice, stops it.
function(zorvan_read_table file prefix)
  file(READ ${file} text)
  string(REGEX REPLACE "(^|\n)(#[^\n]*\n)+" "\\1" text "${text}")
  if(text MATCHES "[];[\\]")
    message(FATAL_ERROR "${file}: a table holds no ; [ ] or \\ (CMake's lists would break at it)")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  list(POP_FRONT lines header)
  string(REPLACE "|" ";" columns "${header}")
  list(LENGTH columns header_width)
  set(rows "")
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" values "${line}|") # one more |: a list keeps the last, empty column
    list(POP_BACK values)
    list(GET values 0 row)
    list(LENGTH values width)
    if(NOT width EQUAL header_width OR row IN_LIST rows)
      message(FATAL_ERROR "${file}: '${line}' is ${width} columns wide, not ${header_width}, or named twice")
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
zorvan_read_table(${CMAKE_CURRENT_LIST_DIR}/platforms.txt ZORVAN_PLATFORM)

# The Debian release this machine runs: the major version of /etc/debian_version (or of the file
# ZORVAN_DEBIAN_VERSION names), the table's newest for testing and unstable ("trixie/sid"), ""
# off Debian. Given ZORVAN_DEBIAN_RELEASE, the table is read as that release has it.
if(NOT ZORVAN_DEBIAN_VERSION)
  set(ZORVAN_DEBIAN_VERSION /etc/debian_version)
endif()
if(NOT DEFINED ZORVAN_DEBIAN_RELEASE AND EXISTS ${ZORVAN_DEBIAN_VERSION})
  file(STRINGS ${ZORVAN_DEBIAN_VERSION} ZORVAN_DEBIAN_RELEASE LIMIT_COUNT 1)
  string(REGEX MATCH "^[0-9]+" ZORVAN_DEBIAN_RELEASE "${ZORVAN_DEBIAN_RELEASE}")
  if(NOT ZORVAN_DEBIAN_RELEASE)
    foreach(name IN LISTS ZORVAN_PLATFORM_rows)
      string(APPEND releases " ${ZORVAN_PLATFORM_${name}_debian}")
    endforeach()
    string(REGEX MATCHALL "[0-9]+" releases "${releases}")
    list(SORT releases COMPARE NATURAL ORDER DESCENDING)
    list(GET releases 0 ZORVAN_DEBIAN_RELEASE)
  endif()
endif()

# This machine's Debian architecture, "" off Debian: asked by what names packages (the tests'
# needs, a platform's toolchain, the release's buildinfo), never by a plain build of zorvan.
if(CMAKE_SCRIPT_MODE_FILE OR BUILD_TESTING OR ZORVAN_RELEASE OR CMAKE_TOOLCHAIN_FILE)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ZORVAN_DEB_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

# What is fetched or made once for every build, ZORVAN_CACHE_<kind>: sources
# (cmake/fetch-sources.sh), vm (cmake/make-vm-image.sh) and musl (cmake/libc.cmake). Root's, in
# /var/cache/zorvan, serve anyone who has none of that kind in ~/.cache/zorvan. ZORVAN_CACHE
# moves all.
if(NOT ZORVAN_CACHE)
  set(ZORVAN_CACHE "$ENV{ZORVAN_CACHE}")
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
set(own "$ENV{HOME}/.cache")
if(DEFINED ENV{XDG_CACHE_HOME})
  set(own "$ENV{XDG_CACHE_HOME}")
endif()
foreach(kind IN ITEMS sources vm musl)
  set(ZORVAN_CACHE_${kind} ${own}/zorvan/${kind})
  if(ZORVAN_CACHE)
    set(ZORVAN_CACHE_${kind} ${ZORVAN_CACHE}/${kind})
  elseif(user STREQUAL "0" OR (EXISTS /var/cache/zorvan/${kind} AND NOT EXISTS ${ZORVAN_CACHE_${kind}}))
    set(ZORVAN_CACHE_${kind} /var/cache/zorvan/${kind})
  endif()
  set(list_${kind}-cache ${ZORVAN_CACHE_${kind}})
endforeach()

# What each row means on this Debian release, worked out once: ZORVAN_PLATFORMS, the rows it
# builds; each row's absent (why not), c_library, musl_specs (Debian's musl-dev's), and where musl
# is built from source instead, musl_source_version, musl_dsc and musl_dsc_sha256.
set(ZORVAN_PLATFORMS "")
foreach(name IN LISTS ZORVAN_PLATFORM_rows)
  set(row ZORVAN_PLATFORM_${name})
  string(REPLACE " " ";" row_releases "${${row}_debian}")
  set(${row}_absent "")
  if(ZORVAN_DEBIAN_RELEASE AND NOT ZORVAN_DEBIAN_RELEASE IN_LIST row_releases)
    list(JOIN row_releases " and " row_releases)
    set(${row}_absent "Debian ${ZORVAN_DEBIAN_RELEASE} does not build it: cmake/platforms.txt builds it on Debian ${row_releases} alone")
  else()
    list(APPEND ZORVAN_PLATFORMS ${name})
  endif()
  set(libc ${${row}_libc})
  set(${row}_c_library ${libc}) # and the musl columns unset: ""
  if(libc MATCHES "-musl")
    set(${row}_c_library musl)
    set(${row}_musl_specs /usr/lib/${libc}/musl-gcc.specs)
  elseif(NOT libc MATCHES "^(glibc|msvcrt)$")
    message(FATAL_ERROR "cmake/platforms.txt: ${name}'s C library '${libc}' is neither a musl-dev directory, glibc nor msvcrt")
  endif()
  if(${row}_musl_source MATCHES "^([0-9 ]+):([^:]+):([0-9a-f]+)$")
    string(REPLACE " " ";" source_releases "${CMAKE_MATCH_1}")
    if(ZORVAN_DEBIAN_RELEASE IN_LIST source_releases)
      set(${row}_musl_specs "")
      set(${row}_musl_source_version ${CMAKE_MATCH_2})
      set(${row}_musl_dsc ${ZORVAN_CACHE_sources}/musl_${CMAKE_MATCH_2}.dsc)
      set(${row}_musl_dsc_sha256 ${CMAKE_MATCH_3})
    endif()
  elseif(${row}_musl_source)
    message(FATAL_ERROR "cmake/platforms.txt: ${name}'s musl_source '${${row}_musl_source}' is not releases:version:sha256")
  endif()
endforeach()
list(APPEND ZORVAN_PLATFORM_columns c_library musl_specs musl_source_version musl_dsc musl_dsc_sha256)

# <prefix>_<column> for every column of platform's row, those worked out above too.
function(zorvan_platform_row platform prefix)
  if(NOT platform IN_LIST ZORVAN_PLATFORM_rows)
    message(FATAL_ERROR "No platform ${platform} in cmake/platforms.txt")
  endif()
  foreach(column IN LISTS ZORVAN_PLATFORM_columns ITEMS absent)
    set(${prefix}_${column} "${ZORVAN_PLATFORM_${platform}_${column}}" PARENT_SCOPE)
  endforeach()
endfunction()

# A target triplet as "<processor> <system> <float ABI>", whatever the vendor (x86_64-redhat-linux)
# and the tool's spelling (uname's armv7l and ppc64le, Windows' AMD64 and ARM64). A 32-bit ARM
# runs one of Debian's two ABIs: hard-float is named by the triplet's end, or Fedora's armv7hl.
function(zorvan_triplet_key triplet variable)
  string(TOLOWER "${triplet}" triplet)
  string(REGEX REPLACE "-.*" "" processor "${triplet}")
  string(REGEX REPLACE "^(amd64|x64)$" "x86_64" processor "${processor}")
  string(REGEX REPLACE "^(i[3-7]86|x86)$" "i686" processor "${processor}")
  string(REGEX REPLACE "^arm64$" "aarch64" processor "${processor}")
  string(REGEX REPLACE "^ppc64le$" "powerpc64le" processor "${processor}")
  string(REGEX REPLACE "^arm.*" "arm" processor "${processor}")
  string(REGEX MATCH "mingw|windows|cygwin|msys|linux" system "${triplet}")
  string(REGEX REPLACE "^(mingw|cygwin|msys)$" "windows" system "${system}")
  string(REGEX MATCH "hf$|^armv7hl" float "${triplet}")
  string(REGEX REPLACE ".+" "hard" float "${float}")
  set(${variable} "${processor} ${system} ${float}" PARENT_SCOPE)
endfunction()

# The row of any release for a compiler whose target triplet (-dumpmachine) is triplet, or "".
function(zorvan_platform_for_triplet triplet variable)
  zorvan_triplet_key("${triplet}" key)
  set(${variable} "" PARENT_SCOPE)
  foreach(name IN LISTS ZORVAN_PLATFORM_rows)
    zorvan_triplet_key(${ZORVAN_PLATFORM_${name}_triplet} row_key)
    if(key STREQUAL row_key)
      set(${variable} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# What the release ships for platforms: CPack is told these names, and the release expects them.
function(zorvan_platform_artifacts platforms version variable)
  set(artifacts "")
  foreach(platform IN LISTS platforms)
    zorvan_platform_row(${platform} row)
    if(platform MATCHES "^windows-")
      list(APPEND artifacts zorvan-${version}-${platform}.zip)
    else()
      list(APPEND artifacts zorvan_${version}_${row_deb_arch}.deb
        zorvan-${version}-1.${row_rpm_arch}.rpm zorvan-${version}-${platform}.tar.gz)
    endif()
  endforeach()
  set(${variable} ${artifacts} PARENT_SCOPE)
endfunction()

# The musl cache's key for musl built from the source whose .dsc has dsc_sha256 by c_compiler:
# the source, and the first line of what the compiler and its assembler each say they are.
function(zorvan_musl_key dsc_sha256 c_compiler variable)
  execute_process(COMMAND sh -c "export LC_ALL=C; \"$1\" --version | head -n 1
    \"$(\"$1\" -print-prog-name=as)\" --version | head -n 1" sh ${c_compiler} OUTPUT_VARIABLE said)
  string(SHA256 key "${dsc_sha256} ${said}")
  set(${variable} ${key} PARENT_SCOPE)
endfunction()

# Where program is here (ZORVAN_PROGRAM_<program>-NOTFOUND when missing), the one lookup of a
# program that a test or a platform needs: Debian's wine64 keeps its loader out of PATH, and the
# wrapper on PATH may pick the 32-bit one, so /usr/lib/wine first.
function(zorvan_find_program program variable)
  find_program(ZORVAN_PROGRAM_${program} ${program} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(ZORVAN_PROGRAM_${program} ${program} NO_CMAKE_FIND_ROOT_PATH)
  set(${variable} ${ZORVAN_PROGRAM_${program}} PARENT_SCOPE)
endfunction()

# The one way the tests and the release build another platform: in <build tree>/<platform>.
function(zorvan_add_platform_build platform testing)
  include(ExternalProject)
  ExternalProject_Add(build_${platform}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${platform}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain.cmake
               -DZORVAN_PLATFORM=${platform} -DCMAKE_BUILD_TYPE=Release
               -DBUILD_TESTING=${testing} -DZORVAN_SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}
               -DZORVAN_WERROR=${ZORVAN_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()

# Prints the caller's list_<ZORVAN_LIST>, an item a line; ZORVAN_LIST must be one of names.
function(zorvan_print_list names)
  if(NOT ZORVAN_LIST IN_LIST names)
    list(JOIN names ", " names)
    message(FATAL_ERROR "ZORVAN_LIST is one of ${names}; not '${ZORVAN_LIST}'")
  endif()
  list(JOIN list_${ZORVAN_LIST} "\n" text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endfunction()

# cmake -D ZORVAN_LIST=<list> -P cmake/platforms.cmake prints, for this Debian release: release;
# sources, what cmake/fetch-sources.sh fetches; sources-cache; vm-cache; rows, the table worked
# out; absent, each row it has not, with why.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(list_release ${ZORVAN_DEBIAN_RELEASE})
  set(list_sources "")
  list(JOIN ZORVAN_PLATFORM_columns "|" list_rows)
  set(list_absent "")
  foreach(name IN LISTS ZORVAN_PLATFORM_rows)
    zorvan_platform_row(${name} row)
    if(row_absent)
      list(APPEND list_absent "${name}: ${row_absent}")
      continue()
    elseif(row_musl_dsc)
      list(APPEND list_sources musl=${row_musl_source_version})
    endif()
    set(values "")
    foreach(column IN LISTS ZORVAN_PLATFORM_columns)
      list(APPEND values "${row_${column}}")
    endforeach()
    list(JOIN values "|" line)
    list(APPEND list_rows "${line}")
  endforeach()
  list(REMOVE_DUPLICATES list_sources)
  zorvan_print_list("release;sources;sources-cache;vm-cache;rows;absent")
endif()
