# Cross-builds sitepatterns.exe and sitepatterns-convert.exe for 64-bit
# Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix); ctest runs
# the unit tests through wine (Debian's wine64). GoogleTest is built for
# the target from Debian's googletest sources, without which the tests are
# skipped. Given a Linux build with its tests, ctest also compares the
# programs with it and runs its table of the converter's cases:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#       -DSITEPATTERNS_LINUX_BUILD="$PWD/build"
#   cmake --build build-windows --parallel 4
#   ctest --test-dir build-windows --output-on-failure
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# wine's own messages kept to its errors, which the tests show apart from
# the program's. Debian's wine64 has no preloader to hold the addresses
# that wine must have before its loader runs, and the kernel places the
# loader's heap anywhere in the 1 GiB after it, now and then over the
# shared user data's fixed address (0x7ffe0000): wine then fails to start
# the program ("failed to map the shared user data: c0000018") with status
# 1. setarch -R leaves the heap right after the loader, far from it.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch x86_64 -R env WINEDEBUG=-all,err+all /usr/lib/wine/wine64)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: no MinGW runtime DLLs to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
