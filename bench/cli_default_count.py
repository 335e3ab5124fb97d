#!/usr/bin/env python3
"""How long fourier-analyse's default run takes, by sample count.

The default count is every harmonic below N/2 while N x COUNT stays within
5e7 terms, and at least 12. This prints, for a few sample counts, the count
the tool chose, the terms and the best of a few wall-clock times of the
whole run (reading the file, the analysis, the table).

    bench/cli_default_count.py [--tool build/default/bin/fourier-analyse] [--runs 3]
    bench/cli_default_count.py --tool "wine build/win64/bin/fourier-analyse.exe"
"""
import argparse
import math
import os
import re
import shlex
import subprocess
import tempfile
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default="build/default/bin/fourier-analyse")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--counts", default="240,3180,10000,100000,1000000")
    args = parser.parse_args()
    tool = shlex.split(args.tool)
    print(f"{'samples':>9} {'harmonics':>9} {'terms':>9} {'seconds':>8}")
    with tempfile.TemporaryDirectory() as work:
        for n in (int(c) for c in args.counts.split(",")):
            path = os.path.join(work, f"{n}.txt")
            with open(path, "w") as f:
                f.writelines(f"{math.sin(j * 0.5236) + 0.1 * math.sin(j * j):.6f}\n"
                             for j in range(n))
            best = math.inf
            for _ in range(args.runs):
                start = time.perf_counter()
                table = subprocess.run(tool + [path], capture_output=True, text=True,
                                       check=True).stdout
                best = min(best, time.perf_counter() - start)
            harmonics = int(re.search(r"harmonics 1 to (\d+)", table).group(1))
            print(f"{n:>9} {harmonics:>9} {n * harmonics:>9.3g} {best:>8.3f}")


if __name__ == "__main__":
    main()
