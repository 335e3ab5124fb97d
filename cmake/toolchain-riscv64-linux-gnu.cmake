# Cross build for 64-bit RISC-V Linux (Debian: g++-riscv64-linux-gnu), run
# under qemu-riscv64. GCC contracts a*b+c into fused multiply-adds here unless
# told not to; the tests check that the library holds none (-ffp-contract=off).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(FOURIER_LINUX_TRIPLET riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
