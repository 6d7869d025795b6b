# What made a release, as Debian's .buildinfo says what made a package: the Debian release, each
# package and version that went into the artifacts, SOURCE_DATE_EPOCH and each artifact's SHA256.
# Two releases of the same sources differ where their compilers do: a verifier rebuilds on what
# this names. Nothing of the machine but that: no path, host name, user or time.
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)

# The programs that ran as programs (paths, or names on PATH), behind any of Debian's ccache
# links (/usr/lib/ccache), which run the next program of their name on PATH that is no such link.
function(zorvan_not_ccache result path)
  file(REAL_PATH ${path} real)
  if(real MATCHES "/ccache$")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
function(zorvan_behind_wrapper programs variable)
  set(paths "")
  foreach(program IN LISTS programs)
    get_filename_component(name ${program} NAME)
    unset(behind) # an earlier answer, or a caller's, would stand for this one
    find_program(behind NAMES ${program} ${name} VALIDATOR zorvan_not_ccache NO_CACHE REQUIRED)
    list(APPEND paths ${behind})
  endforeach()
  set(${variable} ${paths} PARENT_SCOPE)
endfunction()

# What builds the platform whose build is in build_dir: the tools it ran (build-tools.txt), what
# its compiler runs and links in (cc1plus, as, ld, libgcc, msvcrt) and its musl-dev. A probe that
# fails or names no file (gcc echoes a name back) stops it: a package would be left out unseen.
function(zorvan_platform_inputs build_dir platform variable)
  zorvan_platform_row(${platform} row)
  file(STRINGS ${build_dir}/build-tools.txt tools) # stops where the build recorded none
  zorvan_behind_wrapper("${tools}" paths)
  list(GET paths 0 compiler)
  set(asks -print-prog-name=cc1plus -print-prog-name=as -print-prog-name=ld -print-libgcc-file-name)
  if(platform MATCHES "^windows-")
    list(APPEND asks -print-file-name=libmsvcrt.a)
  elseif(row_musl_specs)
    list(APPEND paths ${row_musl_specs})
  endif()
  foreach(ask IN LISTS asks)
    execute_process(COMMAND ${compiler} ${ask} OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}" AND ask MATCHES "-prog-name=") # as and ld of a native driver: from PATH
      zorvan_behind_wrapper(${path} path)
    endif()
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "buildinfo: ${compiler} ${ask} gives '${path}', no file")
    endif()
    list(APPEND paths ${path})
  endforeach()
  set(${variable} ${paths} PARENT_SCOPE)
endfunction()

# The Debian packages of a file, from `dpkg-query -S`'s answer (text) for names, the names dpkg may
# know it by in the order they count; "" for none. The first line naming a name decides: dpkg
# gives diversions first ("diversion by P from:" P's; "local diversion from:", the admin's: none).
function(zorvan_dpkg_owners names text variable)
  string(REPLACE "\n" ";" lines "${text}")
  foreach(name IN LISTS names)
    foreach(line IN LISTS lines)
      if(line MATCHES "^(local diversion from|diversion by ([^ ]+) from|([^ ,]+(, [^ ,]+)*)): (/.*)$")
        if(CMAKE_MATCH_5 STREQUAL name)
          string(REPLACE ", " ";" owners "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
          set(${variable} "${owners}" PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# The names dpkg may know the files at paths by: each file it resolves to (through the
# alternatives), then its path, each also as /bin or /lib, as dpkg may record it on a merged /usr.
function(zorvan_dpkg_names paths variable)
  set(names "")
  foreach(path IN LISTS paths)
    file(REAL_PATH ${path} real)
    foreach(candidate IN ITEMS ${real} ${path})
      string(REGEX REPLACE "^/usr(/(bin|sbin|lib[^/]*)/)" "\\1" merged "${candidate}")
      list(APPEND names ${candidate} ${merged})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# The version a program says it is (--version, else -v), for one that no package has.
function(zorvan_tool_version program variable)
  foreach(option IN ITEMS --version -v)
    execute_process(COMMAND ${program} ${option} OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(said MATCHES "[0-9]+(\\.[0-9]+)+[0-9A-Za-z.~+-]*")
      set(${variable} ${CMAKE_MATCH_0} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "buildinfo: no Debian package has ${program}, nor does it say its version")
endfunction()

# Appends to variable, a field's text, the line " <SHA256> <size> <name>" for each of files.
function(zorvan_sum_lines variable)
  foreach(file IN LISTS ARGN)
    file(SHA256 ${file} sum)
    file(SIZE ${file} size)
    get_filename_component(name ${file} NAME)
    string(APPEND ${variable} "\n ${sum} ${size} ${name}")
  endforeach()
  set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()

# Writes file for the release of version made at epoch from platforms' builds in build_root, with
# the SHA256 and size of each of artifacts (in dist_dir).
function(zorvan_write_buildinfo file version epoch build_root platforms dist_dir artifacts)
  # What packs them: the cmake that runs this, and what cpack and the archives run.
  zorvan_behind_wrapper("dpkg-deb;rpmbuild;zip;gzip;tar" paths)
  list(PREPEND paths ${CMAKE_COMMAND})
  set(sources "")
  foreach(platform IN LISTS platforms)
    zorvan_platform_inputs(${build_root}/${platform} ${platform} inputs)
    list(APPEND paths ${inputs})
    list(APPEND sources ${ZORVAN_PLATFORM_${platform}_musl_dsc}) # Debian's source of its musl
  endforeach()
  # Every name asked of dpkg-query at once (it fails when any is no package's, and answers for the
  # others); a tool of no package is named with the version it says.
  list(REMOVE_DUPLICATES paths)
  zorvan_dpkg_names("${paths}" asked)
  execute_process(COMMAND dpkg-query -S ${asked} OUTPUT_VARIABLE answer ERROR_QUIET)
  set(packages "")
  set(unpackaged "")
  foreach(path IN LISTS paths)
    zorvan_dpkg_names(${path} names)
    zorvan_dpkg_owners("${names}" "${answer}" owners)
    list(APPEND packages ${owners})
    if(NOT owners)
      get_filename_component(name ${path} NAME)
      zorvan_tool_version(${path} tool_version)
      list(APPEND unpackaged "${name} (= ${tool_version})")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  execute_process(COMMAND dpkg-query -W -f "\${binary:Package} (= \${Version})\n" ${packages}
    OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${versions}" versions)
  string(REPLACE "\n" ",\n " versions "${versions}")

  cmake_host_system_information(RESULT pretty QUERY DISTRIB_PRETTY_NAME) # of /etc/os-release
  file(STRINGS /etc/debian_version debian_version LIMIT_COUNT 1)
  list(TRANSFORM artifacts PREPEND ${dist_dir}/)
  string(CONCAT text "Format: 1.0\nSource: zorvan\nVersion: ${version}\nBuild-Origin: ${pretty}\n"
    "Build-Debian-Version: ${debian_version}\nBuild-Architecture: ${ZORVAN_DEB_ARCH}\n"
    "Environment:\n SOURCE_DATE_EPOCH=\"${epoch}\"\nChecksums-Sha256:")
  zorvan_sum_lines(text ${artifacts})
  # Debian's source packages that rows build from, named by their .dsc as Checksums-Sha256 names
  # a file; tools that ran from outside any Debian package, by the version they say.
  if(sources)
    list(REMOVE_DUPLICATES sources)
    string(APPEND text "\nBuilt-From-Source:")
    zorvan_sum_lines(text ${sources})
  endif()
  string(APPEND text "\nInstalled-Build-Depends:\n ${versions}\n")
  if(unpackaged)
    list(REMOVE_DUPLICATES unpackaged)
    list(SORT unpackaged)
    list(JOIN unpackaged ",\n " unpackaged)
    string(APPEND text "Unpackaged-Build-Tools:\n ${unpackaged}\n")
  endif()
  file(WRITE ${file} "${text}")
endfunction()
