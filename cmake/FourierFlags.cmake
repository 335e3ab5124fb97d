# The target's instruction sets, and the compiler flags that the arithmetic
# depends on.
#
# FOURIER_X86: x86 (32- or 64-bit): the SSE2, AVX2 and AVX-512 variants are
#   built (AVX-512 unless FOURIER_AVX512 is OFF). The one place this is
#   decided; the code learns it from the definition FOURIER_X86.
# FOURIER_ARITHMETIC_FLAGS: no contraction into fused multiply-adds, no
#   x87 on 32-bit x86 (SSE2 rounds every operation to double), no errno so
#   that sqrt is the correctly rounded instruction.
#   With FOURIER_TRAP_SIGNED_OVERFLOW (clang; the clang preset), a signed
#   integer overflow in the library or a test program executes a trap
#   instruction instead of wrapping or being assumed away: UBSan's check
#   without its runtime, so the libraries still load into any process and
#   every test runs, Python's included.
# FOURIER_FREESTANDING_FLAGS: nothing that needs a C++ runtime.
# FOURIER_AVX2_FLAGS: for the AVX2 variant only.
# FOURIER_AVX512: whether x86 builds have the AVX-512 variant (an option).
# FOURIER_AVX512_FLAGS: for the AVX-512 variant only (F: no instruction of
#   DQ, VL or BW, so the row's CPU check asks for F alone).
# FOURIER_UNWIND_FLAGS: the unwind tables a target's ABI wants, for the
#   library's objects and the DLL's own.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(FOURIER_X86 ON)
else()
  set(FOURIER_X86 OFF)
endif()

set(FOURIER_ARITHMETIC_FLAGS -ffp-contract=off -fno-math-errno)
option(FOURIER_TRAP_SIGNED_OVERFLOW "Trap on signed integer overflow (clang)" OFF)
if(FOURIER_TRAP_SIGNED_OVERFLOW)
  list(APPEND FOURIER_ARITHMETIC_FLAGS -fsanitize=signed-integer-overflow
       -fsanitize-trap=signed-integer-overflow)
endif()
if(FOURIER_X86 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND FOURIER_ARITHMETIC_FLAGS -msse2 -mfpmath=sse)
endif()
set(FOURIER_FREESTANDING_FLAGS -fno-exceptions -fno-rtti -fno-threadsafe-statics)
set(FOURIER_AVX2_FLAGS -mavx2 -mfma)
option(FOURIER_AVX512 "x86: build the AVX-512 variant and dispatch to it" ON)
set(FOURIER_AVX512_FLAGS -mavx512f -mavx2 -mfma)
# 64-bit Windows aligns the stack to 16 bytes and GCC cannot realign it there
# for 32- or 64-byte values (GCC bug 54412): an aligned AVX move to a spilled
# or by-reference __m256d or __m512d then faults. The assembler writes such
# moves unaligned (binutils 2.38 and later), as fast on aligned data.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(APPEND FOURIER_AVX2_FLAGS -Wa,-muse-unaligned-vector-move)
  list(APPEND FOURIER_AVX512_FLAGS -Wa,-muse-unaligned-vector-move)
endif()
# GCC 12 under AddressSanitizer: the fake frames of its use-after-return
# check are aligned to 32 bytes, yet GCC moves 64-byte values to them with
# aligned stores, which fault (the asan preset checks use after return).
# The AVX-512 variant's file is compiled without that check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  list(APPEND FOURIER_AVX512_FLAGS --param=asan-use-after-return=0)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(FOURIER_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
endif()
# 32-bit Windows: no DWARF unwind tables (.eh_frame): only an unwinder that a
# C runtime registers at start-up reads them, and 32-bit Windows unwinds
# through the SEH chain on the stack, not through tables. The code is the
# same without. The 64-bit unwind data (.pdata, .xdata) is part of the ABI:
# kept, as are the tables of every other target.
set(FOURIER_UNWIND_FLAGS "")
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(FOURIER_UNWIND_FLAGS -fno-asynchronous-unwind-tables)
endif()
