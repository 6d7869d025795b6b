# Run by cpack's External generator. For a build (cpack, `package`): packs the staged archive
# component into CPACK_ZORVAN_ARCHIVE, a tar.gz (Linux, under a directory of its name) or a zip
# (Windows, flat). CPack's own archive generators take each member's owner from the disk, that is
# from whoever packs; here every member is root's and names are sorted, whoever packs, wherever.
# For the sources (cpack --config CPackSourceConfig.cmake, `package_source`): the source release,
# packed from the source tree as the release packs it (CPack's staged copy, which it is told to
# leave empty, is not used), and beside it the RPM build file (zorvan-rpm) and the PKGBUILD with
# its version and checksum, and debian/ for Debian's source package.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/tarball.cmake)
# Where the user packs: cpack's own package directory is its work directory (cpack-hooks.cmake).
set(out ${CPACK_ZORVAN_PACKAGE_DIRECTORY})
if(CPACK_INSTALLED_DIRECTORIES) # set for the sources alone
  set(archive ${out}/zorvan-${CPACK_PACKAGE_VERSION}.tar.gz)
  zorvan_write_source_tarball(${CPACK_ZORVAN_SOURCE_DIR} $ENV{SOURCE_DATE_EPOCH} ${archive})
  file(SHA256 ${archive} SHA256)
  set(VERSION ${CPACK_PACKAGE_VERSION})
  set(recipes ${CPACK_ZORVAN_SOURCE_DIR}/packaging/distributions)
  foreach(recipe IN ITEMS zorvan-rpm PKGBUILD)
    configure_file(${recipes}/${recipe}.in ${out}/${recipe} @ONLY)
  endforeach()
  # debian/, for dpkg-buildpackage in the unpacked source release.
  set(debian ${out}/debian)
  file(REMOVE_RECURSE ${debian})
  foreach(file IN ITEMS control rules)
    configure_file(${recipes}/debian/${file}.in ${debian}/${file} @ONLY)
  endforeach()
  file(COPY ${recipes}/debian/source ${recipes}/debian/zorvan.lintian-overrides DESTINATION ${debian})
  file(MAKE_DIRECTORY ${CPACK_ZORVAN_GENERATED}/changelogs)
  execute_process(COMMAND ${CPACK_ZORVAN_CHANGELOG_COMMAND} COMMAND_ERROR_IS_FATAL ANY)
  file(COPY_FILE ${CPACK_ZORVAN_GENERATED}/changelogs/debian-source ${debian}/changelog)
  file(COPY ${CPACK_ZORVAN_GENERATED}/copyright DESTINATION ${debian})
  set(CPACK_EXTERNAL_BUILT_PACKAGES ${archive})
  return()
endif()

set(staged ${CPACK_TEMPORARY_DIRECTORY})
if(EXISTS ${staged}/archive)
  set(staged ${staged}/archive) # one directory per component
endif()
set(archive ${out}/${CPACK_ZORVAN_ARCHIVE})
file(GLOB members RELATIVE ${staged} ${staged}/*)
list(SORT members)
file(REMOVE ${archive})
if(CPACK_ZORVAN_ARCHIVE MATCHES "\\.zip$")
  # Zip stores local time, the staged files' (cpack-hooks.cmake gave them the source date): the
  # zone is UTC, set for every generator. -X leaves out owner ids and the extra time fields.
  execute_process(COMMAND zip -X -q ${archive} ${members} WORKING_DIRECTORY ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
else()
  string(REGEX REPLACE "\\.tar\\.gz$" "" top ${CPACK_ZORVAN_ARCHIVE})
  zorvan_write_tar_gz(${staged} "${members}" ${top} $ENV{SOURCE_DATE_EPOCH} ${archive})
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${archive})
