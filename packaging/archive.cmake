# Run by cpack's External generator: packs the staged archive component into CPACK_ZORVAN_ARCHIVE,
# a tar.gz (Linux, under a directory of its name) or a zip (Windows, flat). CPack's own archive
# generators take each member's owner from the disk, that is from whoever packs; here every
# member is root's and names are sorted, whoever packs, wherever.
set(staged ${CPACK_TEMPORARY_DIRECTORY})
if(EXISTS ${staged}/archive)
  set(staged ${staged}/archive) # one directory per component
endif()
set(archive ${CPACK_PACKAGE_DIRECTORY}/${CPACK_ZORVAN_ARCHIVE})
file(GLOB members RELATIVE ${staged} ${staged}/*)
list(SORT members)
file(REMOVE ${archive})
if(CPACK_ZORVAN_ARCHIVE MATCHES "\\.zip$")
  # Zip stores local time, the staged files' (stamp-staged.cmake gave them the source date): the
  # zone is UTC, set for every generator. -X leaves out owner ids and the extra time fields.
  execute_process(COMMAND zip -X -q ${archive} ${members} WORKING_DIRECTORY ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
else()
  string(REGEX REPLACE "\\.tar\\.gz$" "" top ${CPACK_ZORVAN_ARCHIVE})
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/tarball.cmake)
  zorvan_write_tar_gz(${staged} "${members}" ${top} ${CPACK_ZORVAN_SOURCE_DATE_EPOCH} ${archive})
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${archive})
