# The source release: every file of the source tree but git's own and the build trees that
# .gitignore names, under zorvan-VERSION/, packed as every tar.gz of the release is. Works on a
# git checkout and on a tree without .git alike; whatever else lies in the tree goes in too, so
# a release is made from a clean one.
# Usage: cmake -D SOURCE_DIR=... -D VERSION=... -D EPOCH=... -D OUTPUT=.../zorvan-VERSION.tar.gz
#        -P source-tarball.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/tarball.cmake)
# .gitignore's top-level directories ("/build*/"), as regular expressions.
set(left_out "^\\.git/")
file(STRINGS ${SOURCE_DIR}/.gitignore ignored REGEX "^/[^/]+/$")
foreach(pattern IN LISTS ignored)
  string(REGEX REPLACE "^/(.*)/$" "\\1" pattern "${pattern}")
  string(REPLACE "." "\\." pattern "${pattern}")
  string(REPLACE "*" "[^/]*" pattern "${pattern}")
  list(APPEND left_out "^${pattern}/")
endforeach()
file(GLOB_RECURSE members RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false ${SOURCE_DIR}/*)
foreach(regex IN LISTS left_out)
  list(FILTER members EXCLUDE REGEX "${regex}")
endforeach()
get_filename_component(name ${OUTPUT} NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" top ${name})
zorvan_write_tar_gz(${SOURCE_DIR} "${members}" ${top} ${EPOCH} ${OUTPUT})
list(LENGTH members count)
message(STATUS "source: ${count} files in ${OUTPUT}")
