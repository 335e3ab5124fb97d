# Cross build for IBM Z Linux (Debian: g++-s390x-linux-gnu), big-endian, run
# under qemu-s390x. GCC contracts a*b+c into fused multiply-adds here unless
# told not to; the tests check that the library holds none (-ffp-contract=off).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(FOURIER_LINUX_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
