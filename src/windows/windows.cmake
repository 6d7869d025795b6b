# zorvan.exe: its version resource, and the oldest Windows it runs on in its PE header.
enable_language(RC)
# FILEVERSION wants four numbers: "0.02" gives 0,2,0,0.
math(EXPR version_minor "${PROJECT_VERSION_MINOR}")
set(ZORVAN_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${version_minor},0,0")
set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zorvan.rc.in ${generated}/zorvan.rc @ONLY)
# windres has its preprocessor run by the shell, paths and all, unquoted: a checkout whose path
# holds & or a quote breaks it. Run in the resource's own directory, it names none.
add_custom_command(OUTPUT ${generated}/zorvan-rc.obj
  COMMAND ${CMAKE_RC_COMPILER} -O coff zorvan.rc zorvan-rc.obj
  DEPENDS ${generated}/zorvan.rc
  WORKING_DIRECTORY ${generated}
  VERBATIM)
target_sources(zorvan PRIVATE ${generated}/zorvan-rc.obj)
# The oldest Windows that has every function zorvan.exe imports (GlobalMemoryStatusEx and
# IsDBCSLeadByteEx came with Windows 2000, 5.0); 64-bit Windows begins with XP x64 (5.2).
set(major 5)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(minor 2)
else()
  set(minor 0)
endif()
target_link_options(zorvan PRIVATE -Wl,--major-subsystem-version,${major}
  -Wl,--minor-subsystem-version,${minor} -Wl,--major-os-version,${major}
  -Wl,--minor-os-version,${minor})
# The header's time is not the link's but the source date: ld writes SOURCE_DATE_EPOCH from its
# environment there, and the link always sees the build's own. The same sources give the same
# exe, whoever links, whenever.
set_target_properties(zorvan PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${ZORVAN_SOURCE_DATE_EPOCH}")
