if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25) # run as a script: see its end
endif()
# The platform table, platforms.txt, as this machine's Debian release has it: the one reader of
# it, for CMake; shell scripts read what `ZORVAN_LIST=rows` prints (each_row of tests/lib.sh).

# Reads the table of file whose first column is named key: lines of |-separated columns up to a
# blank line, the first of them naming the columns; lines that begin with # are passed over.
# Sets <prefix>_columns (the names), <prefix>_rows (the rows' numbers, from 1; empty for a table
# of no row) and <prefix>_<row>_<column> in the caller's scope. A row with more or fewer columns
# than its header stops it.
function(zorvan_read_table file key prefix)
  file(READ ${file} text)
  string(REGEX REPLACE "(^|\n)(#[^\n]*\n)+" "\\1" text "${text}")
  foreach(character IN ITEMS "\;" "[" "]" "\\")
    string(FIND "${text}" "${character}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "${file}: a table holds no ${character} (CMake's lists would break at it)")
    endif()
  endforeach()
  string(REPLACE "\n" ";" lines "${text}")
  set(columns "")
  set(rows "")
  set(count 0)
  set(state between) # between tables, reading the one asked for, or passing another over
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      set(state between)
      continue()
    endif()
    # A list keeps the empty columns within the line; one more | keeps the last one too.
    string(REPLACE "|" ";" values "${line}|")
    list(POP_BACK values)
    if(state STREQUAL "between")
      set(state passing)
      if(line MATCHES "^${key}\\|" AND NOT columns)
        set(columns ${values})
        set(state reading)
      endif()
      continue()
    elseif(state STREQUAL "passing")
      continue()
    endif()
    list(LENGTH values width)
    list(LENGTH columns header_width)
    if(NOT width EQUAL header_width)
      message(FATAL_ERROR "${file}: '${line}' has ${width} columns, ${key}'s table ${header_width}")
    endif()
    math(EXPR count "${count} + 1")
    list(APPEND rows ${count})
    foreach(column IN LISTS columns)
      list(POP_FRONT values value)
      set(${prefix}_${count}_${column} "${value}" PARENT_SCOPE)
    endforeach()
  endforeach()
  if(NOT columns)
    message(FATAL_ERROR "${file}: no table whose first column is ${key}")
  endif()
  set(${prefix}_columns ${columns} PARENT_SCOPE)
  set(${prefix}_rows ${rows} PARENT_SCOPE)
endfunction()

# The major version of the Debian release this machine runs (12, 13), or "" elsewhere; testing
# and unstable ("trixie/sid") count as the newest release the table knows, 13. Given
# ZORVAN_DEBIAN_RELEASE, the table is read as that release has it, on any machine: the tests
# hold each release's lines so.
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
if(NOT DEFINED ZORVAN_DEBIAN_RELEASE)
  zorvan_debian_release(ZORVAN_DEBIAN_RELEASE)
endif()

# Where the source packages that rows build from are kept (apt-get source --download-only, as
# root), readable by every user who builds: apt keeps what it downloads under /var/cache too. A
# build may be given another (-D ZORVAN_SOURCE_CACHE=...), as the tests of the pin do.
if(NOT ZORVAN_SOURCE_CACHE)
  set(ZORVAN_SOURCE_CACHE /var/cache/zorvan)
endif()
# The virtual machine that runs what a row whose runner is qemu-system-x86_64 builds, made there
# by cmake/make-vm-image.sh (as root), and its record of what it was made from.
set(ZORVAN_VM_IMAGE ${ZORVAN_SOURCE_CACHE}/wine32-vm)

# The table, read once an include: ZORVAN_PLATFORM_NAMES (every row, in the table's order),
# ZORVAN_PLATFORM_COLUMNS (the platforms' columns and libc_sha256, which only a release's change
# gives), ZORVAN_PLATFORM_<name>_<column> as this release has it and ZORVAN_PLATFORM_<name>_absent,
# why this release has no such platform ("" where it has it); ZORVAN_PLATFORM_RELEASES, the
# second table's lines as they stand, its header first.
set(ZORVAN_PLATFORM_TABLE ${CMAKE_CURRENT_LIST_DIR}/platforms.txt)
function(zorvan_load_platforms)
  zorvan_read_table(${ZORVAN_PLATFORM_TABLE} name table)
  set(columns ${table_columns} libc_sha256)
  set(names "")
  foreach(row IN LISTS table_rows)
    set(name ${table_${row}_name})
    list(APPEND names ${name})
    foreach(column IN LISTS columns ITEMS absent)
      set(ZORVAN_PLATFORM_${name}_${column} "${table_${row}_${column}}")
    endforeach()
  endforeach()
  zorvan_read_table(${ZORVAN_PLATFORM_TABLE} debian change)
  list(JOIN change_columns "|" releases)
  foreach(row IN LISTS change_rows)
    set(name ${change_${row}_name})
    set(column ${change_${row}_column})
    list(APPEND releases "${change_${row}_debian}|${name}|${column}|${change_${row}_value}")
    if(NOT name IN_LIST names OR NOT column IN_LIST columns AND NOT column STREQUAL "absent")
      message(FATAL_ERROR "${ZORVAN_PLATFORM_TABLE}: Debian ${change_${row}_debian} changes ${column} "
        "of ${name}: no such platform or column")
    endif()
    if(change_${row}_debian STREQUAL ZORVAN_DEBIAN_RELEASE)
      set(ZORVAN_PLATFORM_${name}_${column} "${change_${row}_value}")
    endif()
  endforeach()
  foreach(name IN LISTS names)
    foreach(column IN LISTS columns ITEMS absent)
      set(ZORVAN_PLATFORM_${name}_${column} "${ZORVAN_PLATFORM_${name}_${column}}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(ZORVAN_PLATFORM_NAMES ${names} PARENT_SCOPE)
  set(ZORVAN_PLATFORM_COLUMNS ${columns} PARENT_SCOPE)
  set(ZORVAN_PLATFORM_RELEASES ${releases} PARENT_SCOPE)
endfunction()
zorvan_load_platforms()

# Why this machine's Debian release has no platform, or "" where it has it.
function(zorvan_platform_absent platform variable)
  set(${variable} "${ZORVAN_PLATFORM_${platform}_absent}" PARENT_SCOPE)
endfunction()

# The names of the rows that this machine's Debian release has (of all rows, given ALL), in the
# table's order.
function(zorvan_platform_names variable)
  set(names "")
  foreach(name IN LISTS ZORVAN_PLATFORM_NAMES)
    if(NOT ZORVAN_PLATFORM_${name}_absent OR ARGN STREQUAL "ALL")
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# Sets <prefix>_<column> for every column of platform's row (<prefix>_triplet, _package,
# _deb_arch, _rpm_arch, _libc, _libc_sha256, _runner, _header), as this machine's Debian release
# has it, in the caller's scope; a row that is not in the table stops the configuration.
function(zorvan_platform_row platform prefix)
  if(NOT platform IN_LIST ZORVAN_PLATFORM_NAMES)
    message(FATAL_ERROR "No platform ${platform} in cmake/platforms.txt")
  endif()
  foreach(column IN LISTS ZORVAN_PLATFORM_COLUMNS)
    set(${prefix}_${column} "${ZORVAN_PLATFORM_${platform}_${column}}" PARENT_SCOPE)
  endforeach()
endfunction()

# What the C library column of platform's row means, for its build in build_dir: sets in the
# caller's scope <prefix>_c_library (musl, glibc or msvcrt); <prefix>_musl_specs, the gcc specs
# file that links musl (Debian's musl-dev's, or that of musl built in build_dir/musl), "" where
# the row links no musl; and where musl is built from Debian's source package,
# <prefix>_musl_source_version (1.2.3-1) and <prefix>_musl_dsc, its .dsc in the source cache,
# else "".
function(zorvan_platform_libc platform build_dir prefix)
  set(libc "${ZORVAN_PLATFORM_${platform}_libc}")
  set(c_library ${libc})
  set(specs "")
  set(version "")
  set(dsc "")
  if(libc MATCHES "^musl_(.+)$")
    set(c_library musl)
    set(version ${CMAKE_MATCH_1})
    set(dsc ${ZORVAN_SOURCE_CACHE}/${libc}.dsc)
    set(specs ${build_dir}/musl/lib/musl-gcc.specs)
  elseif(libc MATCHES "-musl")
    set(c_library musl)
    set(specs /usr/lib/${libc}/musl-gcc.specs)
  elseif(NOT libc MATCHES "^(glibc|msvcrt)$")
    message(FATAL_ERROR "cmake/platforms.txt: ${platform}'s C library '${libc}' is neither a "
      "musl-dev directory, musl_<version>, glibc nor msvcrt")
  endif()
  set(${prefix}_c_library ${c_library} PARENT_SCOPE)
  set(${prefix}_musl_specs "${specs}" PARENT_SCOPE)
  set(${prefix}_musl_source_version "${version}" PARENT_SCOPE)
  set(${prefix}_musl_dsc "${dsc}" PARENT_SCOPE)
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
  zorvan_platform_libc(${platform} "" row)
  set(packages ${row_package})
  set(architecture "")
  get_property(native GLOBAL PROPERTY ZORVAN_NATIVE_DEB_ARCH)
  if(NOT native)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set_property(GLOBAL PROPERTY ZORVAN_NATIVE_DEB_ARCH "${native}")
  endif()
  if(row_musl_dsc)
    list(APPEND packages dpkg-dev)
  elseif(row_c_library STREQUAL "musl" AND row_deb_arch STREQUAL native)
    list(APPEND packages musl-dev)
  elseif(row_c_library STREQUAL "musl")
    list(APPEND packages musl-dev:${row_deb_arch})
    set(architecture ${row_deb_arch})
  endif()
  if(row_runner MATCHES "^qemu-system-")
    # The emulator, and what makes its guest: debootstrap and mkfs.ext4.
    list(APPEND packages qemu-system-x86 debootstrap e2fsprogs)
  elseif(row_runner MATCHES "^qemu-")
    list(APPEND packages qemu-user)
  elseif(row_runner STREQUAL "wine64")
    list(APPEND packages wine64 wine)
  endif()
  set(${variable} ${packages} PARENT_SCOPE)
  set(${variable}_architecture "${architecture}" PARENT_SCOPE)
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

# Why the virtual machine cannot boot here, in variable: its image is not made, or was made by
# another make-vm-image.sh than this tree's (its record names the script's SHA256); else "".
function(zorvan_vm_image_missing variable)
  set(make "(as root: sh cmake/make-vm-image.sh)")
  set(record ${ZORVAN_VM_IMAGE}/made-from.txt)
  file(SHA256 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make-vm-image.sh script)
  set(why "")
  if(NOT EXISTS ${record} OR NOT EXISTS ${ZORVAN_VM_IMAGE}/root.img)
    set(why "the virtual machine is not made in ${ZORVAN_VM_IMAGE} ${make}")
  else()
    file(STRINGS ${record} made REGEX "^script ")
    if(NOT made STREQUAL "script ${script}")
      set(why "the virtual machine in ${ZORVAN_VM_IMAGE} was made by another make-vm-image.sh ${make}")
    endif()
  endif()
  set(${variable} "${why}" PARENT_SCOPE)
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
  zorvan_platform_libc(${platform} "" row)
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
  elseif(row_musl_dsc AND NOT EXISTS ${row_musl_dsc})
    set(missing "the source of musl ${row_musl_source_version} is missing from ${ZORVAN_SOURCE_CACHE} (as root: sh cmake/fetch-sources.sh)")
  elseif(row_musl_dsc AND NOT ZORVAN_DPKG_SOURCE)
    set(missing "dpkg-source is missing to unpack the source of musl ${install}")
  elseif(row_musl_specs AND NOT row_musl_dsc AND NOT EXISTS ${row_musl_specs})
    set(missing "musl for ${row_deb_arch} is missing ${install}")
  elseif(NOT ARGN STREQUAL "COMPILER_ONLY")
    zorvan_find_runner(${platform} runner)
    if(runner STREQUAL "ZORVAN_RUNNER_${platform}-NOTFOUND")
      set(missing "${row_runner} is missing ${install}")
    elseif(row_runner MATCHES "^qemu-system-")
      zorvan_vm_image_missing(missing)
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

# cmake -D ZORVAN_LIST=<list> -P cmake/platforms.cmake prints, for this machine's Debian release:
# - packages: the Debian packages that build and run every row it has (compilers, musl-dev of
#   each architecture or dpkg-dev to unpack musl's source, emulators);
# - architectures: the foreign Debian architectures those need (dpkg --add-architecture);
# - sources: the source packages to fetch into the source cache, as name=version (apt-get source
#   --download-only; cmake/fetch-sources.sh fetches them); source-cache: that directory;
# - rows: the table as it has it, for shell scripts (each_row of tests/lib.sh reads it): a
#   line naming the columns, then a row a line, with what the C library column means
#   (c_library, musl_specs, musl_source_version, musl_dsc: zorvan_platform_libc), musl built from
#   source taken to lie in ZORVAN_BUILD_ROOT/<platform> (the release's tree, build-release,
#   unless given);
# - absent: each row it has not, with why; releases: what each release has otherwise, the
#   table's second table as it stands.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ZORVAN_BUILD_ROOT)
    set(ZORVAN_BUILD_ROOT ${CMAKE_CURRENT_LIST_DIR}/../build-release)
  endif()
  get_filename_component(build_root ${ZORVAN_BUILD_ROOT} ABSOLUTE)
  set(list_packages "")
  set(list_architectures "")
  set(list_sources "")
  set(columns ${ZORVAN_PLATFORM_COLUMNS} c_library musl_specs musl_source_version musl_dsc)
  list(JOIN columns "|" list_rows)
  set(list_absent "")
  zorvan_platform_names(names)
  foreach(name IN LISTS names)
    zorvan_platform_packages(${name} row_packages)
    list(APPEND list_packages ${row_packages})
    list(APPEND list_architectures ${row_packages_architecture})
    zorvan_platform_row(${name} row)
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
  zorvan_platform_names(all ALL)
  foreach(name IN LISTS all)
    if(ZORVAN_PLATFORM_${name}_absent)
      list(APPEND list_absent "${name}: ${ZORVAN_PLATFORM_${name}_absent}")
    endif()
  endforeach()
  set(list_releases ${ZORVAN_PLATFORM_RELEASES})
  list(REMOVE_DUPLICATES list_packages)
  list(REMOVE_DUPLICATES list_architectures)
  list(REMOVE_DUPLICATES list_sources)
  set(list_source-cache ${ZORVAN_SOURCE_CACHE})
  zorvan_print_list(WORDS packages architectures sources source-cache LINES rows absent releases)
endif()
