# What made a release, in Debian's own .buildinfo as dpkg-genbuildinfo writes it: the packages
# that build every platform and pack them, as the release's needs name them (tests/needs.txt's
# dist), with all they depend on and each installed version; SOURCE_DATE_EPOCH; each artifact's
# sums. Where a row builds musl from Debian's source, that source's .dsc goes by its SHA256 and
# size (Built-From-Source), which dpkg has no field for.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)

# Writes file for the release of version made at epoch of platforms, summing artifacts (in
# dist_dir). dpkg-genbuildinfo reads the source's name and version from a changelog and what the
# build depends on from a control file: both are written for it alone, beside file.
function(zorvan_write_buildinfo file version epoch platforms dist_dir artifacts)
  zorvan_need_words(dist "${platforms}" words)
  zorvan_need_packages("cmake;${words}" packages unused)
  list(JOIN packages ", " depends)
  set(work ${file}.work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  file(WRITE ${work}/control "Source: zorvan\nBuild-Depends: ${depends}\n\n"
    "Package: zorvan\nArchitecture: any\n")
  file(WRITE ${work}/changelog "zorvan (${version}) unstable; urgency=medium\n\n"
    "  * Release ${version}.\n\n -- zorvan <zorvan@invalid>  Thu, 01 Jan 1970 00:00:00 +0000\n")
  list(TRANSFORM artifacts APPEND " - -" OUTPUT_VARIABLE files)
  list(JOIN files "\n" files)
  file(WRITE ${work}/files "${files}\n")
  # Its Environment names what was set for the builds, SOURCE_DATE_EPOCH, not this script's.
  execute_process(COMMAND env -i PATH=$ENV{PATH} SOURCE_DATE_EPOCH=${epoch}
    dpkg-genbuildinfo --build=any -ccontrol -lchangelog -ffiles -u${dist_dir} -O${file}
    WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${work})
  set(sources "")
  foreach(platform IN LISTS platforms)
    set(dsc ${ZORVAN_PLATFORM_${platform}_musl_dsc})
    if(dsc)
      file(SHA256 ${dsc} sum)
      file(SIZE ${dsc} size)
      get_filename_component(name ${dsc} NAME)
      list(APPEND sources " ${sum} ${size} ${name}")
    endif()
  endforeach()
  if(sources)
    list(REMOVE_DUPLICATES sources)
    list(JOIN sources "\n" sources)
    file(APPEND ${file} "Built-From-Source:\n${sources}\n")
  endif()
endfunction()
