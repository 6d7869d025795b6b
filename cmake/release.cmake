# The release: the source tarball, and every platform of cmake/platforms.txt built from these
# sources and packed by its own cpack into dist/: exactly the artifacts the table names for this
# version, with SHA256SUMS. `cmake --workflow --preset release` makes it (ZORVAN_RELEASE), with
# every platform built for it alone; the test command's build packs the platforms it builds for
# their suites, the binaries they test.

# The dist target over the builds build_<platform> of platforms in <build tree>/<platform> (made
# by zorvan_add_platform_build); ALL given, the build makes it.
function(zorvan_add_dist platforms)
  set(artifacts "")
  foreach(platform IN LISTS platforms)
    zorvan_platform_artifacts(${platform} ${PROJECT_VERSION} platform_artifacts)
    list(APPEND artifacts ${platform_artifacts})
  endforeach()
  list(TRANSFORM platforms PREPEND build_ OUTPUT_VARIABLE builds)
  add_custom_target(dist ${ARGN}
    COMMAND ${CMAKE_COMMAND} -D DIST_DIR=${CMAKE_BINARY_DIR}/dist -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -D VERSION=${PROJECT_VERSION} -D ZORVAN_SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}
            -D BUILD_ROOT=${CMAKE_BINARY_DIR} "-D PLATFORMS=${platforms}"
            "-D ARTIFACTS=${artifacts}" -P ${PROJECT_SOURCE_DIR}/cmake/dist.cmake
    DEPENDS ${builds}
    COMMENT "Packing every platform into ${CMAKE_BINARY_DIR}/dist"
    VERBATIM)
endfunction()

if(ZORVAN_RELEASE)
  include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
  zorvan_unmet(dist missing "")
  if(missing)
    message(FATAL_ERROR "The release cannot be made here: ${missing}")
  endif()
  foreach(platform IN LISTS ZORVAN_PLATFORMS)
    zorvan_add_platform_build(${platform} OFF)
  endforeach()
  zorvan_add_dist("${ZORVAN_PLATFORMS}")
endif()
