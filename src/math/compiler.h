// Compiler facts the arithmetic depends on.
#ifndef FOURIER_COMPILER_H
#define FOURIER_COMPILER_H

// The kernel and the analysis spell out every rounding. Two compiler habits
// would silently change results and are ruled out for the whole project by
// the build: contraction of a*b+c into a fused multiply-add
// (-ffp-contract=off) and x87 excess precision on 32-bit x86 (-msse2
// -mfpmath=sse). Fused multiply-adds appear only where the code asks for one
// by name (Ops::mul_add, neg_mul_add, fms), and only fuse where the
// instruction set has them (Ops::kHasFma): the fused tiers are built around
// them, each accounted for in its error bound; elsewhere mul_add and
// neg_mul_add are a plain multiply and add, and fms, which has no unfused
// meaning, does not exist.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "32-bit x86 builds need -msse2 -mfpmath=sse: x87 arithmetic would change results"
#endif
#if !defined(__NO_MATH_ERRNO__)
#error "build with -fno-math-errno: sqrt must be the instruction, not a libm call"
#endif
#if defined(__FAST_MATH__)
#error "-ffast-math reorders the arithmetic whose order is part of the results"
#endif

// Free functions in headers are also declared static: the instruction-set
// variants compile the same templates with different flags, and internal
// linkage keeps the linker from merging an AVX2 copy into the baseline code.
#define FOURIER_INLINE inline __attribute__((always_inline))

#endif  // FOURIER_COMPILER_H
