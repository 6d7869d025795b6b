# Packs members of directory (paths relative to it) into archive under top/, its bytes depending
# on nothing but the files' contents and exec bits: names sorted, root's, modes 644 or 755, the
# epoch's time; gzip -n leaves out name and time. The one way a tar.gz of zorvan is packed.
function(zorvan_write_tar_gz directory members top epoch archive)
  file(REMOVE ${archive})
  execute_process(COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu
      --mode=u=rwX,go=rX --mtime=@${epoch} --transform=s,^,${top}/, -cf - ${members}
    COMMAND gzip -9n
    WORKING_DIRECTORY ${directory}
    OUTPUT_FILE ${archive}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The source release, archive zorvan-VERSION.tar.gz (its top directory named alike), for
# `package_source` and the release. From a checkout, what git tracks and the tree holds: a stray
# file of a maintainer's tree is no part of a release. From a tree without git (the release's
# own source tarball, unpacked), every file but the build trees .gitignore names: the same files,
# so the same bytes.
function(zorvan_write_source_tarball source_dir epoch archive)
  file(REAL_PATH ${source_dir} source_dir)
  execute_process(COMMAND git -c safe.directory=* rev-parse --show-toplevel
    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE checkout OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  set(members "")
  if(checkout STREQUAL source_dir) # not a tree below another's checkout either
    execute_process(COMMAND git -c safe.directory=* -c core.quotePath=false ls-files
      WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE tracked COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^\n]+" tracked "${tracked}")
    foreach(member IN LISTS tracked) # a tracked file removed from the tree is not there to pack
      if(EXISTS ${source_dir}/${member} OR IS_SYMLINK ${source_dir}/${member})
        list(APPEND members ${member})
      endif()
    endforeach()
  else()
    # .gitignore's top-level directories ("/build*/"), as regular expressions.
    file(STRINGS ${source_dir}/.gitignore ignored REGEX "^/[^/]+/$")
    list(TRANSFORM ignored REPLACE "[.]" "\\\\.")
    list(TRANSFORM ignored REPLACE "[*]" "[^/]*")
    list(TRANSFORM ignored REPLACE "^/(.*)/$" "^\\1$")
    list(JOIN ignored "|" ignored)
    # Left out before descending: a build tree may hold anything, a whole Debian root with /proc
    # bound in, or a file named "[" that would join the list elements after it into one.
    file(GLOB entries RELATIVE ${source_dir} LIST_DIRECTORIES true ${source_dir}/* ${source_dir}/.*)
    list(FILTER entries EXCLUDE REGEX "^\\.git$") # a worktree's .git is a file
    foreach(entry IN LISTS entries)
      if(NOT IS_DIRECTORY ${source_dir}/${entry} OR IS_SYMLINK ${source_dir}/${entry})
        list(APPEND members ${entry})
      elseif(NOT ignored OR NOT entry MATCHES "${ignored}")
        file(GLOB_RECURSE below RELATIVE ${source_dir} LIST_DIRECTORIES false
          ${source_dir}/${entry}/*)
        list(APPEND members ${below})
      endif()
    endforeach()
  endif()
  get_filename_component(name ${archive} NAME)
  string(REGEX REPLACE "\\.tar\\.gz$" "" top ${name})
  zorvan_write_tar_gz(${source_dir} "${members}" ${top} ${epoch} ${archive})
endfunction()
