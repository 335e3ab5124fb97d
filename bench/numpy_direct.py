#!/usr/bin/python3
"""numpy's direct evaluation of the analysis sums, in ns per term.

For each shape (N, L): x = (j w) / N with w = i * 6.28 (the same roundings as
the library), then sines = (2 / N) * (sin(x) @ samples) and likewise for the
cosines, for a block of harmonics at a time: the angles of a block form one
(harmonics x N) array of about 2^16 values, so that numpy's per-call overhead
is spread over many terms without leaving the cache. numpy's sums are in its
own order and its sin and cos are the C library's, so the results are close
to, not equal to, fourier()'s.

Needs Debian's python3-numpy (run with /usr/bin/python3). Prints one JSON
object: {"numpy_version": ..., "results": [{"n", "limit", "ns_per_term"}]}.
Time: the best call, each measured with time.perf_counter, over REPETITIONS
passes over all the shapes (so that a slow spell of a shared machine does
not fall on one shape alone), each pass spending at least MIN_TIME seconds
per shape.
"""
import argparse
import json
import os
import sys
import time

# Keep any BLAS behind numpy on one thread, like every other column.
for var in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(var, "1")

import numpy as np  # noqa: E402

SHAPES = [(4096, 1025), (256, 129), (64, 33), (65536, 16), (16, 4097)]
BLOCK_VALUES = 1 << 16


def analyse(samples, limit):
    n = samples.size
    nd = float(n)
    j = np.arange(n, dtype=np.float64)
    sines = np.empty(limit)
    cosines = np.empty(limit)
    rows = max(1, BLOCK_VALUES // n)
    for first in range(1, limit, rows):
        i = np.arange(first, min(first + rows, limit), dtype=np.float64)
        w = i * 6.28
        x = np.multiply.outer(w, j)  # j * w, rounded as the library rounds it
        x /= nd
        sines[first:first + i.size] = np.sin(x) @ samples
        cosines[first:first + i.size] = np.cos(x) @ samples
    sines[1:] = (sines[1:] * 2.0) / nd
    cosines[1:] = (2.0 * cosines[1:]) / nd
    amplitudes = np.sqrt(sines * sines + cosines * cosines)
    return sines, cosines, amplitudes


def best_call(samples, limit, min_time):
    best = float("inf")
    spent = 0.0
    while spent < min_time:
        t0 = time.perf_counter()
        analyse(samples, limit)
        t = time.perf_counter() - t0
        best = min(best, t)
        spent += t
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--min-time", type=float, default=0.1,
                        help="seconds per shape and pass (at least one call)")
    parser.add_argument("--repetitions", type=int, default=5, help="passes over the shapes")
    args = parser.parse_args()
    samples = {}
    for n, limit in SHAPES:
        samples[n] = np.random.default_rng(n).uniform(-1.0, 1.0, n)
        analyse(samples[n], limit)  # warm up
    best = {shape: float("inf") for shape in SHAPES}
    for _ in range(args.repetitions):
        for n, limit in SHAPES:
            best[(n, limit)] = min(best[(n, limit)], best_call(samples[n], limit, args.min_time))
    results = [{"n": n, "limit": limit, "ns_per_term": best[(n, limit)] * 1e9 / (n * (limit - 1))}
               for n, limit in SHAPES]
    json.dump({"numpy_version": np.__version__, "results": results}, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
