#!/usr/bin/python3
"""Analyses a batch of signals on a Dask cluster, and checks that every output
is the one a single process computes, bit for bit.

    examples/dask_batch.py [--scheduler ADDRESS | --workers K] [--signals S]
                           [--samples N] [--harmonic-limit L] [--block ROWS]
                           [--seed SEED]

Without --scheduler it starts a LocalCluster of K worker processes (one
thread each) listening on the loopback interface only; with an address such
as tcp://10.0.0.5:8786 it uses that cluster, whose workers must import
fourier (installed for their interpreter, or on their PYTHONPATH: Debian's
dask-worker runs /usr/bin/python3, which sees no virtual environment).

The signals are a dask array of S rows of N samples, made on the workers in
blocks of ROWS rows (standard normal, from SEED). fourier.analyse is mapped
over the row blocks; each block comes back as its sines, cosines and
amplitudes side by side. The client then fetches the signals, analyses them
in one call of its own and compares the bits. Prints the times; the exit
status is 1 when any output differs.
"""
import argparse
import logging
import sys
import time

import dask.array as da
import numpy as np
from distributed import Client, LocalCluster, wait

import fourier


def analyse_block(block: np.ndarray, harmonic_limit: int) -> np.ndarray:
    """One block of rows: sines, cosines and amplitudes side by side."""
    result = fourier.analyse(block, harmonic_limit)
    return np.concatenate([result.sines, result.cosines, result.amplitudes], axis=1)


def analyse_on_cluster(signals: da.Array, harmonic_limit: int) -> fourier.Analysis:
    """fourier.analyse over the row blocks of `signals` (one block per task)."""
    harmonics = harmonic_limit - 1
    if signals.numblocks[1] != 1:
        signals = signals.rechunk({1: -1})  # whole signals in every block
    joined = da.map_blocks(analyse_block, signals, harmonic_limit, dtype=np.float64,
                           chunks=(signals.chunks[0], (3 * harmonics,)),
                           meta=np.empty((0, 0)))
    values = joined.compute()
    return fourier.Analysis(np.arange(1, harmonic_limit), values[:, :harmonics],
                            values[:, harmonics:2 * harmonics], values[:, 2 * harmonics:],
                            sample_count=signals.shape[1])


def make_signals(signals: int, samples: int, block: int, seed: int) -> da.Array:
    return da.random.RandomState(seed).standard_normal(size=(signals, samples),
                                                       chunks=(block, samples))


def local_cluster(workers: int) -> LocalCluster:
    return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                        host="127.0.0.1", dashboard_address=None,
                        silence_logs=logging.ERROR)


def differing(first: fourier.Analysis, second: fourier.Analysis) -> int:
    """How many outputs differ in any bit."""
    return sum(int(np.count_nonzero(getattr(first, name).view(np.uint64)
                                    != getattr(second, name).view(np.uint64)))
               for name in ("sines", "cosines", "amplitudes"))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="address of a running scheduler")
    parser.add_argument("--workers", type=int, default=2,
                        help="worker processes of the local cluster (default 2)")
    parser.add_argument("--signals", type=int, default=2000)
    parser.add_argument("--samples", type=int, default=1024)
    parser.add_argument("--harmonic-limit", type=int, default=129)
    parser.add_argument("--block", type=int, default=100, help="rows per block (default 100)")
    parser.add_argument("--seed", type=int, default=12)
    args = parser.parse_args()

    cluster = None if args.scheduler else local_cluster(args.workers)
    with Client(args.scheduler or cluster) as client:
        where = args.scheduler or f"a local cluster of {args.workers} processes"
        signals = make_signals(args.signals, args.samples, args.block, args.seed).persist()
        wait(signals)
        start = time.perf_counter()
        distributed = analyse_on_cluster(signals, args.harmonic_limit)
        cluster_time = time.perf_counter() - start
        local = signals.compute()
    if cluster is not None:
        cluster.close()

    start = time.perf_counter()
    single = fourier.analyse(local, args.harmonic_limit)
    single_time = time.perf_counter() - start
    wrong = differing(distributed, single)
    print(f"{args.signals} signals of {args.samples} samples, harmonics 1 to "
          f"{args.harmonic_limit - 1}, in blocks of {args.block} rows on {where}: "
          f"{cluster_time:.3f} s; in this process: {single_time:.3f} s")
    if wrong:
        print(f"{wrong} outputs differ from this process's", file=sys.stderr)
        return 1
    print(f"all {3 * single.sines.size} outputs are this process's, bit for bit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
