# Reads CHANGELOG.md, the one home of each release's date and notes: checks that its newest
# release (below "## [Unreleased]", if any) is PROJECT_VERSION, and sets ZORVAN_RELEASE_DATE,
# ZORVAN_SOURCE_DATE_EPOCH (below) and ZORVAN_CHANGELOGS, where changelog.awk wrote the packages'.
set(changelog_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
set(ZORVAN_CHANGELOGS ${CMAKE_BINARY_DIR}/changelogs)
file(MAKE_DIRECTORY ${ZORVAN_CHANGELOGS})
execute_process(COMMAND awk -v out=${ZORVAN_CHANGELOGS} -v "contact=${ZORVAN_CONTACT}"
    -f ${CMAKE_CURRENT_LIST_DIR}/changelog.awk ${changelog_file}
  OUTPUT_VARIABLE newest ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${error}")
endif()
string(REGEX MATCH "^([^ ]+) ([^ ]+) ([0-9]+)" newest "${newest}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}, project() says "
    "${PROJECT_VERSION}: add a '## [${PROJECT_VERSION}] - YYYY-MM-DD' heading")
endif()
set(ZORVAN_RELEASE_DATE ${CMAKE_MATCH_2})

# The one time that may reach an artifact: SOURCE_DATE_EPOCH when set at configure time (the
# release hands its own down to each platform's build), else the newest release's day, 00:00 UTC,
# as Debian's tools take it from debian/changelog: the same bytes with or without git.
if(NOT ZORVAN_SOURCE_DATE_EPOCH)
  set(ZORVAN_SOURCE_DATE_EPOCH ${CMAKE_MATCH_3})
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ZORVAN_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  endif()
endif()
if(NOT ZORVAN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${ZORVAN_SOURCE_DATE_EPOCH}', not seconds since 1970")
endif()
