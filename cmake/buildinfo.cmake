# What made a release, as Debian's .buildinfo says what made a package: the Debian release, each
# package and version that went into the artifacts, SOURCE_DATE_EPOCH and each artifact's SHA256.
# Two releases of the same sources differ where their compilers do: a verifier rebuilds on what
# this names. Nothing of the machine but that: no path, host name, user or time.
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)

# The program that a wrapper first on PATH stands in for: ccache's compiler links (Debian's
# /usr/lib/ccache) run the next program of the same name on PATH that is no link to ccache, as
# ccache finds it. Any other program is itself.
function(zorvan_behind_wrapper program variable)
  file(REAL_PATH ${program} real)
  get_filename_component(real_name ${real} NAME)
  if(NOT real_name STREQUAL "ccache")
    set(${variable} ${program} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${program} NAME)
  string(REPLACE ":" ";" directories "$ENV{PATH}")
  foreach(directory IN LISTS directories)
    if(EXISTS "${directory}/${name}" AND NOT IS_DIRECTORY "${directory}/${name}")
      file(REAL_PATH "${directory}/${name}" candidate)
      get_filename_component(candidate_name ${candidate} NAME)
      if(NOT candidate_name STREQUAL "ccache")
        set(${variable} "${directory}/${name}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "buildinfo: ${program} is ccache, and no ${name} behind it is on PATH")
endfunction()

# What builds and packs the platform whose build is in build_dir: the tools it ran, as it
# recorded them (build-tools.txt: its compiler through any wrapper, binutils, the resource
# compiler), what its compiler runs and links in (cc1plus, as, ld, libgcc, msvcrt), and the musl
# it links. Every probe that fails, or answers with a name it did not find (gcc echoes a name
# back), stops the release: a gap here would drop a package from the buildinfo unseen.
function(zorvan_platform_inputs build_dir platform variable)
  zorvan_platform_row(${platform} row)
  if(NOT EXISTS ${build_dir}/build-tools.txt)
    message(FATAL_ERROR "buildinfo: ${build_dir} recorded no build-tools.txt")
  endif()
  file(STRINGS ${build_dir}/build-tools.txt tools)
  set(paths "")
  foreach(tool IN LISTS tools)
    if(NOT IS_ABSOLUTE "${tool}")
      find_program(path_${tool} ${tool} NO_CACHE)
      if(NOT path_${tool})
        message(FATAL_ERROR "buildinfo: ${platform} ran ${tool}, which is not on PATH")
      endif()
      set(tool ${path_${tool}})
    endif()
    zorvan_behind_wrapper(${tool} tool)
    list(APPEND paths ${tool})
  endforeach()
  list(GET paths 0 compiler)
  set(asks -print-prog-name=cc1plus -print-prog-name=as -print-prog-name=ld
      -print-libgcc-file-name)
  if(platform MATCHES "^windows-")
    list(APPEND asks -print-file-name=libmsvcrt.a)
  elseif(row_musl_specs AND NOT row_musl_dsc)
    list(APPEND paths ${row_musl_specs})
  endif()
  foreach(ask IN LISTS asks)
    execute_process(COMMAND ${compiler} ${ask} OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}")
      # The native driver names as and ld alone: it runs them from PATH.
      find_program(path_${path} "${path}" NO_CACHE)
      set(path ${path_${path}})
    endif()
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "buildinfo: ${compiler} ${ask} gives '${path}', no file")
    endif()
    list(APPEND paths ${path})
  endforeach()
  set(${variable} ${paths} PARENT_SCOPE)
endfunction()

# The Debian packages whose file the one at path is, from `dpkg-query -S`'s answer (text) for
# names, the names dpkg may know it by (zorvan_dpkg_names), in the order they count: the first
# that the answer names decides. dpkg lists every package that ships a name; where a package
# diverts it ("diversion by P from: name") the file there is P's, and where the machine's admin
# did ("local diversion from: name") it is no package's. "" where it is no package's.
function(zorvan_dpkg_owners names text variable)
  string(REPLACE "\n" ";" lines "${text}")
  set(known "")
  set(owned_by "")
  # dpkg gives a name's diversion before the packages that ship it: the first line decides.
  foreach(line IN LISTS lines)
    if(line MATCHES "^(local diversion from|diversion by ([^ ]+) from|([^ ,]+(, [^ ,]+)*)): (/.*)$")
      list(APPEND known "${CMAKE_MATCH_5}")
      string(REPLACE ", " "," owner "-${CMAKE_MATCH_2}${CMAKE_MATCH_3}") # "-": no package's
      list(APPEND owned_by "${owner}")
    endif()
  endforeach()
  foreach(name IN LISTS names)
    list(FIND known "${name}" at)
    if(at GREATER -1)
      list(GET owned_by ${at} owners)
      string(REGEX REPLACE "^-" "" owners "${owners}")
      string(REPLACE "," ";" owners "${owners}")
      set(${variable} "${owners}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# The names dpkg may know the file at path by, in the order they count: the path it ran by and
# the file it resolves to (through the alternatives), each also by its /bin or /lib name, as
# dpkg records it on a merged /usr.
function(zorvan_dpkg_names path variable)
  file(REAL_PATH ${path} real)
  set(names "")
  foreach(candidate IN ITEMS ${real} ${path})
    list(APPEND names ${candidate})
    if(candidate MATCHES "^/usr(/(bin|sbin|lib[^/]*)/.*)$")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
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

# Writes file for the release of version made at epoch from the builds of platforms, each in
# build_root/<platform>, with the SHA256 and size of each of artifacts (names in dist_dir).
function(zorvan_write_buildinfo file version epoch build_root platforms dist_dir artifacts)
  set(paths "")
  set(sources "")
  foreach(platform IN LISTS platforms)
    zorvan_platform_inputs(${build_root}/${platform} ${platform} inputs)
    list(APPEND paths ${inputs})
    zorvan_platform_row(${platform} row)
    if(row_musl_dsc)
      file(SHA256 ${row_musl_dsc} sum)
      file(SIZE ${row_musl_dsc} size)
      get_filename_component(name ${row_musl_dsc} NAME)
      list(APPEND sources "${sum} ${size} ${name}")
    endif()
  endforeach()
  # What packs them: the cmake that runs this, and what cpack and the archives run.
  list(APPEND paths ${CMAKE_COMMAND})
  foreach(tool IN ITEMS dpkg-deb rpmbuild zip gzip tar)
    find_program(path_${tool} ${tool} NO_CACHE)
    if(NOT path_${tool})
      message(FATAL_ERROR "buildinfo: ${tool} is missing")
    endif()
    list(APPEND paths ${path_${tool}})
  endforeach()
  # Each path as its package sees it, all asked of dpkg-query at once (it fails when any name is
  # no package's; its answer for the others stands): the first of its names that a package has,
  # or that the admin diverted, counts. A path that no package has is named by the name it ran
  # by, with the version it says.
  list(REMOVE_DUPLICATES paths)
  set(asked "")
  foreach(path IN LISTS paths)
    zorvan_dpkg_names(${path} names)
    list(APPEND asked ${names})
  endforeach()
  list(REMOVE_DUPLICATES asked)
  execute_process(COMMAND dpkg-query -S ${asked} OUTPUT_VARIABLE answer ERROR_QUIET)
  set(packages "")
  set(unpackaged "")
  foreach(path IN LISTS paths)
    zorvan_dpkg_names(${path} names)
    zorvan_dpkg_owners("${names}" "${answer}" owners)
    if(owners)
      list(APPEND packages ${owners})
    else()
      get_filename_component(name ${path} NAME)
      zorvan_tool_version(${path} tool_version)
      list(APPEND unpackaged "${name} (= ${tool_version})")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)
  execute_process(COMMAND dpkg-query -W -f "\${binary:Package} (= \${Version})\n" ${packages}
    OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" versions "${versions}")
  string(REPLACE "\n" ",\n " versions "${versions}")

  file(STRINGS /etc/os-release pretty REGEX "^PRETTY_NAME=")
  string(REGEX REPLACE "^PRETTY_NAME=\"?([^\"]*)\"?$" "\\1" pretty "${pretty}")
  file(STRINGS /etc/debian_version debian_version LIMIT_COUNT 1)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(sums "")
  foreach(name IN LISTS artifacts)
    file(SHA256 ${dist_dir}/${name} sum)
    file(SIZE ${dist_dir}/${name} size)
    string(APPEND sums "\n ${sum} ${size} ${name}")
  endforeach()
  set(text "Format: 1.0\nSource: zorvan\nVersion: ${version}\n")
  string(APPEND text "Build-Origin: ${pretty}\nBuild-Debian-Version: ${debian_version}\n"
    "Build-Architecture: ${architecture}\nEnvironment:\n SOURCE_DATE_EPOCH=\"${epoch}\"\n")
  string(APPEND text "Checksums-Sha256:${sums}\n")
  # Debian's source packages that rows build from, named by their .dsc as Checksums-Sha256 names
  # a file.
  if(sources)
    list(JOIN sources "\n " sources)
    string(APPEND text "Built-From-Source:\n ${sources}\n")
  endif()
  string(APPEND text "Installed-Build-Depends:\n ${versions}\n")
  # Tools that ran from outside any Debian package, by name and the version they say.
  if(unpackaged)
    list(REMOVE_DUPLICATES unpackaged)
    list(SORT unpackaged)
    list(JOIN unpackaged ",\n " unpackaged)
    string(APPEND text "Unpackaged-Build-Tools:\n ${unpackaged}\n")
  endif()
  file(WRITE ${file} "${text}")
endfunction()
