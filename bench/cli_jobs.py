#!/usr/bin/env python3
"""fourier-analyse's analysis on 1, 2, 4, 8 jobs, and what --progress costs.

For each shape (N samples, harmonic_limit L, so -n L-1) the tool runs with
--jobs k for every k up to the cores this process may use, the runs of all
k interleaved, best of --runs. The analysis time is the run's wall time
less that of the same run with -n 1 (reading the file and writing, which
does not thread). Printed: seconds, the speed-up over one job in the same
run, and that speed-up over k (the goal is 0.8 or more).

Then --progress with stderr on a terminal (script(1) gives one: the lines
of progress are drawn) against the same run without it, on one job and on
all of them: the ratio of the best times (the goal is 1.03 or less).

    bench/cli_jobs.py [--tool build/default/bin/fourier-analyse] [--runs 3]
    taskset -c 0-7 bench/cli_jobs.py      # on eight chosen cores
"""
import argparse
import math
import os
import shlex
import subprocess
import tempfile
import time

SHAPES = [(100_000, 4001), (1_000_000, 1001)]
JOBS = [1, 2, 4, 8]


def wall(command, terminal=False):
    if terminal:
        command = ["script", "-qec", " ".join(shlex.quote(c) for c in command) + " > /dev/null",
                   "/dev/null"]
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL)
    return time.perf_counter() - start


def best_of(runs, commands):
    """The best wall time of each command, the runs of all interleaved."""
    best = [math.inf] * len(commands)
    for _ in range(runs):
        for i, (command, terminal) in enumerate(commands):
            best[i] = min(best[i], wall(command, terminal))
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default="build/default/bin/fourier-analyse")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    tool = shlex.split(args.tool)
    cores = len(os.sched_getaffinity(0))
    jobs = [k for k in JOBS if k <= cores]
    print(f"cores available: {cores}")
    print(f"{'N':>9} {'L':>6} {'jobs':>4} {'seconds':>8} {'speed-up':>8} {'/ jobs':>6}")
    with tempfile.TemporaryDirectory() as work:
        files = {}
        for n, _ in SHAPES:
            files[n] = os.path.join(work, f"{n}.txt")
            with open(files[n], "w") as f:
                f.writelines(f"{math.sin(j * 0.5236) + 0.1 * math.sin(j * j):.6f}\n"
                             for j in range(n))
        for n, limit in SHAPES:
            base = tool + ["-f", "exact", files[n]]
            commands = [(base + ["-n", "1"], False)]
            commands += [(base + ["--jobs", str(k), "-n", str(limit - 1)], False) for k in jobs]
            times = best_of(args.runs, commands)
            reading, analysis = times[0], [t - times[0] for t in times[1:]]
            for k, t in zip(jobs, analysis):
                speed_up = analysis[0] / t
                print(f"{n:>9} {limit:>6} {k:>4} {t:>8.3f} {speed_up:>8.2f} {speed_up / k:>6.2f}")
            print(f"{n:>9} {'':>6} {'read':>4} {reading:>8.3f}   (the run with -n 1)")

        print()
        print(f"{'N':>9} {'L':>6} {'jobs':>4} {'without':>8} {'progress':>8} {'ratio':>6}")
        for n, limit in SHAPES:
            for k in sorted({1, cores}):
                base = tool + ["--jobs", str(k), "-n", str(limit - 1), "-f", "exact", files[n]]
                without, progress = best_of(args.runs, [(base, True), (base + ["--progress"], True)])
                print(f"{n:>9} {limit:>6} {k:>4} {without:>8.3f} {progress:>8.3f} "
                      f"{progress / without:>6.3f}")


if __name__ == "__main__":
    main()
