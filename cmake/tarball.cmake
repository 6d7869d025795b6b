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
# `package_source` and the release: every file of source_dir but git's own and the build trees
# .gitignore names, so that a checkout and a tree without .git give the same bytes. Anything else
# in the tree goes in too: a release is made from a clean one.
function(zorvan_write_source_tarball source_dir epoch archive)
  # .gitignore's top-level directories ("/build*/"), as regular expressions.
  set(left_out "^\\.git/")
  file(STRINGS ${source_dir}/.gitignore ignored REGEX "^/[^/]+/$")
  foreach(pattern IN LISTS ignored)
    string(REGEX REPLACE "^/(.*)/$" "\\1" pattern "${pattern}")
    string(REPLACE "." "\\." pattern "${pattern}")
    string(REPLACE "*" "[^/]*" pattern "${pattern}")
    list(APPEND left_out "^${pattern}/")
  endforeach()
  file(GLOB_RECURSE members RELATIVE ${source_dir} LIST_DIRECTORIES false ${source_dir}/*)
  foreach(regex IN LISTS left_out)
    list(FILTER members EXCLUDE REGEX "${regex}")
  endforeach()
  get_filename_component(name ${archive} NAME)
  string(REGEX REPLACE "\\.tar\\.gz$" "" top ${name})
  zorvan_write_tar_gz(${source_dir} "${members}" ${top} ${epoch} ${archive})
endfunction()
