# The Linux packages: a .deb that lintian passes and an RPM that rpmlint passes, made by CPack
# (cpack -G DEB, cpack -G RPM in the build directory). Files that only one of them wants are
# components of their own, left out of a plain cmake --install.

# Manual page and changelog as Debian wants them: gzip -9n keeps name and time out of the bytes.
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/zorvan.1.gz)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND sh -c "gzip -9nc zorvan.1 >zorvan.1.gz"
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/zorvan.1
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/packaging/changelog' >changelog.gz"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_custom_target(compressed_docs ALL DEPENDS ${man_page} ${changelog})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

set(CPACK_PACKAGE_NAME zorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zorvan developers")
set(CPACK_PACKAGE_CONTACT "zorvan developers <zorvan@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show total and available physical memory in bytes")
# Lines short enough for lintian and rpmlint (at most 79 columns).
set(CPACK_PACKAGE_DESCRIPTION "zorvan prints how much physical memory the machine has and how much
of it is available right now, in one short screen, exact to the byte.")

# The copyright file in Debian's machine-readable form, with the licence of LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " ZORVAN_LICENSE_TEXT " ${license}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright
  @ONLY)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/zorvan)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${changelog} DESTINATION ${doc_dir}
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME zorvan
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/zorvan
  COMPONENT rpm EXCLUDE_FROM_ALL)

# One package of the components that packaging/cpack-generators.cmake names for its generator.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack-generators.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_ZORVAN_EPOCH ${ZORVAN_SOURCE_DATE_EPOCH})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stamp-times.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack asks dpkg for the architecture, which is the build machine's, not the target's.
if(platform_deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${platform_deb_arch})
endif()
# A static zorvan needs no library at all; a dynamic one, what dpkg-shlibdeps finds it linked to.
if(NOT ZORVAN_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Show total and available physical memory in bytes")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_SOURCE_DIR}/packaging/rpm-changelog)
if(platform_rpm_arch)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${platform_rpm_arch})
endif()
# The filesystem package owns these.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
  /usr/share/licenses)
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# rpmbuild takes SOURCE_DATE_EPOCH (when the environment has it) for the build time and as the
# latest file time only when told, and the build host's name unless given one.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible")

include(CPack)
