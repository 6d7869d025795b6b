# Installing and packing, one mechanism for every format: cpack makes the .deb, the RPM and the
# tar.gz of a Linux build, or the zip of a Windows build, each from its components below (the
# archives by its External generator and archive.cmake). The
# release's time and the owner, mode and order of every member belong to the packing itself, so
# that `cpack` in any build directory gives the release's bytes.
include(GNUInstallDirs)
# Directories that install creates get rwxr-xr-x, whatever the umask: install-directories.cmake
# makes those of `cmake --install`, cpack-hooks.cmake gives what cpack packs its modes.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)

set(CPACK_PACKAGE_NAME zorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zorvan developers")
set(CPACK_PACKAGE_CONTACT "${ZORVAN_CONTACT}")
# The summary and description of every package and distribution recipe; Debian's summary begins
# in lower case, the others' in upper case. Lines short enough for lintian and rpmlint (at most
# 79 columns).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show total and available physical memory in bytes")
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
set(CPACK_PACKAGE_DESCRIPTION "zorvan prints how much physical memory the machine has and how much
of it is available right now, in one short screen, exact to the byte.")
# How the distributions' recipes (packaging/distributions) configure and test their build from
# the source release: linked dynamically against their own C library, without the other
# platforms' builds, the distribution tests and the linters; the tests that need neither root nor
# packaging tools.
set(CPACK_ZORVAN_DISTRIBUTION_OPTIONS
  "-DZORVAN_STATIC=OFF -DZORVAN_OTHER_PLATFORMS=OFF -DZORVAN_LINT=OFF")
set(CPACK_ZORVAN_DISTRIBUTION_TESTS "unit|cli")
# Packages need the platform's row (their architecture, their names): a host that no row names
# packs the tar.gz alone, named by its compiler's processor.
if(ZORVAN_PLATFORM)
  zorvan_platform_artifacts(${ZORVAN_PLATFORM} ${PROJECT_VERSION} ZORVAN_ARTIFACTS)
else()
  string(REGEX REPLACE "-.*" "" processor ${ZORVAN_TARGET_TRIPLET})
  set(ZORVAN_ARTIFACTS zorvan-${PROJECT_VERSION}-linux-${processor}.tar.gz)
endif()
# The tar.gz or zip, packed by archive.cmake: the last of the platform's artifacts.
list(GET ZORVAN_ARTIFACTS -1 CPACK_ZORVAN_ARCHIVE)
# cmake --install and cpack install what the build made, without building everything first: in
# the test build, "all" holds every other platform's build too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# The source date, carried to cpack-hooks.cmake, which gives it to every packer as
# SOURCE_DATE_EPOCH.
set(CPACK_ZORVAN_SOURCE_DATE_EPOCH ${ZORVAN_SOURCE_DATE_EPOCH})
# `package_source`: the source release, packed by archive.cmake from the tree itself, as the
# release packs it; CPack's own copy of the tree is left empty.
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_SOURCE_IGNORE_FILES "/")
set(CPACK_ZORVAN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-hooks.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-hooks.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-hooks.cmake)
# The tar.gz and the zip: staged by cpack like the packages, packed by archive.cmake.
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/archive.cmake)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# Installed where it was built for: the RPM is not relocatable.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# What is shipped carries no symbol table, no debug information and no compilers' names, whatever
# the build type. Three steps, each for what the others cannot do: a Release build links with -s,
# since only the linker writes a 32-bit Windows exe's header as the release has it (strip after
# it rewrites the header's flags); objcopy drops .comment, which the C library's objects bring
# and no linker option leaves out, and which rpmbuild would strip from its copy alone; and cpack
# strips what it packs from any other build type (a Release binary it leaves byte for byte).
target_link_options(zorvan PRIVATE $<$<CONFIG:Release>:-s>)
if(NOT WIN32 AND CMAKE_OBJCOPY)
  add_custom_command(TARGET zorvan POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:zorvan> VERBATIM)
endif()
set(CPACK_STRIP_FILES TRUE)

if(WIN32)
  # For Windows users, in Windows' line ends: a README and the licence, beside zorvan.exe.
  configure_file(${PROJECT_SOURCE_DIR}/doc/windows-readme.txt.in ${generated}/README.txt @ONLY
    NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${generated}/LICENSE @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS zorvan RUNTIME DESTINATION . COMPONENT archive)
  install(FILES ${generated}/README.txt ${generated}/LICENSE DESTINATION . COMPONENT archive)
  if(ZORVAN_PLATFORM)
    set(CPACK_GENERATOR External)
    include(CPack)
  endif()
  return()
endif()

# The manual page, dated by the release; gzip -n keeps name and time out of the bytes.
configure_file(${PROJECT_SOURCE_DIR}/doc/zorvan.1.in ${generated}/zorvan.1 @ONLY)
# Both package changelogs, and the Debian source package's, are written from CHANGELOG.md into
# changelogs/ by changelog.awk: by the build, and by package_source, which builds nothing first.
set(ZORVAN_CHANGELOGS ${generated}/changelogs)
file(MAKE_DIRECTORY ${ZORVAN_CHANGELOGS})
set(CPACK_ZORVAN_CHANGELOG_COMMAND awk -v out=${ZORVAN_CHANGELOGS} -v "contact=${ZORVAN_CONTACT}"
  -f ${PROJECT_SOURCE_DIR}/cmake/changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
add_custom_command(OUTPUT ${ZORVAN_CHANGELOGS}/debian ${ZORVAN_CHANGELOGS}/debian-source
    ${ZORVAN_CHANGELOGS}/rpm
  COMMAND ${CPACK_ZORVAN_CHANGELOG_COMMAND}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/changelog.awk VERBATIM)
# What package_source fills the Debian source package's debian/ with.
set(CPACK_ZORVAN_GENERATED ${generated})
string(REPLACE "\n" "\n " CPACK_ZORVAN_DEBIAN_DESCRIPTION " ${CPACK_PACKAGE_DESCRIPTION}")
foreach(pair IN ITEMS "zorvan.1|zorvan.1" "changelogs/debian|changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 document)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${generated}/${name}.gz
    COMMAND gzip -9nc ${document} > ${name}.gz
    DEPENDS ${generated}/${document}
    WORKING_DIRECTORY ${generated})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${generated}/zorvan.1.gz ${generated}/changelog.gz
  ${ZORVAN_CHANGELOGS}/rpm)

# program: what cmake --install puts into a prefix, and both packages carry. The directories an
# install makes are recorded first, for build/uninstall.cmake to remove with the files.
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake ${CMAKE_BINARY_DIR}/uninstall.cmake COPYONLY)
install(CODE "set(zorvan_record \"${CMAKE_BINARY_DIR}/install_directories.txt\")
  set(zorvan_directories \"${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1\")" COMPONENT program)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install-directories.cmake COMPONENT program)
install(TARGETS zorvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${generated}/zorvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# debian: the changelog, the copyright file in Debian's machine-readable form with the licence of
# LICENSE, and why lintian may pass over a static binary.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " ZORVAN_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${generated}/copyright @ONLY)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/zorvan)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${doc_dir}
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME zorvan
  COMPONENT debian EXCLUDE_FROM_ALL)
# rpm: the licence where Fedora and SUSE keep it.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/zorvan
  COMPONENT rpm EXCLUDE_FROM_ALL)
# archive: the tar.gz, flat under its own directory: the program, its manual page, a README for
# whoever unpacks it, and the licence.
set(ZORVAN_README_PLATFORM "")
if(ZORVAN_PLATFORM)
  set(ZORVAN_README_PLATFORM " (${ZORVAN_PLATFORM})")
endif()
set(ZORVAN_README_LINKING "linked against the system's C library")
if(ZORVAN_STATIC)
  set(ZORVAN_README_LINKING "linked statically: it needs no library")
endif()
configure_file(${PROJECT_SOURCE_DIR}/doc/linux-readme.txt.in ${generated}/README @ONLY)
install(TARGETS zorvan RUNTIME DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${generated}/zorvan.1 ${generated}/README ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
  COMPONENT archive EXCLUDE_FROM_ALL)

if(NOT ZORVAN_PLATFORM)
  set(CPACK_GENERATOR External)
  include(CPack)
  return()
endif()
# Each package whose packer is here; configure says which it leaves out, and what to install.
set(CPACK_GENERATOR "")
foreach(packer IN ITEMS "DEB|.deb|dpkg-deb|dpkg" "RPM|RPM|rpmbuild|rpm")
  string(REPLACE "|" ";" packer "${packer}")
  list(GET packer 0 generator)
  list(GET packer 1 package)
  list(GET packer 2 program)
  list(GET packer 3 brings)
  find_program(ZORVAN_${generator}_PACKER ${program})
  if(ZORVAN_${generator}_PACKER)
    list(APPEND CPACK_GENERATOR ${generator})
  else()
    message(STATUS "cpack makes no ${package} here: ${program} missing "
      "(apt-get install --no-install-recommends ${brings})")
  endif()
endforeach()
list(APPEND CPACK_GENERATOR External)

list(GET ZORVAN_ARTIFACTS 0 CPACK_DEBIAN_FILE_NAME)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack would ask dpkg for the architecture, which is the build machine's, not the platform's.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${platform_deb_arch})
# A static zorvan needs no library at all; a dynamic one, what dpkg-shlibdeps finds it linked to.
if(NOT ZORVAN_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

list(GET ZORVAN_ARTIFACTS 1 CPACK_RPM_FILE_NAME)
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${platform_rpm_arch})
set(CPACK_RPM_CHANGELOG_FILE ${ZORVAN_CHANGELOGS}/rpm)
# The filesystem package owns these.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
  /usr/share/licenses)
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# rpmbuild takes SOURCE_DATE_EPOCH for the build time and as the latest file time only when told,
# and the build host's name unless given one. Its own strip would rewrite its copy of zorvan (a
# dynamically linked one, at least): every package of a platform ships the bytes the build made.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible
%define __os_install_post %{nil}")

include(CPack)
