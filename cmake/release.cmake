# The release: every target of cmake/targets.cmake built from these sources and packed into
# dist/, with SHA256SUMS over it all. `cmake --workflow --preset release` runs it.
include(ExternalProject)
foreach(tool IN ITEMS rpmbuild zip gzip tar sha256sum)
  find_program(ZORVAN_RELEASE_${tool} ${tool})
  if(NOT ZORVAN_RELEASE_${tool})
    message(FATAL_ERROR "The release needs ${tool} (Debian: apt-get install rpm zip)")
  endif()
endforeach()

zorvan_target_names(targets)
set(build_dirs "")
set(builds "")
foreach(target IN LISTS targets)
  zorvan_target(${target} row)
  find_program(ZORVAN_RELEASE_${target}_CXX ${row_triplet}-g++)
  if(NOT ZORVAN_RELEASE_${target}_CXX)
    message(FATAL_ERROR "The release needs ${row_triplet}-g++ (apt-get install ${row_package})")
  endif()
  # Each target builds in a directory named after it, whatever the source tree's path: the
  # same sources give the same programs.
  ExternalProject_Add(release_${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${target}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain.cmake
               -DZORVAN_TARGET=${target} -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
               -DZORVAN_SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  list(APPEND build_dirs ${CMAKE_BINARY_DIR}/${target})
  list(APPEND builds release_${target})
endforeach()

add_custom_target(dist
  COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/dist.sh ${CMAKE_BINARY_DIR}/dist
          ${ZORVAN_SOURCE_DATE_EPOCH} ${build_dirs}
  DEPENDS ${builds}
  COMMENT "Packing every target into ${CMAKE_BINARY_DIR}/dist"
  VERBATIM)
