#!/usr/bin/env python3
"""--jobs 1 ... 16 give the bits of one fourier() call, whatever the shape.

For each shape (samples, the harmonics asked for) the tool runs with every
job count and -f exact; every output must be the same text, and
check_exact (which calls fourier() once, over harmonics 1 ... last) must
read it back as fourier()'s own bits. The shapes: 16 pieces of 16
harmonics on 16 threads (dividing evenly); 500 harmonics of a prime count
of samples (a last piece of 4); a band starting at 300 and one chosen by
frequencies (pieces that start off the multiples of 16 from 1).

    check_jobs.py --work DIR --checker [EMULATOR ...] CHECK_EXACT -- [EMULATOR ...] TOOL
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_cycles import run  # noqa: E402

ALL_JOBS = [str(j) for j in range(1, 17)]
SOME_JOBS = ["1", "2", "3", "7", "16"]
# samples, arguments, job counts
SHAPES = [
    (16384, ["-n", "256"], ALL_JOBS),
    (10007, ["-n", "500"], ALL_JOBS),
    (10007, ["-n", "300-777"], SOME_JOBS),
    (10007, ["--interval", "1/1000", "--frequencies", "20-180"], SOME_JOBS),
]


def main():
    argv = sys.argv[1:]
    work = argv[argv.index("--work") + 1]
    checker = argv[argv.index("--checker") + 1 : argv.index("--")]
    tool = argv[argv.index("--") + 1 :]
    os.makedirs(work, exist_ok=True)
    for count, arguments, job_counts in SHAPES:
        path = os.path.join(work, f"samples_{count}.txt")
        with open(path, "w") as f:
            for j in range(count):
                f.write(repr(3.0 + math.sin(j * 0.37) + 0.25 * math.cos(j * j * 0.011)) + "\n")
        outputs = {jobs: run(tool, "--jobs", jobs, "--detrend", "none", "-f", "exact", *arguments,
                             path) for jobs in job_counts}
        reference = outputs["1"]
        for jobs, output in outputs.items():
            if output != reference:
                sys.exit(f"check_jobs: {count} samples {' '.join(arguments)}: --jobs {jobs} "
                         "differs from --jobs 1")
        exact = os.path.join(work, f"exact_{count}_{len(arguments)}.txt")
        with open(exact, "w", newline="\n") as f:
            f.write(reference)
        check = subprocess.run(checker + [path, "exact", exact], capture_output=True, text=True)
        if check.returncode != 0:
            sys.exit(f"check_jobs: {count} samples {' '.join(arguments)}: {check.stderr}")
        rows = reference.count("\n") - 1
        print(f"{count} samples, {' '.join(arguments)}: {rows} harmonics, --jobs "
              f"{','.join(job_counts)} alike and fourier()'s own bits")


if __name__ == "__main__":
    main()
