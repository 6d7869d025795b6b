# cpack's hooks, one file for all three, each its part as cpack reads it: so that each member of
# each package carries the release's time, zone and mode, whoever packs, wherever, under any umask.
# - Read once per generator (the project's config file): which components go into its package,
#   and the time and zone that every packer is given.
# - Before packing (a pre-build script): every staged file and directory gets the source date,
#   since rpmbuild only clamps times later than it, so a file built or checked out before the
#   last commit would keep its own time in the RPM; and its mode, u+rwX,go=rX (755 for
#   directories and programs, 644 for the rest), since the directories that cpack makes on the
#   way to a file (./usr/ in the .deb) take the umask, which 077 makes private.
# - After packing (a post-build script, given CPACK_PACKAGE_FILES): each .deb is built again from
#   what it holds by dpkg-deb, whose ar members are 100644 at the epoch whatever the umask; cpack
#   gives them the umask's modes.
# The config file's part marks the generator it was read for: the scripts come after it.
if(NOT CPACK_ZORVAN_CONFIGURED_FOR STREQUAL CPACK_GENERATOR)
  set(CPACK_ZORVAN_CONFIGURED_FOR ${CPACK_GENERATOR})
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
  # this tree, and the part after packing copies the RPM to the package directory.
  set(record ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/rpm-directory)
  if(EXISTS ${record})
    file(READ ${record} directory)
    file(REMOVE_RECURSE ${directory})
    file(REMOVE ${record})
  endif()
  # The External generator leaves an account of its staging, <name>.json, in the package
  # directory: it packs in cpack's own work directory instead, and archive.cmake writes the
  # archive, the one file it makes for the user, where the user packs.
  if(CPACK_GENERATOR STREQUAL "External")
    set(CPACK_ZORVAN_PACKAGE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY})
    set(CPACK_PACKAGE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/external)
  endif()
  if(CPACK_GENERATOR STREQUAL "RPM" AND CPACK_PACKAGE_DIRECTORY MATCHES " ")
    execute_process(COMMAND mktemp -d -t zorvan-rpm.XXXXXXXX OUTPUT_VARIABLE directory
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE ${record} ${directory})
    set(CPACK_ZORVAN_PACKAGE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY})
    set(CPACK_PACKAGE_DIRECTORY ${directory})
  endif()
  return()
endif()
if(NOT DEFINED CPACK_PACKAGE_FILES) # before packing
  execute_process(COMMAND chmod -R u+rwX,go=rX ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/deb-tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND chmod u+rwX,go=rX ${tree} ${tree}/DEBIAN COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package}
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
# The RPM packed under the temporary directory (above), where it belongs.
if(CPACK_ZORVAN_PACKAGE_DIRECTORY AND CPACK_GENERATOR STREQUAL "RPM")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${package} NAME)
    file(COPY_FILE ${package} ${CPACK_ZORVAN_PACKAGE_DIRECTORY}/${name})
  endforeach()
endif()
