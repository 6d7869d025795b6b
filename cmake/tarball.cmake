# zorvan_write_tar_gz(): members of directory (paths relative to it) into archive, under top/,
# with the bytes depending on nothing but the files' contents and exec bits: names sorted, root
# as owner, modes rw-r--r-- or rwxr-xr-x, every time the epoch's; gzip -n leaves out the tar's
# name and time. The one way a tar.gz of zorvan is packed.
function(zorvan_write_tar_gz directory members top epoch archive)
  file(REMOVE ${archive})
  execute_process(COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu
      --mode=u=rwX,go=rX --mtime=@${epoch} --transform=s,^,${top}/, -cf - ${members}
    COMMAND gzip -9n
    WORKING_DIRECTORY ${directory}
    OUTPUT_FILE ${archive}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()
