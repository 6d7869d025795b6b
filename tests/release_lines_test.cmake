# Each Debian release's rows of cmake/platforms.txt are handed on, whichever release this machine
# runs: for each release its debian column names, the table as platforms.cmake lists it for that
# release (ZORVAN_DEBIAN_RELEASE) has exactly the rows whose debian cell names it, leaves out the
# others with a reason, and builds musl from source exactly where the row's musl_source names the
# release, at the version it names; and the release made there (release.cmake, its needs, builds
# and packing stood in for) builds exactly those rows. The cells are the reader's, as the table
# has them; what it makes of them per release, its lists.
# Usage: cmake -P release_lines_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
set(cmake_dir ${CMAKE_CURRENT_LIST_DIR}/../cmake)
set(ZORVAN_DEBIAN_RELEASE "")
include(${cmake_dir}/platforms.cmake)
set(releases "")
foreach(name IN LISTS ZORVAN_PLATFORM_rows)
  string(REPLACE " " ";" debian "${ZORVAN_PLATFORM_${name}_debian}")
  list(APPEND releases ${debian})
endforeach()
list(REMOVE_DUPLICATES releases)
if(NOT releases)
  message(FATAL_ERROR "no release read from cmake/platforms.txt's debian column")
endif()
set(failures "")
foreach(release IN LISTS releases)
  foreach(list IN ITEMS rows absent)
    execute_process(COMMAND ${CMAKE_COMMAND} -D ZORVAN_DEBIAN_RELEASE=${release} -D ZORVAN_LIST=${list}
      -P ${cmake_dir}/platforms.cmake OUTPUT_VARIABLE ${list} OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "platforms.cmake cannot list ${list} as Debian ${release} has it")
    endif()
  endforeach()
  # The release made on that release: release.cmake's own choice of platforms, its needs, builds
  # and packing stood in for, builds exactly its rows.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/release-${release}.cmake
    "cmake_minimum_required(VERSION 3.25)\ninclude(\"${cmake_dir}/needs.cmake\")\n"
    "include(\"${cmake_dir}/release.cmake\")\n"
    "function(zorvan_unmet need variable)\nset(\${variable} \"\" PARENT_SCOPE)\nendfunction()\n"
    "function(zorvan_add_platform_build platform)\nmessage(\"\${platform}\")\nendfunction()\n"
    "function(zorvan_add_dist)\nendfunction()\nzorvan_add_release()\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -D ZORVAN_DEBIAN_RELEASE=${release}
    -P ${CMAKE_CURRENT_BINARY_DIR}/release-${release}.cmake ERROR_VARIABLE built RESULT_VARIABLE status)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/release-${release}.cmake)
  string(REGEX MATCHALL "[^\n]+" built "${built}")
  # The rows as printed, read by the table's own reader.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/release-${release}-rows.txt "${rows}\n")
  zorvan_read_table(${CMAKE_CURRENT_BINARY_DIR}/release-${release}-rows.txt given)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/release-${release}-rows.txt)
  if(NOT status EQUAL 0 OR NOT "${built}" STREQUAL "${given_rows}")
    list(JOIN built " " built)
    list(JOIN given_rows " " shown)
    list(APPEND failures "the release made on Debian ${release} builds '${built}', not its rows '${shown}'")
  endif()
  string(REPLACE "\n" ";" absent "${absent}")
  foreach(name IN LISTS ZORVAN_PLATFORM_rows)
    set(debian "${ZORVAN_PLATFORM_${name}_debian}")
    set(source "${ZORVAN_PLATFORM_${name}_musl_source}")
    string(REPLACE " " ";" debian "${debian}")
    set(left_out "")
    foreach(reason IN LISTS absent)
      if(reason MATCHES "^${name}: .")
        set(left_out ${reason})
      endif()
    endforeach()
    set(given FALSE)
    if(name IN_LIST given_rows)
      set(given TRUE)
    endif()
    if(release IN_LIST debian)
      if(NOT given OR left_out)
        list(APPEND failures "Debian ${release} has no ${name}, which its row says it builds")
        continue()
      endif()
      set(expected "")
      if(source MATCHES "^([0-9 ]+):")
        string(REPLACE " " ";" source_releases "${CMAKE_MATCH_1}")
        if(release IN_LIST source_releases AND source MATCHES "^[^:]+:([^:]+):")
          set(expected ${CMAKE_MATCH_1})
        endif()
      endif()
      set(version "${given_${name}_musl_source_version}")
      if(NOT version STREQUAL expected)
        list(APPEND failures "Debian ${release}: ${name} builds musl ${version} from source, its row says '${expected}'")
      endif()
    elseif(given OR NOT left_out)
      list(APPEND failures "Debian ${release} has ${name} or gives no reason, which its row does not build there")
    endif()
  endforeach()
endforeach()
# The release read from a machine's /etc/debian_version: its major version, or for testing and
# unstable the newest the table names.
set(newest ${releases})
list(SORT newest COMPARE NATURAL ORDER DESCENDING)
list(GET newest 0 newest)
set(version_file ${CMAKE_CURRENT_BINARY_DIR}/release-lines-debian_version)
foreach(case "12.8|12" "13.1|13" "trixie/sid|${newest}" "forky/sid|${newest}")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 version)
  list(GET case 1 expected)
  file(WRITE ${version_file} "${version}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -D ZORVAN_DEBIAN_VERSION=${version_file} -D ZORVAN_LIST=release
    -P ${cmake_dir}/platforms.cmake OUTPUT_VARIABLE release ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT release STREQUAL expected)
    list(APPEND failures "a machine whose debian_version says ${version} is taken for Debian '${release}', not ${expected}: ${error}")
  endif()
endforeach()
file(REMOVE ${version_file})
list(LENGTH ZORVAN_PLATFORM_rows count)
list(JOIN releases " and " releases)
zorvan_check_end("${failures}" "release rows: ${count} rows on Debian ${releases}, each handed on as that release has it")
