# The C library a release build links, as its row says: musl through musl-gcc's specs (Debian's
# musl-dev's, or those of musl built here from Debian's source); glibc and msvcrt are the
# compiler's own. The specs go to zorvan alone, which needs nothing of the C++ library at run
# time; the unit tests link the compiler's own C++ and C libraries.
zorvan_platform_row(${ZORVAN_PLATFORM} libc)
set(libc_specs "${libc_musl_specs}")

# musl from Debian's source package where the architecture has no musl-dev: the .dsc the table
# pins, unpacked by dpkg-source (which checks the files against it), built static with musl's own
# flags. Built once into the musl cache, found there by the .dsc's SHA256 and the compiler and
# assembler that build it, and linked as musl/ of this tree; built into musl/ itself where that
# cache is another user's. musl's configure and Makefile take no path with a space: they run in
# the source tree, install into a DESTDIR relative to it, and musl-specs.sh writes the specs.
if(libc_musl_dsc)
  set(libc_specs ${CMAKE_BINARY_DIR}/musl/lib/musl-gcc.specs)
  file(SHA256 ${libc_musl_dsc} musl_dsc_sha256)
  if(NOT musl_dsc_sha256 STREQUAL libc_musl_dsc_sha256)
    message(FATAL_ERROR "${libc_musl_dsc} is not the source that cmake/platforms.txt pins: "
      "its SHA256 is ${musl_dsc_sha256}, not ${libc_musl_dsc_sha256}")
  endif()
  zorvan_musl_key(${libc_musl_dsc_sha256} ${CMAKE_C_COMPILER} key)
  set(musl_dir ${ZORVAN_CACHE_musl}/${key})
  execute_process(COMMAND sh -c "mkdir -p \"$1\" && chmod a+rx \"$1\" && test -w \"$1\""
    sh ${ZORVAN_CACHE_musl} RESULT_VARIABLE unwritable OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${CMAKE_BINARY_DIR}/musl) # a link; a directory stays
  if(unwritable AND NOT EXISTS ${musl_dir}/lib/musl-gcc.specs)
    set(musl_dir ${CMAKE_BINARY_DIR}/musl)
  else()
    file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/musl)
    file(CREATE_LINK ${musl_dir} ${CMAKE_BINARY_DIR}/musl SYMBOLIC)
  endif()
endif()
if(libc_musl_dsc AND NOT EXISTS ${musl_dir}/lib/musl-gcc.specs)
  include(ExternalProject)
  set(musl_source ${CMAKE_BINARY_DIR}/musl-build/src/musl)
  file(RELATIVE_PATH musl_destdir ${musl_source} ${musl_dir}.new)
  file(WRITE ${CMAKE_BINARY_DIR}/musl-build/dsc.sha256 "${libc_musl_dsc_sha256}  ${libc_musl_dsc}\n")
  ExternalProject_Add(musl
    PREFIX ${CMAKE_BINARY_DIR}/musl-build
    SOURCE_DIR ${musl_source}
    BUILD_IN_SOURCE TRUE
    # The pin is checked again when the source is unpacked: the cache may change after configure.
    DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E rm -rf <SOURCE_DIR> ${musl_dir}.new
      COMMAND sha256sum --check --quiet --strict ${CMAKE_BINARY_DIR}/musl-build/dsc.sha256
      COMMAND dpkg-source -x ${libc_musl_dsc} <SOURCE_DIR>
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CPPFLAGS --unset=LDFLAGS
      CC=${CMAKE_C_COMPILER} ./configure --target=${platform_triplet} --disable-shared
      --disable-wrapper --prefix=/
    BUILD_COMMAND $(MAKE)
    # Made whole beside its place, then moved there: a build beside this one may be making it too.
    INSTALL_COMMAND $(MAKE) install DESTDIR=${musl_destdir}
      COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/musl-specs.sh ${musl_dir} ${musl_dir}.new
      COMMAND sh -c "chmod -R a+rX \"$1.new\" && mv -T \"$1.new\" \"$1\" 2>/dev/null || rm -rf \"$1.new\""
        sh ${musl_dir}
    BUILD_BYPRODUCTS ${musl_dir}/lib/libc.a)
  add_dependencies(zorvan_core musl)
  add_dependencies(zorvan musl)
endif()
list(TRANSFORM libc_specs PREPEND -specs= OUTPUT_VARIABLE ZORVAN_LIBC_FLAGS)
target_compile_options(zorvan_core PRIVATE ${ZORVAN_LIBC_FLAGS})
target_compile_options(zorvan PRIVATE ${ZORVAN_LIBC_FLAGS})
target_link_options(zorvan PRIVATE ${ZORVAN_LIBC_FLAGS})
