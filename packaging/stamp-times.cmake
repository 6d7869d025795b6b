# Run by cpack between staging the files and packing them: each staged file and directory gets
# the release's one time, whatever time its source had on disk (a checkout's time differs).
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @${CPACK_ZORVAN_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
