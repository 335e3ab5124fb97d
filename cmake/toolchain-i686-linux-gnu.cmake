# Cross build for 32-bit x86 Linux (Debian: g++-i686-linux-gnu), run under
# qemu-i386 with the CPU models of the tests. The analysis objects get -msse2
# -mfpmath=sse from FourierFlags, keyed on CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FOURIER_LINUX_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
