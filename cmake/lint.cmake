# The command's own sources are linted as they compile, so that the build's own graph says what is
# linted again after an edit: clang-tidy with the checks of .clang-tidy, and cppcheck with its
# POSIX knowledge. A finding fails the build. A tool that is missing lints nothing, and the test
# that holds it says so (tests/needs.txt). The programs are found as the tests' needs find them
# (platforms.cmake, included first).
zorvan_find_program(clang-tidy ZORVAN_CLANG_TIDY)
zorvan_find_program(cppcheck ZORVAN_CPPCHECK)
# What the build graph does not see: a source is linted again when the checks or a linter change.
set(ZORVAN_LINT_DEPENDS ${PROJECT_SOURCE_DIR}/.clang-tidy)
foreach(tool IN ITEMS ZORVAN_CLANG_TIDY ZORVAN_CPPCHECK)
  if(${tool})
    file(REAL_PATH ${${tool}} path)
    list(APPEND ZORVAN_LINT_DEPENDS ${path})
  endif()
endforeach()

function(zorvan_lint) # targets...
  if(ZORVAN_CLANG_TIDY)
    set_property(TARGET ${ARGN} PROPERTY CXX_CLANG_TIDY ${ZORVAN_CLANG_TIDY} --quiet)
  endif()
  if(ZORVAN_CPPCHECK)
    set_property(TARGET ${ARGN} PROPERTY CXX_CPPCHECK ${ZORVAN_CPPCHECK}
      --enable=warning,style,performance,portability --std=c++17 --library=posix --inline-suppr
      --quiet --error-exitcode=1)
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
      ${ZORVAN_LINT_DEPENDS})
  endforeach()
endfunction()

# The Windows snapshot, which no compiler of this build compiles: clang reads it for mingw-w64's
# target, whose C++ and Windows headers it finds itself. It is read again when it, a header of
# src/ or of this build, the checks or clang-tidy changed.
function(zorvan_lint_windows source) # the target lint_windows, made with everything
  zorvan_find_program(x86_64-w64-mingw32-g++ mingw_cxx)
  if(NOT ZORVAN_CLANG_TIDY OR NOT mingw_cxx)
    return()
  endif()
  set(root ${PROJECT_SOURCE_DIR})
  file(GLOB headers CONFIGURE_DEPENDS ${root}/src/*.h ${root}/src/*/*.h)
  set(passed ${PROJECT_BINARY_DIR}/lint-windows.passed)
  add_custom_command(OUTPUT ${passed}
    COMMAND ${ZORVAN_CLANG_TIDY} --quiet ${source} -- -std=c++17 --target=x86_64-w64-mingw32
      -I${root}/src -I${PROJECT_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -E touch ${passed}
    DEPENDS ${source} ${headers} ${ZORVAN_LINT_DEPENDS} ${PROJECT_BINARY_DIR}/generated/version.h
    WORKING_DIRECTORY ${root} VERBATIM)
  add_custom_target(lint_windows ALL DEPENDS ${passed})
endfunction()
