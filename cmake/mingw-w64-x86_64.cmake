# Cross-building the Windows program on Linux with MinGW-w64 (64-bit, posix threads):
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DAXO_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex need it in GCC 12.
set(CMAKE_C_COMPILER ${DAXO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DAXO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DAXO_MINGW_TRIPLE}-windres)

# Libraries and headers for Windows come only from the MinGW tree.
set(CMAKE_FIND_ROOT_PATH /usr/${DAXO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# M_PI and its kin, which the C library on Linux offers by default.
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")

# One self-contained program: no compiler runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run through Wine; a native Windows build needs no emulator.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(DAXO_WINE wine)
  if(DAXO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DAXO_WINE})
  endif()
endif()
# Tests are listed when ctest runs, so building needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# No benchmark library is built for Windows; the Linux build measures speed.
set(DAXO_BENCHMARKS OFF CACHE BOOL "Build the benchmarks")
