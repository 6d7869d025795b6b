# Reads CHANGELOG.md, the one home of each release's date and notes: checks that its newest
# release (below "## [Unreleased]", if any) is PROJECT_VERSION, and sets ZORVAN_RELEASE_DATE and
# ZORVAN_SOURCE_DATE_EPOCH (below). The package changelogs are written from it by changelog.awk,
# in the build and in package_source (packaging.cmake): configuring runs no tool.
set(changelog_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
file(STRINGS ${changelog_file} headings REGEX "^## \\[[^]]*\\] - ")
list(GET headings 0 newest)
if(NOT newest MATCHES "^## \\[([^]]+)\\] - (([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))$")
  message(FATAL_ERROR "CHANGELOG.md: '${newest}' is not a '## [VERSION] - YYYY-MM-DD' heading")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}, project() says "
    "${PROJECT_VERSION}: add a '## [${PROJECT_VERSION}] - YYYY-MM-DD' heading")
endif()
set(ZORVAN_RELEASE_DATE ${CMAKE_MATCH_2})
# The day's start in seconds since 1970, UTC (days from the civil date, Hinnant's way), held
# against CMake's own reading of that time: a day that no calendar has fails.
math(EXPR year "${CMAKE_MATCH_3}")
math(EXPR month "1${CMAKE_MATCH_4} - 100")
math(EXPR day "1${CMAKE_MATCH_5} - 100")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR epoch "(${year} / 400 * 146097 + ${year} % 400 * 365 + ${year} % 400 / 4
  - ${year} % 400 / 100 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468) * 86400")
set(source_date "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP read_back "%Y-%m-%d" UTC)
if(source_date STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${source_date}")
endif()
if(NOT read_back STREQUAL ZORVAN_RELEASE_DATE)
  message(FATAL_ERROR "CHANGELOG.md: '${ZORVAN_RELEASE_DATE}' is no date")
endif()

# The one time that may reach an artifact: SOURCE_DATE_EPOCH when set at configure time (the
# release hands its own down to each platform's build), else the newest release's day, 00:00 UTC,
# as Debian's tools take it from debian/changelog: the same bytes with or without git.
if(NOT ZORVAN_SOURCE_DATE_EPOCH)
  set(ZORVAN_SOURCE_DATE_EPOCH ${epoch})
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ZORVAN_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  endif()
endif()
if(NOT ZORVAN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${ZORVAN_SOURCE_DATE_EPOCH}', not seconds since 1970")
endif()
