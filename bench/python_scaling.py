#!/usr/bin/python3
"""Times the Python package: the worker counts on shapes from tiny to large,
one large analysis on 1, 2, 4 and 8 threads, a batch of signals through Dask
on 1, 2 and 4 worker processes, and the Python layer's cost over the C call.
Prints the tables (Markdown).

    PYTHONPATH=build/default/python-package bench/python_scaling.py
        [--shapes 1x2,256x33,...] [--samples N] [--harmonic-limit L]
        [--threads 1,2,4,8] [--signals S] [--signal-samples N]
        [--signal-limit L] [--dask-workers 1,2,4] [--repetitions R]
        [--skip shapes,analysis,dask,layer]

Needs the default build (the staged package) and Debian's python3-numpy,
python3-dask and python3-distributed.

- The shapes (N, L), one signal each, with workers = 1, 4 and None (one per
  available core): the best of 7 rounds (R for the largest shape), the
  three taken in turn within each round, and the speed-ups over workers=1;
  beside them, as a control, 4 plain threads started for the call, each
  computing a contiguous quarter of the harmonics with fourier_range.
- One analysis of N samples and harmonics 1 ... L-1 with workers = k: the
  best of R runs, taken in the order 1, 2, 4, 8, 8, 4, 2, 1, ... so that a
  slow spell of a shared machine does not fall on one column alone. Every
  run's bits are compared with the first one's.
- The batch: S signals of N samples on a LocalCluster of k processes (one
  thread each), the signals already in the workers' memory, timed from the
  submission of the analysis to the results in the client (examples/
  dask_batch.py does the work); beside it, as a control of what the machine
  gives at that moment, the same batch in this process on workers=k threads;
  and the one in-process call. The best of R runs per k; the bits checked
  against the in-process result.
- The layer's cost at (4096, 1025): fourier.analyse against the bare ctypes
  call of fourier() on arrays allocated beforehand, best and median of 41
  alternating calls each; and both at (1, 2), where the layer's own cost
  per call shows.

Load averages are printed before and after: the figures mean only as much as
the machine was free.
"""
import argparse
import multiprocessing
import os
import statistics
import sys
import threading
import time
import timeit
from pathlib import Path

import numpy as np

import fourier
from fourier._analysis import library

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "examples"))


def load() -> str:
    return " ".join(f"{v:.1f}" for v in os.getloadavg())


def same_bits(first: fourier.Analysis, second: fourier.Analysis) -> bool:
    return all(np.array_equal(getattr(first, n).view(np.uint64), getattr(second, n).view(np.uint64))
               for n in ("sines", "cosines", "amplitudes"))


def timed(function):
    start = time.perf_counter()
    value = function()
    return time.perf_counter() - start, value


def speed_up_table(header: str, rows: list[tuple], extra: tuple[str, ...] = ()) -> None:
    """rows: (k, seconds, seconds for the first k, *figures of the extra columns)."""
    print(f"| {header} | time (s) | speed-up | speed-up / k |" + "".join(f" {e} |" for e in extra))
    print("|---|---|---|---|" + "---|" * len(extra))
    for k, seconds, base, *figures in rows:
        line = f"| {k} | {seconds:.3f} | {base / seconds:.2f} | {base / seconds / k:.2f} |"
        print(line + "".join(f" {f} |" for f in figures))


def plain_threads(samples: np.ndarray, limit: int, k: int) -> float:
    """The control of the shapes: k threads started for the call, each a
    contiguous k-th of the harmonics with fourier_range."""
    native = library()
    cuts = [1 + (limit - 1) * p // k for p in range(k + 1)]
    outputs = [np.empty(limit) for _ in range(3)]

    def part(first: int, stop: int) -> None:
        native.fourier_range(samples.ctypes.data, *(o.ctypes.data for o in outputs),
                             samples.size, first, stop)

    start = time.perf_counter()
    threads = [threading.Thread(target=part, args=(a, b)) for a, b in zip(cuts, cuts[1:])]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.perf_counter() - start


def shapes(args) -> None:
    counts = (1, 4, None)
    rows = []
    for shape in args.shapes.split(","):
        n, limit = (int(v) for v in shape.split("x"))
        samples = np.random.default_rng(5).standard_normal(n)
        rounds = 7 if n * (limit - 1) < 10**8 else args.repetitions
        best = {k: float("inf") for k in (*counts, "control")}
        reference = fourier.analyse(samples, limit)
        for _ in range(rounds):
            for k in counts:
                seconds, result = timed(lambda: fourier.analyse(samples, limit, workers=k))
                if not same_bits(result, reference):
                    sys.exit(f"({n}, {limit}), workers={k}: different bits")
                best[k] = min(best[k], seconds)
            best["control"] = min(best["control"], plain_threads(samples, limit, 4))
        rows.append((n, limit, best))
    print(f"\nOne signal of N samples, harmonics 1 ... L-1, best of 7 rounds ({args.repetitions} "
          f"from 10^8 terms); None is one worker per available core "
          f"({fourier._work.available_cores()} here); every result's bits equal workers=1's. "
          "Control: 4 threads started for the call, a quarter of the harmonics each:\n")
    print("| (N, L) | terms | workers=1 (ms) | workers=4 (ms) | workers=None (ms) "
          "| speed-up 4 | speed-up None | control 4 (ms) | control speed-up |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n, limit, best in rows:
        one = best[1]
        print(f"| ({n}, {limit}) | {n * (limit - 1):.1e} | {one * 1e3:.3f} | {best[4] * 1e3:.3f} "
              f"| {best[None] * 1e3:.3f} | {one / best[4]:.2f} | {one / best[None]:.2f} "
              f"| {best['control'] * 1e3:.3f} | {one / best['control']:.2f} |")


def processes_at_once(samples: np.ndarray, limit: int, k: int) -> float:
    """The control: k processes forked at once, each computing a contiguous
    k-th of the harmonics with fourier_range, nothing shared but the machine."""
    native = library()
    cuts = [1 + (limit - 1) * p // k for p in range(k + 1)]

    def part(first: int, stop: int) -> None:
        outputs = [np.empty(limit) for _ in range(3)]
        native.fourier_range(samples.ctypes.data, *(o.ctypes.data for o in outputs),
                             samples.size, first, stop)

    context = multiprocessing.get_context("fork")
    start = time.perf_counter()
    children = [context.Process(target=part, args=(a, b)) for a, b in zip(cuts, cuts[1:])]
    for child in children:
        child.start()
    for child in children:
        child.join()
        if child.exitcode != 0:
            sys.exit(f"a control process failed: {child.exitcode}")
    return time.perf_counter() - start


def one_analysis(args) -> None:
    samples = np.random.default_rng(1).standard_normal(args.samples)
    counts = [int(k) for k in args.threads.split(",")]
    order = [k for r in range(args.repetitions) for k in (counts if r % 2 == 0 else counts[::-1])]
    best, cpu, control = {}, {}, {}
    reference = None
    for k in order:
        control[k] = min(processes_at_once(samples, args.harmonic_limit, k),
                         control.get(k, float("inf")))
        cpu_start = time.process_time()
        seconds, result = timed(lambda: fourier.analyse(samples, args.harmonic_limit, workers=k))
        if reference is None:
            reference = result
        elif not same_bits(result, reference):
            sys.exit(f"workers={k}: different bits")
        if seconds < best.get(k, float("inf")):
            best[k], cpu[k] = seconds, time.process_time() - cpu_start
    terms = args.samples * (args.harmonic_limit - 1)
    print(f"\nOne analysis, N = {args.samples}, L = {args.harmonic_limit} ({terms:.2e} terms), "
          f"best of {args.repetitions}; all bits equal to workers=1's. CPU time: the "
          f"process's, all threads. Control: k processes at once, each a k-th of the "
          f"harmonics, and its speed-up over one process:\n")
    speed_up_table("workers", [(k, best[k], best[counts[0]], f"{cpu[k]:.2f}",
                                f"{control[k]:.3f}", f"{control[counts[0]] / control[k]:.2f}")
                               for k in counts],
                   ("CPU time (s)", "control (s)", "control speed-up"))


def dask_batch(args) -> None:
    from distributed import Client, wait

    import dask_batch as example

    counts = [int(k) for k in args.dask_workers.split(",")]
    rows = []
    single = None
    for k in counts:
        with example.local_cluster(k) as cluster, Client(cluster):
            signals = example.make_signals(args.signals, args.signal_samples, args.block,
                                           seed=3).persist()
            wait(signals)
            if single is None:
                local = signals.compute()
                single_time, single = min(
                    (timed(lambda: fourier.analyse(local, args.signal_limit))
                     for _ in range(args.repetitions)), key=lambda t: t[0])
            best = threads = None
            for _ in range(args.repetitions):
                seconds, result = timed(lambda: example.analyse_on_cluster(signals,
                                                                            args.signal_limit))
                if not same_bits(result, single):
                    sys.exit(f"{k} Dask workers: different bits")
                best = seconds if best is None else min(best, seconds)
                seconds, result = timed(lambda: fourier.analyse(local, args.signal_limit,
                                                                workers=k))
                if not same_bits(result, single):
                    sys.exit(f"workers={k}: different bits")
                threads = seconds if threads is None else min(threads, seconds)
            rows.append((k, best, threads))
    print(f"\nA batch of {args.signals} signals, N = {args.signal_samples}, "
          f"L = {args.signal_limit}, blocks of {args.block} rows, through Dask (LocalCluster "
          f"of k processes); best of {args.repetitions}; all bits equal to the in-process "
          f"call's ({single_time:.3f} s). Control: the same batch in this process with "
          f"workers=k threads, and its speed-up over the one call:\n")
    speed_up_table("Dask workers", [(k, t, rows[0][1], f"{threads:.3f}",
                                     f"{single_time / threads:.2f}") for k, t, threads in rows],
                   ("control (s)", "control speed-up"))


def layer_cost(args) -> None:
    n, limit = 4096, 1025
    samples = np.random.default_rng(2).standard_normal(n)
    outputs = [np.empty(limit) for _ in range(3)]
    call = library().fourier
    addresses = [samples.ctypes.data] + [o.ctypes.data for o in outputs]
    c_times, python_times = [], []
    for _ in range(41):
        c_times.append(timed(lambda: call(*addresses, None, n, limit))[0])
        python_times.append(timed(lambda: fourier.analyse(samples, limit))[0])
    result = fourier.analyse(samples, limit)
    assert np.array_equal(result.amplitudes.view(np.uint64), outputs[2][1:].view(np.uint64))
    print(f"\nThe Python layer at (N, L) = ({n}, {limit}), 41 alternating calls each:\n")
    print("| call | best (ms) | median (ms) |")
    print("|---|---|---|")
    for label, times in (("fourier() through ctypes, arrays ready", c_times),
                         ("fourier.analyse(samples, 1025)", python_times)):
        print(f"| {label} | {min(times) * 1e3:.3f} | {statistics.median(times) * 1e3:.3f} |")
    best = min(python_times) / min(c_times) - 1
    median = statistics.median(python_times) / statistics.median(c_times) - 1
    print(f"| overhead of the layer | {best:+.2%} | {median:+.2%} |")
    # The layer's own cost, where the call itself costs next to nothing.
    one = samples[:1]
    addresses[0] = one.ctypes.data
    bare = min(timeit.repeat(lambda: call(*addresses, None, 1, 2), number=2000, repeat=5)) / 2000
    layer = min(timeit.repeat(lambda: fourier.analyse(one, 2), number=2000, repeat=5)) / 2000
    print(f"\nAt (N, L) = (1, 2): fourier() through ctypes {bare * 1e6:.1f} us, "
          f"fourier.analyse {layer * 1e6:.1f} us per call (best of 5 x 2000).")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--shapes", default="1x2,256x33,2000x201,20000x2001,200000x2001",
                        help="comma-separated NxL (default %(default)s)")
    parser.add_argument("--samples", type=int, default=500_000)
    parser.add_argument("--harmonic-limit", type=int, default=10_001)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--signals", type=int, default=10_000)
    parser.add_argument("--signal-samples", type=int, default=1024)
    parser.add_argument("--signal-limit", type=int, default=129)
    parser.add_argument("--block", type=int, default=250)
    parser.add_argument("--dask-workers", default="1,2,4")
    parser.add_argument("--repetitions", type=int, default=2)
    parser.add_argument("--skip", default="", help="comma-separated: shapes,analysis,dask,layer")
    args = parser.parse_args()
    skip = set(args.skip.split(","))
    print(f"{os.cpu_count()} cores; load average {load()} at the start")
    if "shapes" not in skip:
        shapes(args)
    if "layer" not in skip:
        layer_cost(args)
    if "analysis" not in skip:
        one_analysis(args)
    if "dask" not in skip:
        dask_batch(args)
    print(f"\nload average {load()} at the end")


if __name__ == "__main__":
    main()
