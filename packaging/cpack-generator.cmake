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
