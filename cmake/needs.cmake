cmake_minimum_required(VERSION 3.25) # for its run as a script: see its end
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
# What building and testing needs at all (the README's first install line), and each test beyond
# it (tests/needs.txt): a test whose needs this machine lacks is registered as skipped, saying
# what to install.
set(ZORVAN_PREREQUISITES cmake make g++ libgtest-dev googletest)
zorvan_read_table(${CMAKE_CURRENT_LIST_DIR}/../tests/needs.txt ZORVAN_NEED)

# What building each of platforms needs, and running its programs (but for COMPILER_ONLY): its
# compiler; musl-dev, or dpkg-source and musl's source (/path@script: what a script of cmake/
# puts there); its runner, with a VM's makings and the VM itself, or wine's server.
function(zorvan_platform_needs platforms variable)
  set(needs "")
  foreach(platform IN LISTS platforms)
    zorvan_platform_row(${platform} row)
    list(APPEND needs ${row_triplet}-g++@${row_package})
    if(row_musl_dsc)
      list(APPEND needs dpkg-source@dpkg-dev ${row_musl_dsc}@fetch-sources.sh)
    elseif(row_musl_specs)
      list(APPEND needs ${row_musl_specs}@musl-dev:${row_deb_arch})
    endif()
    if(ARGN STREQUAL "COMPILER_ONLY" OR NOT row_runner)
    elseif(row_runner MATCHES "^qemu-system-")
      list(APPEND needs ${row_runner}@qemu-system-x86 mmdebstrap mkfs.ext4@e2fsprogs vm)
    elseif(row_runner MATCHES "^qemu-")
      list(APPEND needs ${row_runner}@qemu-user)
    else()
      list(APPEND needs ${row_runner} wine)
    endif()
  endforeach()
  set(${variable} ${needs} PARENT_SCOPE)
endfunction()

# The words of needs, "compilers" and "platform" made into rows' words (platforms').
function(zorvan_need_words needs platforms variable)
  set(words "")
  foreach(need IN LISTS needs)
    if(NOT need IN_LIST ZORVAN_NEED_rows)
      message(FATAL_ERROR "tests/needs.txt: no row for ${need}")
    endif()
    string(REPLACE " " ";" need_words "${ZORVAN_NEED_${need}_words}")
    foreach(word IN LISTS need_words)
      if(word STREQUAL "compilers")
        zorvan_platform_needs("${ZORVAN_PLATFORMS}" word COMPILER_ONLY)
      elseif(word STREQUAL "platform")
        zorvan_platform_needs("${platforms}" word)
      endif()
      list(APPEND words ${word})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES words)
  set(${variable} ${words} PARENT_SCOPE)
endfunction()

# The Debian packages that bring what words name (after @, or the word itself; :<this machine's
# architecture> left out), and the foreign architectures of package:architecture; each once.
function(zorvan_need_packages words packages architectures)
  list(TRANSFORM words REPLACE "^.*@|:${ZORVAN_DEB_ARCH}$" "")
  list(FILTER words EXCLUDE REGEX "^(root|namespaces|mount-namespace|vm|architectures)$|\\.sh$")
  list(REMOVE_DUPLICATES words)
  set(${packages} ${words} PARENT_SCOPE)
  list(FILTER words INCLUDE REGEX ":")
  list(TRANSFORM words REPLACE "^.*:" "")
  list(REMOVE_DUPLICATES words)
  set(${architectures} ${words} PARENT_SCOPE)
endfunction()

# How to add architectures to dpkg, then update the lists.
function(zorvan_add_architectures architectures variable)
  list(TRANSFORM architectures PREPEND "dpkg --add-architecture ")
  list(JOIN architectures " && " add)
  set(${variable} "${add} && apt-get update" PARENT_SCOPE)
endfunction()

# Why this machine lacks thing (a word's part before @): "package" where its package or script
# brings it, "" where nothing lacks; asked once a configure.
function(zorvan_why_unmet thing variable)
  get_property(known GLOBAL PROPERTY "ZORVAN_UNMET_${thing}" SET)
  get_property(why GLOBAL PROPERTY "ZORVAN_UNMET_${thing}")
  if(NOT known)
    set(status 1)
    set(why package)
    set(found "${thing}") # a file's path, or where the program is
    if(thing MATCHES "^(root|namespaces)$" AND NOT user STREQUAL "0")
      set(why "needs root")
    elseif(thing STREQUAL "root")
      set(status 0)
    elseif(thing STREQUAL "namespaces") # not in a chroot, nor a container without the right
      execute_process(COMMAND unshare -mn true RESULT_VARIABLE status OUTPUT_QUIET
        ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE)
      set(why "unshare -mn fails here: ${error}")
    elseif(thing STREQUAL "mount-namespace") # anyone else's inside a user namespace
      execute_process(COMMAND sh -c "unshare $([ $(id -u) = 0 ] || echo -r) -m true"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE)
      set(why "unshare fails here, for a mount namespace: ${error}")
    elseif(thing STREQUAL "architectures") # every foreign one that any need brings
      zorvan_need_words("${ZORVAN_NEED_rows}" "${ZORVAN_PLATFORMS}" words)
      zorvan_need_packages("${words}" unused wanted)
      execute_process(COMMAND dpkg --print-foreign-architectures OUTPUT_VARIABLE added)
      string(REGEX REPLACE "[ \n]+" ";" added "${added}")
      list(REMOVE_ITEM wanted ${added})
      list(LENGTH wanted status)
      zorvan_add_architectures("${wanted}" add)
      list(JOIN wanted " " wanted)
      set(why "the architectures ${wanted} are not added to dpkg (${add})")
    elseif(thing STREQUAL "vm")
      execute_process(COMMAND ${CMAKE_COMMAND} -E env ZORVAN_VM_CACHE=${ZORVAN_CACHE_vm}
        sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make-vm-image.sh --check
        RESULT_VARIABLE status OUTPUT_VARIABLE why ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
      set(why "${why} (as root: sh cmake/make-vm-image.sh)")
    elseif(thing MATCHES "^python3:(.*)$")
      # Found, not imported: PIL takes a tenth of a second to import.
      execute_process(COMMAND /usr/bin/python3 -c
        "import importlib.util as u, sys; sys.exit(u.find_spec('${CMAKE_MATCH_1}') is None)"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    elseif(NOT thing MATCHES "^/")
      zorvan_find_program(${thing} found)
    endif()
    if(status STREQUAL "0" OR (found MATCHES "^/" AND EXISTS "${found}"))
      set(why "")
    endif()
    set_property(GLOBAL PROPERTY "ZORVAN_UNMET_${thing}" "${why}")
  endif()
  set(${variable} "${why}" PARENT_SCOPE)
endfunction()

# What this machine lacks of words (or of a need's, given its name and platform), as one sentence
# naming what to install; "" when nothing is missing.
function(zorvan_unmet words variable)
  if(ARGC GREATER 2)
    zorvan_need_words(${words} "${ARGV2}" words)
  endif()
  set(reasons "")
  set(lacking "")
  foreach(word IN LISTS words)
    string(REGEX REPLACE "@.*" "" thing "${word}")
    zorvan_why_unmet(${thing} why)
    if(why STREQUAL "package" AND word MATCHES "@([^@]+\\.sh)$")
      list(APPEND reasons "${thing} is missing (sh cmake/${CMAKE_MATCH_1})")
    elseif(why STREQUAL "package")
      list(APPEND lacking ${word})
    elseif(NOT why STREQUAL "")
      list(APPEND reasons "${why}")
    endif()
  endforeach()
  zorvan_need_packages("${lacking}" missing foreign)
  # The parts apart, for configure's summary: the packages, their foreign architectures, and the
  # other reasons.
  set(ZORVAN_UNMET_PACKAGES ${missing} PARENT_SCOPE)
  set(ZORVAN_UNMET_FOREIGN ${foreign} PARENT_SCOPE)
  set(other ${reasons})
  list(REMOVE_DUPLICATES other)
  set(ZORVAN_UNMET_REASONS ${other} PARENT_SCOPE)
  if(missing)
    set(add "")
    if(foreign)
      zorvan_add_architectures("${foreign}" add)
      set(add "${add} && ")
    endif()
    list(JOIN missing " " names)
    list(PREPEND reasons "${names} missing (${add}apt-get install --no-install-recommends ${names})")
  endif()
  list(REMOVE_DUPLICATES reasons)
  list(JOIN reasons ", " sentence)
  set(${variable} "${sentence}" PARENT_SCOPE)
endfunction()

# cmake -D ZORVAN_LIST=<list> -P cmake/needs.cmake prints, for this machine's Debian release:
# prerequisites; packages, all the others; architectures, theirs to add to dpkg; missing, each
# platform this machine cannot build and run, with why.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zorvan_need_words("${ZORVAN_NEED_rows}" "${ZORVAN_PLATFORMS}" words)
  zorvan_need_packages("${words}" list_packages list_architectures)
  set(list_prerequisites ${ZORVAN_PREREQUISITES})
  set(list_missing "")
  foreach(name IN LISTS ZORVAN_PLATFORMS)
    zorvan_platform_needs(${name} needs)
    zorvan_unmet("${needs}" why)
    if(why)
      list(APPEND list_missing "${name}: ${why}")
    endif()
  endforeach()
  zorvan_print_list("packages;architectures;prerequisites;missing")
endif()
