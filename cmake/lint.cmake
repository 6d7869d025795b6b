# The command's own sources are linted as they compile, so that the build's own graph says what is
# linted again after an edit: clang-tidy with the checks of .clang-tidy, and cppcheck with its
# POSIX knowledge. A finding fails the build. A tool that is missing lints nothing, and the test
# that holds it says so (tests/needs.txt).
find_program(ZORVAN_CLANG_TIDY clang-tidy)
find_program(ZORVAN_CPPCHECK cppcheck)
set(ZORVAN_CPPCHECK_COMMAND ${ZORVAN_CPPCHECK} --enable=warning,style,performance,portability
  --std=c++17 --library=posix --inline-suppr --quiet --error-exitcode=1)

function(zorvan_lint) # targets...
  # What the build graph does not see: a source is linted again when the checks or a linter change.
  set(depends ${PROJECT_SOURCE_DIR}/.clang-tidy)
  if(ZORVAN_CLANG_TIDY)
    set_property(TARGET ${ARGN} PROPERTY CXX_CLANG_TIDY ${ZORVAN_CLANG_TIDY} --quiet)
    file(REAL_PATH ${ZORVAN_CLANG_TIDY} tool)
    list(APPEND depends ${tool})
  endif()
  if(ZORVAN_CPPCHECK)
    set_property(TARGET ${ARGN} PROPERTY CXX_CPPCHECK ${ZORVAN_CPPCHECK_COMMAND})
    file(REAL_PATH ${ZORVAN_CPPCHECK} tool)
    list(APPEND depends ${tool})
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
      ${depends})
  endforeach()
endfunction()

# The Windows snapshot, which no compiler of this build compiles: clang reads it for mingw-w64's
# target, whose C++ and Windows headers it finds itself. It is read again when it, a header of
# src/ or of this build, or .clang-tidy changed.
function(zorvan_lint_windows source) # the target lint_windows, made with everything
  find_program(ZORVAN_MINGW_CXX x86_64-w64-mingw32-g++)
  if(NOT ZORVAN_CLANG_TIDY OR NOT ZORVAN_MINGW_CXX)
    return()
  endif()
  set(root ${PROJECT_SOURCE_DIR})
  file(GLOB headers CONFIGURE_DEPENDS ${root}/src/*.h ${root}/src/*/*.h)
  set(passed ${PROJECT_BINARY_DIR}/lint-windows.passed)
  add_custom_command(OUTPUT ${passed}
    COMMAND ${ZORVAN_CLANG_TIDY} --quiet ${source} -- -std=c++17 --target=x86_64-w64-mingw32
      -I${root}/src -I${PROJECT_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -E touch ${passed}
    DEPENDS ${source} ${headers} ${root}/.clang-tidy ${PROJECT_BINARY_DIR}/generated/version.h
    WORKING_DIRECTORY ${root} VERBATIM)
  add_custom_target(lint_windows ALL DEPENDS ${passed})
endfunction()
