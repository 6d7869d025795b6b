if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25) # run as a script: see its end
endif()
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
# What each test needs beyond the prerequisites, in one place: the tests register from it (a
# test whose needs this machine lacks is registered as skipped, and configure lists it with the
# package to install), the release asks it, and .ci/run and the README install from it.

# What building and testing zorvan needs at all, on Debian: the README's first install line.
set(ZORVAN_PREREQUISITES cmake make g++ libgtest-dev googletest file)

# Debian package|how this machine is seen to have it: a program on PATH, py:<module> for a
# Python module (of Debian's python3, which the tests run), or file:<path>.
set(ZORVAN_TOOLS
  "strace|strace"
  "gcc|cc"
  "dpkg|dpkg-deb"
  "dpkg-dev|dpkg-buildflags"
  "lintian|lintian"
  "python3-debian|py:debian.copyright"
  "python3-pefile|py:pefile"
  "rpm|rpmbuild"
  "rpmlint|rpmlint"
  "man-db|man"
  "zip|zip"
  "unzip|unzip"
  "clang-tidy|clang-tidy"
  "cppcheck|cppcheck"
  "g++-mingw-w64-x86-64|x86_64-w64-mingw32-g++"
  "makepkg|makepkg"
  "libarchive-tools|bsdtar"
  "bsdutils|script"
  "debhelper|dh"
  "build-essential|file:/usr/share/build-essential/essential-packages-list"
  "locales|file:/usr/share/i18n/locales/de_DE"
  "qemu-user-static|qemu-sparc64-static"
  "g++-powerpc64-linux-gnu|powerpc64-linux-gnu-g++"
  "g++-sparc64-linux-gnu|sparc64-linux-gnu-g++")

# Need|what it is: packages of the list above; root; namespaces (unshare -mn works, as root);
# compilers (every row's compiler and musl, what the release builds with); platform (the row's
# compiler, musl and what runs its programs); or another need of this table, whose needs it takes.
set(ZORVAN_NEEDS
  "end_to_end|strace"
  "meminfo_faults|gcc root namespaces"
  "package_deb|dpkg lintian python3-debian root"
  "package_rpm|rpm rpmlint root"
  "changelog_notes|dpkg dpkg-dev rpm"
  "package_debug|package_deb package_rpm"
  "manual_page|man-db"
  "clang_tidy|clang-tidy"
  "cppcheck|cppcheck"
  "clang_tidy_windows|clang-tidy g++-mingw-w64-x86-64"
  "dist|dpkg rpm zip compilers"
  "release|dist unzip man-db python3-pefile locales root namespaces"
  "distribution_source|root namespaces"
  "distribution_hardened|dpkg-dev"
  "distribution_rpm|rpm"
  "distribution_makepkg|makepkg libarchive-tools"
  "distribution_debian|dpkg-dev debhelper build-essential lintian root namespaces"
  "platform_facts|dpkg-dev rpm"
  "hosts|compilers qemu-user-static g++-powerpc64-linux-gnu g++-sparc64-linux-gnu dpkg rpm"
  "windows_run|platform python3-pefile bsdutils"
  "windows_inspect|platform python3-pefile"
  "windows_archive|unzip")

# The words of a row of table whose first field is key, or "" when there is none.
function(zorvan_table_row table key variable)
  set(${variable} "" PARENT_SCOPE)
  foreach(row IN LISTS ${table})
    if(row MATCHES "^([^|]*)\\|(.*)$" AND CMAKE_MATCH_1 STREQUAL key)
      string(REPLACE " " ";" words "${CMAKE_MATCH_2}")
      set(${variable} ${words} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Whether package's tool is here, asked once a configure.
function(zorvan_tool_present package variable)
  get_property(known GLOBAL PROPERTY ZORVAN_TOOL_${package} SET)
  if(NOT known)
    zorvan_table_row(ZORVAN_TOOLS ${package} probe)
    if(NOT probe)
      message(FATAL_ERROR "cmake/needs.cmake: no tool row for package ${package}")
    endif()
    if(probe MATCHES "^py:(.*)$")
      execute_process(COMMAND /usr/bin/python3 -c "import ${CMAKE_MATCH_1}" RESULT_VARIABLE status
        OUTPUT_QUIET ERROR_QUIET)
      set(present OFF)
      if(status EQUAL 0)
        set(present ON)
      endif()
    elseif(probe MATCHES "^file:(.*)$")
      set(present OFF)
      if(EXISTS ${CMAKE_MATCH_1})
        set(present ON)
      endif()
    else()
      find_program(ZORVAN_TOOL_${probe} ${probe})
      set(present OFF)
      if(ZORVAN_TOOL_${probe})
        set(present ON)
      endif()
    endif()
    set_property(GLOBAL PROPERTY ZORVAN_TOOL_${package} ${present})
  endif()
  get_property(present GLOBAL PROPERTY ZORVAN_TOOL_${package})
  set(${variable} ${present} PARENT_SCOPE)
endfunction()

# The needs of need, expanded through the table, and the packages among them.
function(zorvan_expand_needs need needs_variable packages_variable)
  set(needs "")
  set(packages "")
  set(pending ${need})
  set(expanded "")
  while(pending)
    list(POP_FRONT pending item)
    zorvan_table_row(ZORVAN_NEEDS ${item} words)
    if(words AND NOT item IN_LIST expanded) # a need may share its name with a package (cppcheck)
      list(APPEND expanded ${item})
      list(APPEND pending ${words})
    elseif(item MATCHES "^(root|namespaces|compilers|platform)$")
      list(APPEND needs ${item})
    else()
      zorvan_table_row(ZORVAN_TOOLS ${item} probe)
      if(NOT probe)
        message(FATAL_ERROR "cmake/needs.cmake: '${item}' is neither a need nor a package")
      endif()
      list(APPEND packages ${item})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES needs)
  list(REMOVE_DUPLICATES packages)
  set(${needs_variable} ${needs} PARENT_SCOPE)
  set(${packages_variable} ${packages} PARENT_SCOPE)
endfunction()

# What this machine lacks for need (a row of ZORVAN_NEEDS; platform is the row's platform, where
# the need has one), as one sentence naming what to install; empty when nothing is missing.
function(zorvan_missing need platform variable)
  zorvan_expand_needs(${need} needs packages)
  set(reasons "")
  set(missing_packages "")
  foreach(package IN LISTS packages)
    zorvan_tool_present(${package} present)
    if(NOT present)
      list(APPEND missing_packages ${package})
    endif()
  endforeach()
  if(missing_packages)
    list(JOIN missing_packages " " names)
    list(APPEND reasons "${names} missing (apt-get install --no-install-recommends ${names})")
  endif()
  if("platform" IN_LIST needs)
    zorvan_platform_missing(${platform} why)
    list(APPEND reasons "${why}")
  endif()
  if("compilers" IN_LIST needs)
    zorvan_platform_names(names)
    foreach(name IN LISTS names)
      zorvan_platform_missing(${name} why COMPILER_ONLY)
      if(why)
        list(APPEND reasons "${name} cannot be built: ${why}")
        break()
      endif()
    endforeach()
  endif()
  if("root" IN_LIST needs OR "namespaces" IN_LIST needs)
    # Asked once a configure, as the tools are.
    get_property(asked GLOBAL PROPERTY ZORVAN_NOT_ROOT SET)
    if(NOT asked)
      execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
      set(not_root "")
      set(no_namespaces "")
      if(NOT user STREQUAL "0")
        set(not_root "needs root")
      else()
        # A chroot, or a container without the right to make namespaces.
        execute_process(COMMAND unshare -mn true RESULT_VARIABLE status OUTPUT_QUIET
          ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
        if(NOT status EQUAL 0)
          set(no_namespaces "unshare -mn fails here: ${why}")
        endif()
      endif()
      set_property(GLOBAL PROPERTY ZORVAN_NOT_ROOT "${not_root}")
      set_property(GLOBAL PROPERTY ZORVAN_NO_NAMESPACES "${no_namespaces}")
    endif()
    get_property(not_root GLOBAL PROPERTY ZORVAN_NOT_ROOT)
    get_property(no_namespaces GLOBAL PROPERTY ZORVAN_NO_NAMESPACES)
    list(APPEND reasons "${not_root}")
    if("namespaces" IN_LIST needs)
      list(APPEND reasons "${no_namespaces}")
    endif()
  endif()
  list(FILTER reasons EXCLUDE REGEX "^$")
  list(JOIN reasons ", " sentence)
  set(${variable} "${sentence}" PARENT_SCOPE)
endfunction()

# cmake -D ZORVAN_LIST=packages -P cmake/needs.cmake prints every package a test needs beyond
# the prerequisites and the platforms' own (cmake/platforms.cmake prints those);
# ZORVAN_LIST=prerequisites, the prerequisites; ZORVAN_LIST=needs, the table, a row a line.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(ZORVAN_LIST STREQUAL "packages")
    set(text "")
    foreach(row IN LISTS ZORVAN_TOOLS)
      string(REGEX REPLACE "\\|.*" "" package "${row}")
      string(APPEND text " ${package}")
    endforeach()
    string(STRIP "${text}" text)
  elseif(ZORVAN_LIST STREQUAL "prerequisites")
    list(JOIN ZORVAN_PREREQUISITES " " text)
  elseif(ZORVAN_LIST STREQUAL "needs")
    list(JOIN ZORVAN_NEEDS "\n" text)
  else()
    message(FATAL_ERROR "ZORVAN_LIST is packages, prerequisites or needs")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
