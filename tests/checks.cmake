# What the check scripts (tests/*_test.cmake) share: where one works, and how one ends.

# A directory of the check's own, named for it, in TMPDIR (or /tmp); the check removes it.
function(zorvan_check_work name variable)
  set(work "$ENV{TMPDIR}")
  if(NOT work)
    set(work /tmp)
  endif()
  string(RANDOM LENGTH 8 key)
  set(${variable} ${work}/${name}-${key} PARENT_SCOPE)
endfunction()

# Ends a check: each of failures on a line of its own, failing it; else the summary, said once.
function(zorvan_check_end failures summary)
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
  message(STATUS "${summary}")
endfunction()
