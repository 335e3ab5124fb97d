# Cross build for 64-bit Arm Linux (Debian: g++-aarch64-linux-gnu), run under
# qemu-aarch64. GCC contracts a*b+c into fused multiply-adds here unless told
# not to; the tests check that the library holds none (-ffp-contract=off).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FOURIER_LINUX_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
