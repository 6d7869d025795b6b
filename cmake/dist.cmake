# Packs a release into DIST_DIR: the source tarball of SOURCE_DIR, then what cpack makes in each
# of PLATFORMS' builds (BUILD_ROOT/<platform>), which must be exactly ARTIFACTS, with
# zorvan-VERSION.buildinfo and SHA256SUMS over them all. Anything missing or unexpected stops it.
# Usage: cmake -D DIST_DIR=... -D SOURCE_DIR=... -D VERSION=... -D ZORVAN_SOURCE_DATE_EPOCH=...
#        -D BUILD_ROOT=... -D PLATFORMS=name;... -D ARTIFACTS=name;... -P dist.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${DIST_DIR})
file(MAKE_DIRECTORY ${DIST_DIR})
set(source_tarball zorvan-${VERSION}.tar.gz)
include(${CMAKE_CURRENT_LIST_DIR}/tarball.cmake)
zorvan_write_source_tarball(${SOURCE_DIR} ${ZORVAN_SOURCE_DATE_EPOCH} ${DIST_DIR}/${source_tarball})
list(APPEND ARTIFACTS ${source_tarball})
foreach(platform IN LISTS PLATFORMS)
  set(dir ${BUILD_ROOT}/${platform})
  file(REMOVE_RECURSE ${dir}/packages)
  execute_process(COMMAND cpack --config ${dir}/CPackConfig.cmake -B ${dir}/packages
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB made RELATIVE ${dir}/packages LIST_DIRECTORIES false ${dir}/packages/*)
  # cpack's External generator leaves its description of what it staged beside the archive.
  list(FILTER made EXCLUDE REGEX "\\.json$")
  foreach(name IN LISTS made)
    if(NOT name IN_LIST ARTIFACTS)
      message(FATAL_ERROR "dist: ${dir}/packages/${name} is not an artifact of this release")
    endif()
    file(COPY_FILE ${dir}/packages/${name} ${DIST_DIR}/${name})
  endforeach()
endforeach()

# What made them, summed with them.
include(${CMAKE_CURRENT_LIST_DIR}/buildinfo.cmake)
set(buildinfo zorvan-${VERSION}.buildinfo)
list(SORT ARTIFACTS)
zorvan_write_buildinfo(${DIST_DIR}/${buildinfo} ${VERSION} ${ZORVAN_SOURCE_DATE_EPOCH} ${BUILD_ROOT}
  "${PLATFORMS}" ${DIST_DIR} "${ARTIFACTS}")
list(APPEND ARTIFACTS ${buildinfo})
list(SORT ARTIFACTS)
execute_process(COMMAND sha256sum ${ARTIFACTS} WORKING_DIRECTORY ${DIST_DIR}
  OUTPUT_FILE ${DIST_DIR}/SHA256SUMS COMMAND_ERROR_IS_FATAL ANY) # fails on an artifact none made
list(LENGTH ARTIFACTS count)
message(STATUS "dist: ${count} artifacts and SHA256SUMS in ${DIST_DIR}")
