#!/usr/bin/env python3
"""fourier_detrend's doubles, bit for bit, against the stated operations.

Runs print_detrend (under the target's emulator, if any) and computes every
block it prints here, with Python's floats: IEEE doubles, each +, -, * and /
rounded on its own, in the order that fourier.h states. The two must agree
in every bit on every target. It also checks what exact arithmetic decides
without a reference: a constant and a line whose sums are exact leave +0.0
or -0.0 and nothing else, and mean removal leaves a sum that is tiny against
the data.

    check_detrend.py [EMULATOR ...] PRINTER
"""
import struct
import subprocess
import sys

PRINTED_IN_FULL, ENDS = 64, 3
ROTATE_COS = float.fromhex("0x1.f838b8c811c17p-1")
ROTATE_SIN = float.fromhex("0x1.0b5150f6da2d1p-3")
QUIET_NAN = 0x7FF8000000000000
MASK = (1 << 64) - 1

# name, shape, count, level, slope, size: print_detrend.c's table.
SIGNALS = [
    ("one_sample", "constant", 1, 7.5, 0.0, 0.0),
    ("two_samples", "line", 2, -1.0, 3.0, 0.0),
    ("constant_8", "constant", 8, 3.0, 0.0, 0.0),
    ("constant_1000", "constant", 1000, 579.25, 0.0, 0.0),
    ("line_100", "line", 100, 2.5, 0.125, 0.0),
    ("line_101", "line", 101, -40.0, 0.75, 0.0),
    ("line_plus_cycle_240", "line_plus_cycle", 240, 12.0, 0.05, 1.5),
    ("line_plus_cycle_1001", "line_plus_cycle", 1001, -300.0, 0.3, 0.25),
    ("lake_98", "lake", 98, 579.0, 0.0, 1.3),
    ("lake_5000", "lake", 5000, 579.0, 0.0, 1.3),
    ("noise_4096", "noise", 4096, 0.0, 0.0, 1.0),
    ("noise_100003", "noise", 100003, 1e6, 1e-3, 1e-6),
    ("huge_16", "huge", 16, float.fromhex("0x1.fffffffffffffp+1023"), 0.0, 0.0),
    ("nan_17", "with_nan", 17, 1.0, 2.0, 0.0),
]
# Signals whose sums are exact, so that every detrended sample is a zero.
EXACT_ZERO = {"one_sample": ("mean", "linear"), "two_samples": ("linear",),
              "constant_8": ("mean", "linear"), "constant_1000": ("mean", "linear"),
              "line_100": ("linear",), "line_101": ("linear",)}


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def make_signal(shape, count, a, b, c):
    state, cos, sin, s = count, 1.0, 0.0, []
    for j in range(count):
        t = float(j)
        cycle = c * sin
        if shape == "constant":
            v = a
        elif shape == "line":
            v = a + b * t
        elif shape == "line_plus_cycle":
            v = (a + b * t) + cycle
        elif shape in ("lake", "noise"):
            state = (state * 6364136223846793005 + 1442695040888963407) & MASK
            u = float(state >> 11) * 2.0**-53
            v = ((a + cycle) if shape == "lake" else (a + b * t)) + c * (u - 0.5)
        elif shape == "huge":
            v = -a if j == 5 else a
        else:
            v = from_bits(0xFFF8000000000123) if j == 3 else a + b * t
        s.append(v)
        cos, sin = cos * ROTATE_COS - sin * ROTATE_SIN, sin * ROTATE_COS + cos * ROTATE_SIN
    return s


def detrend(s, mode):
    """The operations of fourier.h, in its order; NaNs as the one quiet NaN."""
    n = len(s)
    if mode == "none":
        return list(s)
    total = 0.0
    for v in s:
        total = total + v
    mean = total / float(n)
    if mode == "mean":
        out = [v - mean for v in s]
    else:
        centre = (float(n) - 1.0) / 2.0
        tt = ts = 0.0
        for j, v in enumerate(s):
            t = float(j) - centre
            tt = t * t + tt
            ts = t * v + ts
        slope = ts / tt if tt > 0.0 else 0.0
        out = [(v - mean) - slope * (float(j) - centre) for j, v in enumerate(s)]
    return [from_bits(QUIET_NAN) if v != v else v for v in out]


def block(name, mode, d):
    lines, h = [f"{name} {mode} {len(d)}"], 14695981039346656037
    for j, v in enumerate(d):
        b = bits(v)
        for byte in range(8):
            h = ((h ^ ((b >> (8 * byte)) & 0xFF)) * 1099511628211) & MASK
        if len(d) <= PRINTED_IN_FULL or j < ENDS or j >= len(d) - ENDS:
            lines.append(f"{j} {b:016x}")
    lines.append(f"hash {h:016x}")
    return lines


def expected():
    lines = []
    for name, shape, count, a, b, c in SIGNALS:
        s = make_signal(shape, count, a, b, c)
        for mode in ("none", "mean", "linear"):
            d = detrend(s, mode)
            if mode in EXACT_ZERO.get(name, ()):
                assert all(v == 0.0 for v in d), (name, mode)
            if mode != "none" and shape in ("lake", "noise", "line_plus_cycle"):
                # What is left has mean zero up to the rounding of the data.
                assert abs(sum(d)) < 1e-9 * count * max(abs(a), 1.0), (name, mode)
            lines += block(name, mode, d)
    lines += ["mode 3: -1 1 2", "mode -1: -1 1 2", "count 0: 0 1", "count -1: 0 1"]
    return lines


def main(argv):
    run = subprocess.run(argv, capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"{' '.join(argv)} exited {run.returncode}:\n{run.stdout}{run.stderr}")
    got = run.stdout.replace("\r\n", "\n").splitlines()
    want = expected()
    for number, (g, w) in enumerate(zip(got, want), 1):
        if g != w:
            sys.exit(f"line {number}: printed {g!r}, the stated operations give {w!r}")
    if len(got) != len(want):
        sys.exit(f"printed {len(got)} lines, expected {len(want)}")
    print(f"fourier_detrend: {len(want)} lines, every double as the stated operations give it")


if __name__ == "__main__":
    main(sys.argv[1:])
