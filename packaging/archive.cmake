# Run by cpack's External generator: packs the staged archive component into the tar.gz (Linux,
# under a directory of the package's name) or the zip (Windows, flat). CPack's own archive
# generators take each member's owner from the disk, that is from whoever packs; here every
# member is root's and names are sorted, whoever packs, wherever.
set(name ${CPACK_PACKAGE_FILE_NAME})
set(staged ${CPACK_TEMPORARY_DIRECTORY})
if(EXISTS ${staged}/archive)
  set(staged ${staged}/archive) # one directory per component
endif()
file(GLOB members RELATIVE ${staged} ${staged}/*)
list(SORT members)
if(CPACK_ZORVAN_ARCHIVE_FORMAT STREQUAL "zip")
  set(archive ${CPACK_PACKAGE_DIRECTORY}/${name}.zip)
  file(REMOVE ${archive})
  # Zip stores local time, the staged files' (stamp-staged.cmake gave them the source date): the
  # zone is UTC, set for every generator. -X leaves out owner ids and the extra time fields.
  execute_process(COMMAND zip -X -q ${archive} ${members} WORKING_DIRECTORY ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
else()
  set(archive ${CPACK_PACKAGE_DIRECTORY}/${name}.tar.gz)
  # The staged files carry the source date (stamp-staged.cmake); gzip -n leaves out the name and
  # time of the tar.
  execute_process(COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner
      --format=gnu --transform=s,^,${name}/, -cf - ${members}
    COMMAND gzip -9n
    WORKING_DIRECTORY ${staged}
    OUTPUT_FILE ${archive}
    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${archive})
