cmake_minimum_required(VERSION 3.25) # for its run as a script: see its end
# The release in dist/: the source tarball, each platform of cmake/platforms.txt packed by its own
# cpack into exactly the artifacts the table names, a buildinfo and SHA256SUMS. The release preset
# builds every platform for it alone (ZORVAN_RELEASE); the test command packs what its suites test.

# The dist target over the builds build_<platform> of platforms in <build tree>/<platform> (made
# by zorvan_add_platform_build); ALL given, the build makes it.
function(zorvan_add_dist platforms)
  zorvan_platform_artifacts("${platforms}" ${PROJECT_VERSION} artifacts)
  list(TRANSFORM platforms PREPEND build_ OUTPUT_VARIABLE builds)
  add_custom_target(dist ${ARGN}
    COMMAND ${CMAKE_COMMAND} -D DIST_DIR=${CMAKE_BINARY_DIR}/dist -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -D VERSION=${PROJECT_VERSION} -D ZORVAN_SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}
            -D BUILD_ROOT=${CMAKE_BINARY_DIR} "-D PLATFORMS=${platforms}"
            "-D ARTIFACTS=${artifacts}" -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${builds}
    COMMENT "Packing every platform into ${CMAKE_BINARY_DIR}/dist"
    VERBATIM)
endfunction()

# The release's tree (ZORVAN_RELEASE): this Debian release's platforms, each built for it alone.
function(zorvan_add_release)
  zorvan_unmet(dist missing "")
  if(missing)
    message(FATAL_ERROR "The release cannot be made here: ${missing}")
  endif()
  foreach(platform IN LISTS ZORVAN_PLATFORMS)
    zorvan_add_platform_build(${platform} OFF)
  endforeach()
  zorvan_add_dist("${ZORVAN_PLATFORMS}")
endfunction()
if(ZORVAN_RELEASE)
  include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
  zorvan_add_release()
endif()

# The dist target's packing (its command says how it is run): anything missing or unexpected stops it.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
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
    foreach(name IN LISTS made)
      if(NOT name IN_LIST ARTIFACTS)
        message(FATAL_ERROR "dist: ${dir}/packages/${name} is not an artifact of this release")
      endif()
      file(COPY_FILE ${dir}/packages/${name} ${DIST_DIR}/${name})
    endforeach()
  endforeach()
  # Summed: what a rebuild must give byte for byte. The buildinfo is not: it records this build,
  # and its date, as Debian's does.
  list(SORT ARTIFACTS)
  execute_process(COMMAND sha256sum ${ARTIFACTS} WORKING_DIRECTORY ${DIST_DIR}
    OUTPUT_FILE ${DIST_DIR}/SHA256SUMS COMMAND_ERROR_IS_FATAL ANY) # fails on an artifact none made
  include(${CMAKE_CURRENT_LIST_DIR}/buildinfo.cmake)
  zorvan_write_buildinfo(${DIST_DIR}/zorvan-${VERSION}.buildinfo ${VERSION}
    ${ZORVAN_SOURCE_DATE_EPOCH} "${PLATFORMS}" ${DIST_DIR} "${ARTIFACTS}")
  list(LENGTH ARTIFACTS count)
  message(STATUS "dist: ${count} artifacts, SHA256SUMS and the buildinfo in ${DIST_DIR}")
endif()
