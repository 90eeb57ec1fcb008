# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-thread g++, so std::thread and
# std::mutex work). Only the core and its tests build this way: there is no Qt for Windows on this side.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# This compiler's string headers give false -Wrestrict alarms on `"text" + std::string` at -O2; the native
# compiler, with the same code, gives none.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# Linked whole, so the executables run under Wine without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run through Wine (ctest); scripts/windows-core.sh sets up a throwaway prefix for it.
find_program(KAVRIN_WINE NAMES wine wine64)
if(KAVRIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVRIN_WINE})
endif()
