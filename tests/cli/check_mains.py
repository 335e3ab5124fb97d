#!/usr/bin/env python3
"""A band of frequencies out of a mains recording, as a user asks for it.

Twenty seconds at 5 kHz (10^5 samples) of a 50 Hz line with its 3rd, 5th
and 7th harmonics, made here. `--interval 1/5000 --frequencies 40-360` must
give, bit for bit, the rows of the whole analysis (harmonics 1 on) whose
frequency lies in 40 to 360 Hz, those and no others, on several jobs; and
near each of 50, 150, 250 and 350 Hz the largest amplitude within 10 Hz
must be a local maximum within 1 Hz of it. (With the factor 6.28 the 50 Hz
line leaks into its neighbours more strongly than the weaker lines stand
out, so the largest amplitudes overall all sit near 50 Hz: the lines are
found as local maxima.)

    check_mains.py --work DIR -- [EMULATOR ...] TOOL
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_cycles import run, work_and_tool  # noqa: E402

RATE, SECONDS = 5000, 20
LINES = [(50, 1.0, 0.0), (150, 0.3, 0.4), (250, 0.15, 1.1), (350, 0.08, 2.0)]
LOW, HIGH = 40.0, 360.0


def fail(message):
    sys.exit(f"check_mains: {message}")


def rows(exact):
    """harmonic -> (line, frequency, amplitude) of --format exact output."""
    table = {}
    for line in exact.splitlines():
        if line.startswith("#"):
            continue
        fields = line.split()
        table[int(fields[0])] = (line, float.fromhex(fields[4]), float.fromhex(fields[3]))
    return table


def main():
    args = work_and_tool()
    path = os.path.join(args.work, "mains.txt")
    with open(path, "w") as f:
        for j in range(RATE * SECONDS):
            t = j / RATE
            f.write(repr(sum(a * math.sin(2 * math.pi * hz * t + phase)
                             for hz, a, phase in LINES)) + "\n")

    band = {}
    for jobs in ("1", "4"):
        output = run(args.tool, "--jobs", jobs, "--interval", "1/5000", "--frequencies",
                     f"{LOW:g}-{HIGH:g}", "-f", "exact", path)
        if "; harmonics " not in output.splitlines()[0] or "40 to 360" not in output:
            fail("the header does not name the band:\n" + output.splitlines()[0])
        band[jobs] = rows(output)
    if band["1"] != band["4"]:
        fail("--jobs 1 and --jobs 4 differ")
    band = band["4"]
    first, last = min(band), max(band)
    whole = rows(run(args.tool, "--interval", "1/5000", "-n", str(last + 1), "-f", "exact", path))
    inside = {i: row for i, row in whole.items() if LOW <= row[1] <= HIGH}
    if sorted(inside) != sorted(band):
        fail(f"the band holds harmonics {first} to {last}, the whole analysis has "
             f"{min(inside)} to {max(inside)} in {LOW:g} to {HIGH:g} Hz")
    for i, row in band.items():
        if row[0] != inside[i][0]:
            fail(f"harmonic {i} differs:\n  band  {row[0]}\n  whole {inside[i][0]}")

    for hz, _, _ in LINES:
        near = [i for i in band if abs(band[i][1] - hz) <= 10]
        peak = max(near, key=lambda i: band[i][2])
        frequency, amplitude = band[peak][1], band[peak][2]
        if abs(frequency - hz) > 1:
            fail(f"the largest amplitude near {hz} Hz is at {frequency} Hz (harmonic {peak})")
        if not (amplitude > band[peak - 1][2] and amplitude > band[peak + 1][2]):
            fail(f"harmonic {peak} at {frequency} Hz is not a local maximum")
        print(f"{hz} Hz: harmonic {peak}, {frequency:.4f} Hz, amplitude {amplitude:.4g}")
    print(f"check_mains: harmonics {first} to {last} ({band[first][1]:.4f} to "
          f"{band[last][1]:.4f} Hz), the rows of the whole analysis")


if __name__ == "__main__":
    main()
