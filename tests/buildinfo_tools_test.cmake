# How the buildinfo names what ran, on a maintainer's machine rather than a fresh image: the
# package whose file is at a path, from dpkg-query -S's own output (a package's file, one of
# another architecture, one that two packages ship, one that a package diverts, one that the
# admin diverted, none); the compiler behind ccache first on PATH; the version a tool of no
# package says; a compiler that echoes back a library it has not, which must stop it.
# Usage: cmake -P buildinfo_tools_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/buildinfo.cmake)
set(failures "")

# path | what dpkg-query -S path printed (\n between lines) | the owners expected
set(objcopy /usr/bin/x86_64-linux-gnu-objcopy)
set(cases
  "/usr/bin/cmake|cmake: /usr/bin/cmake|cmake"
  "/usr/lib/aarch64-linux-musl/musl-gcc.specs|musl-dev:arm64: /usr/lib/aarch64-linux-musl/musl-gcc.specs|musl-dev:arm64"
  "/usr/lib/gcc/x86_64-linux-gnu/12/libgcc.a|libgcc-12-dev:amd64, libgcc-12-dev:i386: /usr/lib/gcc/x86_64-linux-gnu/12/libgcc.a|libgcc-12-dev:amd64,libgcc-12-dev:i386"
  # binutils-multiarch diverts binutils' tools for every architecture: the file there is its own.
  "${objcopy}|diversion by binutils-multiarch from: ${objcopy}\\ndiversion by binutils-multiarch to: ${objcopy}.single\\nbinutils-multiarch, binutils-x86-64-linux-gnu: ${objcopy}|binutils-multiarch"
  # Diverted by the machine's admin (dpkg-divert --local): what lies there is no package's.
  "/usr/bin/zip|local diversion from: /usr/bin/zip\\nlocal diversion to: /usr/bin/zip.distrib\\nzip: /usr/bin/zip|"
  # Lines of another path asked in the same call count for nothing here.
  "/usr/bin/tar|diversion by other from: /usr/bin/gzip\\ntar: /usr/bin/tar\\ngzip, other: /usr/bin/gzip|tar"
  "/usr/local/bin/cmake||")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields path text expected)
  string(REPLACE "," ";" expected "${expected}")
  string(REPLACE "\\n" "\n" text "${text}")
  zorvan_dpkg_owners(${path} "${text}\n" owners)
  if(NOT owners STREQUAL expected)
    list(APPEND failures "dpkg-query -S ${path}: owners '${owners}', not '${expected}'")
  endif()
endforeach()

# A directory first on PATH with ccache's links, as Debian's /usr/lib/ccache has them, and a
# tool of no package that says its version.
set(work ${CMAKE_CURRENT_BINARY_DIR}/buildinfo-tools)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/ccache ${work}/own)
file(WRITE ${work}/ccache-program "#!/bin/sh\nexit 1\n")
file(CHMOD ${work}/ccache-program FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(RENAME ${work}/ccache-program ${work}/ccache/ccache)
file(CREATE_LINK ccache ${work}/ccache/g++ SYMBOLIC)
file(WRITE ${work}/own/tool "#!/bin/sh\necho 'tool, a build of its own, version 4.5.6-rc1 (2026)'\n")
file(CHMOD ${work}/own/tool FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# Debian's g++ (a prerequisite) is /usr/bin/g++, whatever this machine's PATH holds before it.
set(real_compiler /usr/bin/g++)
set(ENV{PATH} "${work}/ccache:/usr/bin:/bin")
zorvan_behind_wrapper(${work}/ccache/g++ behind)
if(NOT behind STREQUAL real_compiler)
  list(APPEND failures "behind ccache's g++: '${behind}', not ${real_compiler}")
endif()
zorvan_behind_wrapper(${real_compiler} itself)
if(NOT itself STREQUAL real_compiler)
  list(APPEND failures "${real_compiler}, no wrapper, taken for '${itself}'")
endif()
zorvan_tool_version(${work}/own/tool version)
if(NOT version STREQUAL "4.5.6-rc1")
  list(APPEND failures "the tool's version: '${version}', not 4.5.6-rc1")
endif()
# A driver that echoes back a library it has not (gcc's -print-file-name does) stops the
# buildinfo, naming the answer: a package left out would go unseen.
file(WRITE ${work}/driver "#!/bin/sh\ncase $1 in -print-file-name=*) echo \"\${1#*=}\" ;; *) echo /bin/true ;; esac\n")
file(CHMOD ${work}/driver FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${work}/build-tools.txt "${work}/driver\n")
file(WRITE ${work}/inputs.cmake "include(\"${CMAKE_CURRENT_LIST_DIR}/../cmake/buildinfo.cmake\")\n"
  "zorvan_platform_inputs(\"${work}\" windows-x64 inputs)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${work}/inputs.cmake RESULT_VARIABLE status
  ERROR_VARIABLE said)
string(REGEX REPLACE "[ \n]+" " " said "${said}")
if(status EQUAL 0 OR NOT said MATCHES "-print-file-name=libmsvcrt.a gives 'libmsvcrt.a', no file")
  list(APPEND failures "a driver without libmsvcrt.a: status ${status}, '${said}'")
endif()
file(REMOVE_RECURSE ${work})

list(LENGTH cases count)
zorvan_check_end("${failures}" "buildinfo tools: ${count} answers of dpkg-query, ccache, a tool's own version")
