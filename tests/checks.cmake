# What the check scripts (tests/*_test.cmake) share: how one ends.

# Ends a check: each of failures on a line of its own, failing it; else the summary, said once.
function(zorvan_check_end failures summary)
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
  message(STATUS "${summary}")
endfunction()
