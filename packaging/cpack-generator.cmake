# Read by cpack once per generator: which components go into its package, and the time and zone
# that every member carries whoever packs, wherever.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZORVAN_SOURCE_DATE_EPOCH}")
# Zip stores local time.
set(ENV{TZ} UTC)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL program debian)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_COMPONENTS_ALL program rpm)
elseif(CPACK_GENERATOR STREQUAL "External")
  set(CPACK_COMPONENTS_ALL archive)
endif()
# rpmbuild takes no path with a space, and CPack's RPM generator refuses to work below a package
# directory that has one: there it packs into a directory of its own under the temporary
# directory, named in _CPack_Packages/rpm-directory and removed by the next cpack generator of
# this tree, and members.cmake copies the RPM to the package directory.
set(record ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/rpm-directory)
if(EXISTS ${record})
  file(READ ${record} directory)
  file(REMOVE_RECURSE ${directory})
  file(REMOVE ${record})
endif()
if(CPACK_GENERATOR STREQUAL "RPM" AND CPACK_PACKAGE_DIRECTORY MATCHES " ")
  execute_process(COMMAND mktemp -d -t zorvan-rpm.XXXXXXXX OUTPUT_VARIABLE directory
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(WRITE ${record} ${directory})
  set(CPACK_ZORVAN_PACKAGE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY})
  set(CPACK_PACKAGE_DIRECTORY ${directory})
endif()
