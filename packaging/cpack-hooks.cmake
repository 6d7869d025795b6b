# cpack's hooks, one file for all three, each its part as cpack reads it: so that each member of
# each package carries the release's time, zone and mode, whoever packs, wherever, under any umask.
# - Read once per generator (the project's config file): which components go into its package,
#   and the time and zone that every packer is given.
# - Before packing (a pre-build script): every staged file and directory gets the source date,
#   since rpmbuild only clamps times later than it, so a file built or checked out before the
#   last commit would keep its own time in the RPM; and its mode, u+rwX,go=rX (755 for
#   directories and programs, 644 for the rest), since the directories that cpack makes on the
#   way to a file (./usr/ in the .deb) take the umask, which 077 makes private.
# - After packing (a post-build script, given CPACK_PACKAGE_FILES): the three members of a .deb's
#   ar container get mode 100644, as dpkg-deb writes them; cpack takes them from the files it
#   wrote for them under the umask.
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
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  # ar: "!<arch>\n", then each member's 60-byte header (name 16, time 12, owner 6, group 6, mode
  # 8, size 10, "`\n") and its bytes, padded to an even length.
  file(SIZE ${package} size)
  set(offset 8)
  while(offset LESS size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT header MATCHES "^[^\n]+`\n$" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND printf "%-8s" 100644
      COMMAND dd of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
# The RPM packed under the temporary directory (above), where it belongs.
if(CPACK_ZORVAN_PACKAGE_DIRECTORY)
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${package} NAME)
    file(COPY_FILE ${package} ${CPACK_ZORVAN_PACKAGE_DIRECTORY}/${name})
  endforeach()
endif()
