# Run by cpack between staging the files and packing them: every staged file and directory gets
# the source date. rpmbuild only clamps times later than it, so a file built or checked out before
# the last commit would keep its own time in the RPM.
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
