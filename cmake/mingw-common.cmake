# What both mingw-w64 toolchain files share: the compilers of the triplet in _orv_mingw (posix
# threads), where the target's libraries are, static linking, and wine to run the tests.
set(CMAKE_C_COMPILER ${_orv_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_orv_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_orv_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_orv_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only DLLs that every Windows has: the C++ runtime, libgcc and winpthreads go into the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The tests run under wine. Debian's /usr/bin/wine starts wine64 for a 64-bit program too, but
# first complains on standard error when the 32-bit wine is missing: ask for wine64 itself.
find_program(ORV_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(ORV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORV_WINE})
endif()
