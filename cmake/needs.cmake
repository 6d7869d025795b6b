if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25) # run as a script: see its end
endif()
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
# What each test needs beyond the prerequisites, in one table: the tests register from it (a
# test whose needs this machine lacks is registered as skipped, and configure lists it with what
# to install), the release asks it, and .ci/run, the README and doc/tests.md install from it.

# What building and testing zorvan needs at all, on Debian: the README's first install line.
set(ZORVAN_PREREQUISITES cmake make g++ libgtest-dev googletest)

# Test|what it needs: a program on PATH, as program@package where its Debian package has another
# name; a module of Debian's python3, which the tests run, as python3:module@package; a file, as
# /path@package; root; namespaces (unshare -mn works, as root); compilers (every row's compiler
# and musl: what the release builds with); platform (the test's row's compiler, musl and runner).
set(ZORVAN_NEEDS
  "end_to_end|strace"
  "meminfo_faults|cc@gcc root namespaces"
  "package_deb|dpkg-deb@dpkg lintian python3:debian.copyright@python3-debian root"
  "package_rpm|rpmbuild@rpm rpmlint root"
  "changelog_notes|dpkg-deb@dpkg dpkg-parsechangelog@dpkg-dev rpmbuild@rpm lintian rpmlint"
  "package_debug|dpkg-deb@dpkg lintian python3:debian.copyright@python3-debian rpmbuild@rpm rpmlint root"
  "skip_reasons|dpkg-query@dpkg apt-cache@apt"
  "install_lists|apt-get@apt"
  "manual_page|man@man-db"
  "clang_tidy|clang-tidy"
  "cppcheck|cppcheck"
  "clang_tidy_windows|clang-tidy x86_64-w64-mingw32-g++@g++-mingw-w64-x86-64"
  "dist|dpkg-deb@dpkg rpmbuild@rpm zip compilers"
  "release|dpkg-deb@dpkg rpmbuild@rpm zip unzip man@man-db python3:pefile@python3-pefile python3:debian.deb822@python3-debian /usr/share/i18n/locales/de_DE@locales compilers root namespaces"
  "distribution_source|root namespaces"
  "distribution_hardened|dpkg-buildflags@dpkg-dev"
  "distribution_rpm|rpmbuild@rpm"
  "distribution_makepkg|makepkg bsdtar@libarchive-tools"
  "distribution_debian|dpkg-buildflags@dpkg-dev dh@debhelper /usr/share/build-essential/essential-packages-list@build-essential lintian root namespaces"
  "platform_facts|dpkg-architecture@dpkg-dev rpmbuild@rpm"
  "cross_suite|platform"
  "hosts|qemu-sparc64@qemu-user powerpc64-linux-gnu-g++@g++-powerpc64-linux-gnu sparc64-linux-gnu-g++@g++-sparc64-linux-gnu dpkg-deb@dpkg rpmbuild@rpm compilers"
  "windows_run|python3:pefile@python3-pefile script@bsdutils platform"
  "windows_vm|python3:pefile@python3-pefile platform"
  "windows_archive|unzip")

# Whether this machine has root (not_root: why not) and can make namespaces (no_namespaces: why
# not), asked once a configure.
function(zorvan_privileges)
  get_property(asked GLOBAL PROPERTY ZORVAN_NOT_ROOT SET)
  if(asked)
    return()
  endif()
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
endfunction()

# Whether what a need names (program, python3:module or /path) is here, asked once a configure.
function(zorvan_have thing variable)
  get_property(known GLOBAL PROPERTY "ZORVAN_HAVE_${thing}" SET)
  if(NOT known)
    set(present OFF)
    if(thing MATCHES "^python3:(.*)$")
      execute_process(COMMAND /usr/bin/python3 -c "import ${CMAKE_MATCH_1}" RESULT_VARIABLE status
        OUTPUT_QUIET ERROR_QUIET)
      if(status EQUAL 0)
        set(present ON)
      endif()
    elseif(thing MATCHES "^/")
      if(EXISTS ${thing})
        set(present ON)
      endif()
    else()
      find_program(ZORVAN_TOOL_${thing} ${thing})
      if(ZORVAN_TOOL_${thing})
        set(present ON)
      endif()
    endif()
    set_property(GLOBAL PROPERTY "ZORVAN_HAVE_${thing}" ${present})
  endif()
  get_property(present GLOBAL PROPERTY "ZORVAN_HAVE_${thing}")
  set(${variable} ${present} PARENT_SCOPE)
endfunction()

# What this machine lacks for need (a row of ZORVAN_NEEDS; platform is the row's platform, where
# the need has one), as one sentence naming what to install; empty when nothing is missing.
function(zorvan_missing need platform variable)
  set(words "")
  foreach(row IN LISTS ZORVAN_NEEDS)
    if(row MATCHES "^${need}\\|(.*)$")
      string(REPLACE " " ";" words "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT words)
    message(FATAL_ERROR "cmake/needs.cmake: no row for ${need}")
  endif()
  set(reasons "")
  set(packages "")
  foreach(word IN LISTS words)
    if(word STREQUAL "platform")
      zorvan_platform_missing(${platform} why)
      list(APPEND reasons "${why}")
    elseif(word STREQUAL "compilers")
      zorvan_platform_names(names)
      foreach(name IN LISTS names)
        zorvan_platform_missing(${name} why COMPILER_ONLY)
        if(why)
          list(APPEND reasons "${name} cannot be built: ${why}")
          break()
        endif()
      endforeach()
    elseif(word MATCHES "^(root|namespaces)$")
      zorvan_privileges()
      get_property(not_root GLOBAL PROPERTY ZORVAN_NOT_ROOT)
      get_property(no_namespaces GLOBAL PROPERTY ZORVAN_NO_NAMESPACES)
      list(APPEND reasons "${not_root}")
      if(word STREQUAL "namespaces")
        list(APPEND reasons "${no_namespaces}")
      endif()
    else()
      string(REGEX REPLACE "@.*" "" thing "${word}")
      string(REGEX REPLACE "^.*@" "" package "${word}")
      zorvan_have(${thing} present)
      if(NOT present)
        list(APPEND packages ${package})
      endif()
    endif()
  endforeach()
  if(packages)
    list(REMOVE_DUPLICATES packages)
    list(JOIN packages " " names)
    list(PREPEND reasons "${names} missing (apt-get install --no-install-recommends ${names})")
  endif()
  list(REMOVE_DUPLICATES reasons)
  list(FILTER reasons EXCLUDE REGEX "^$")
  list(JOIN reasons ", " sentence)
  set(${variable} "${sentence}" PARENT_SCOPE)
endfunction()

# cmake -D ZORVAN_LIST=<list> -P cmake/needs.cmake prints (by platforms.cmake's printer):
# packages, every package a test needs beyond the prerequisites and the platforms' own
# (platforms.cmake prints those); prerequisites, the prerequisites; needs, the table, a row a line.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(list_packages "")
  foreach(row IN LISTS ZORVAN_NEEDS)
    string(REGEX REPLACE "^[^|]*\\|" "" words "${row}")
    string(REPLACE " " ";" words "${words}")
    foreach(word IN LISTS words)
      if(NOT word MATCHES "^(root|namespaces|compilers|platform)$")
        string(REGEX REPLACE "^.*@" "" package "${word}")
        list(APPEND list_packages ${package})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES list_packages)
  set(list_prerequisites ${ZORVAN_PREREQUISITES})
  set(list_needs ${ZORVAN_NEEDS})
  zorvan_print_list(WORDS packages prerequisites LINES needs)
endif()
