# The part of the Linux cross toolchain files that does not depend on the
# target: Debian's cross tools named by FOURIER_LINUX_TRIPLET, and libraries,
# headers and packages looked up under its sysroot only. The programs run
# under qemu-user (CMAKE_CROSSCOMPILING_EMULATOR, set by the presets).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${FOURIER_LINUX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FOURIER_LINUX_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${FOURIER_LINUX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
