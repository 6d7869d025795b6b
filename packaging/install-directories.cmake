# Run by `cmake --install` before it installs anything: records in the build's
# install_directories.txt each directory it is about to make, beside those an earlier install
# made, so that uninstall.cmake removes them again and leaves the ones that were there before.
# cpack installs one component at a time into a staging tree of its own: it records nothing.
if(CMAKE_INSTALL_COMPONENT)
  return()
endif()
set(made "")
if(EXISTS "${zorvan_record}")
  file(STRINGS "${zorvan_record}" made)
endif()
foreach(directory IN LISTS zorvan_directories)
  if(NOT IS_ABSOLUTE "${directory}")
    set(directory "${CMAKE_INSTALL_PREFIX}/${directory}")
  endif()
  set(directory "$ENV{DESTDIR}${directory}")
  while(NOT EXISTS "${directory}")
    list(APPEND made "${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
# Made here, each rwxr-xr-x whatever the umask: under 077 `sudo cmake --install` would make them
# root's alone, and no other user could run zorvan or read its page.
foreach(directory IN LISTS made)
  file(MAKE_DIRECTORY "${directory}")
  file(CHMOD "${directory}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
list(JOIN made "\n" made)
file(WRITE "${zorvan_record}" "${made}\n")
