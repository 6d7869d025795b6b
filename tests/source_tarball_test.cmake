# What the source tarball holds of a tree. Of a tree without git (a .git that git cannot read,
# a directory as in a checkout or a file as in a worktree): all but git's own and the top-level
# directories .gitignore names (a * in a name, a . taken as itself) with whatever they hold, a
# file named "[" among it; nothing else, not a file or a deeper directory of such a name. Of a
# checkout, with a path with a space: what git tracks and the tree holds, not a stray file or one
# that git ignores, nor one removed from the tree; and a tree inside another's checkout is no
# checkout of its own.
# Usage: cmake -P source_tarball_test.cmake   (TMPDIR: where its trees go)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/tarball.cmake)
set(failures "")
zorvan_check_work(source-tarball work)

function(listing tree variable) # the tarball's members, below its top directory
  file(REMOVE_RECURSE ${tree}-out)
  file(MAKE_DIRECTORY ${tree}-out)
  zorvan_write_source_tarball(${tree} 0 ${tree}-out/zorvan-9.tar.gz)
  execute_process(COMMAND tar -tzf ${tree}-out/zorvan-9.tar.gz OUTPUT_VARIABLE listed
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" listed "${listed}")
  list(TRANSFORM listed REPLACE "^zorvan-9/" "")
  set(${variable} ${listed} PARENT_SCOPE)
endfunction()

set(kept README src/a.c src/build/deep buildinfo.cmake outer/x axb/y)
set(left_out build/x build/root/usr/bin/[ build-release/dist/y out/z a.b/w)
foreach(git IN ITEMS directory file)
  set(tree ${work}/${git})
  file(WRITE ${tree}/.gitignore "/build*/\n/out/\n/a.b/\n*.o\n")
  foreach(member IN LISTS kept left_out)
    file(WRITE ${tree}/${member} "${member}\n")
  endforeach()
  if(git STREQUAL "directory")
    file(WRITE ${tree}/.git/HEAD "ref: refs/heads/main\n")
  else()
    file(WRITE ${tree}/.git "gitdir: /elsewhere/.git/worktrees/zorvan\n")
  endif()
  listing(${tree} listed)
  set(expected .gitignore ${kept})
  list(SORT expected)
  if(NOT listed STREQUAL expected)
    list(APPEND failures "with .git a ${git}, the tarball holds '${listed}', not '${expected}'")
  endif()
endforeach()

# Checkouts: the tree itself (in a path with a space), and a tree inside another one's.
set(tree "${work}/a checkout")
set(tracked .gitignore README src/a.c)
foreach(member IN LISTS tracked ITEMS gone notes.txt x.o build/y)
  file(WRITE "${tree}/${member}" "${member}\n")
endforeach()
file(WRITE "${tree}/.gitignore" "/build*/\n*.o\n")
foreach(command IN ITEMS "init -q" "add ${tracked} gone" "commit -qm tracked")
  separate_arguments(command)
  execute_process(COMMAND git -c user.name=zorvan -c user.email=zorvan@invalid ${command}
    WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE "${tree}/gone")
listing("${tree}" listed)
if(NOT listed STREQUAL tracked)
  list(APPEND failures
    "of a checkout, the tarball holds '${listed}', not what git tracks '${tracked}'")
endif()
set(inner "${tree}/build/unpacked")
file(WRITE "${inner}/.gitignore" "/build*/\n")
file(WRITE "${inner}/stray" "\n")
listing("${inner}" listed)
if(NOT listed STREQUAL ".gitignore;stray")
  list(APPEND failures "of a tree inside a checkout, the tarball holds '${listed}', not all it has")
endif()
file(REMOVE_RECURSE ${work})
zorvan_check_end("${failures}"
  "source tarball: what git tracks of a checkout; of a tree, all but .gitignore's build trees")
