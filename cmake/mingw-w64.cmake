# The part of the MinGW-w64 toolchain files that does not depend on the
# target: the tools named by FOURIER_MINGW_TRIPLET, and libraries, headers
# and packages looked up under its sysroot only.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${FOURIER_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FOURIER_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${FOURIER_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FOURIER_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
