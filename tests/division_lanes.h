// divide_by_count over the vector operations of the instruction sets that
// fuse multiply-adds, four lanes with their own counts at a time, for
// division_test.cpp; each compiled in its own file with its flags.
#ifndef FOURIER_TESTS_DIVISION_LANES_H
#define FOURIER_TESTS_DIVISION_LANES_H

namespace division_lanes {

// x[k] = RN(a[k] / n[k]) for k = 0 ... 3, as divide_by_count<Avx2Ops>
// computes it; only on a CPU that runs the AVX2 variant.
void avx2(const double* a, const double* n, double* x);

}  // namespace division_lanes

#endif  // FOURIER_TESTS_DIVISION_LANES_H
