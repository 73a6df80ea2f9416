# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads)
# and runs the resulting programs under Wine.
#
#     cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
# The -posix compilers, not the -win32 ones: their runtime implements
# std::thread and pthreads (thread attributes included) on winpthreads.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Headers and libraries come from the target's tree only; programs that run
# during the build come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package puts the 64-bit loader outside PATH; the `wine`
# launcher script is only a recommendation of it.
find_program(WINE64_LOADER NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
             DOC "Wine's 64-bit loader, the emulator that runs the Windows programs")
if(WINE64_LOADER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64_LOADER})
endif()

# Programs reserve the 1 MiB stack that Windows programs get by default
# (MinGW's linker would reserve 2 MiB), for their main thread and for threads
# started without a size, so that tests see the depth a Windows thread has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--stack,1048576")
