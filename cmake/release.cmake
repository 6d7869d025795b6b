# The release: the source tarball, and every platform of cmake/platforms.txt built from these
# sources and packed by its own cpack into dist/: exactly the artifacts the table names for this
# version, with SHA256SUMS.
# `cmake --workflow --preset release` runs it.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
zorvan_missing(dist "" missing)
if(missing)
  message(FATAL_ERROR "The release cannot be made here: ${missing}")
endif()

zorvan_platform_names(platforms)
set(builds "")
set(artifacts "")
foreach(platform IN LISTS platforms)
  zorvan_add_platform_build(${platform} OFF)
  list(APPEND builds build_${platform})
  zorvan_platform_artifacts(${platform} ${PROJECT_VERSION} platform_artifacts)
  list(APPEND artifacts ${platform_artifacts})
endforeach()

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -D DIST_DIR=${CMAKE_BINARY_DIR}/dist -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
          -D VERSION=${PROJECT_VERSION} -D ZORVAN_SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}
          -D BUILD_ROOT=${CMAKE_BINARY_DIR} "-D PLATFORMS=${platforms}"
          "-D ARTIFACTS=${artifacts}" -P ${PROJECT_SOURCE_DIR}/cmake/dist.cmake
  DEPENDS ${builds}
  COMMENT "Packing every platform into ${CMAKE_BINARY_DIR}/dist"
  VERBATIM)
