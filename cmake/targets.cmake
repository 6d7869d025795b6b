# Every platform zorvan is built for, one row each: the toolchain file, the tests and the release
# all read this table. Fields, separated by |: name, GNU triplet of Debian's compiler for it, that
# compiler's Debian package, Debian architecture, RPM architecture, and what runs its programs on
# an x86_64 build machine (empty: nothing; this kernel runs no 32-bit x86 program natively).
set(ZORVAN_TARGETS
  "linux-x86_64|x86_64-linux-gnu|g++|amd64|x86_64|"
  "linux-aarch64|aarch64-linux-gnu|g++-aarch64-linux-gnu|arm64|aarch64|qemu-aarch64-static"
  "linux-armhf|arm-linux-gnueabihf|g++-arm-linux-gnueabihf|armhf|armv7hl|qemu-arm-static"
  "linux-riscv64|riscv64-linux-gnu|g++-riscv64-linux-gnu|riscv64|riscv64|qemu-riscv64-static"
  "linux-i686|i686-linux-gnu|g++-i686-linux-gnu|i386|i686|qemu-i386-static"
  "windows-x64|x86_64-w64-mingw32|g++-mingw-w64-x86-64|||wine64"
  "windows-x86|i686-w64-mingw32|g++-mingw-w64-i686|||")

set(ZORVAN_TARGET_FIELDS name triplet package deb_arch rpm_arch runner)

# Sets <prefix>_name, _triplet, _package, _deb_arch, _rpm_arch and _runner in the caller's scope
# from the row called name; all of them empty when no row has that name.
function(zorvan_target name prefix)
  set(values "")
  foreach(row IN LISTS ZORVAN_TARGETS)
    string(FIND "${row}" "${name}|" position)
    if(position EQUAL 0)
      string(REPLACE "|" ";" values "${row}")
    endif()
  endforeach()
  foreach(field IN LISTS ZORVAN_TARGET_FIELDS)
    set(value "")
    if(values)
      list(POP_FRONT values value)
    endif()
    set(${prefix}_${field} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

# The names of all rows, in the table's order.
function(zorvan_target_names variable)
  set(names "")
  foreach(row IN LISTS ZORVAN_TARGETS)
    string(REGEX REPLACE "\\|.*" "" name "${row}")
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()
