#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/fourier, corpus/kernel,
corpus/parse_number).

Usage: /usr/bin/python3 make_corpus.py   (from any directory)

The input layouts are described at the top of fuzz_fourier.cpp,
fuzz_kernel.cpp and fuzz_parse_number.cpp (the text of one field).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header(n_mode, l_mode, count=0, limit=0, nonpositive=0):
    return bytes([n_mode | (l_mode << 2) | (nonpositive << 4)]) + struct.pack("<HB", count, limit)


def small(v):  # tag 7: a small integer
    return bytes([7, v & 0xFF])


def raw(x):  # tag 0: any 64-bit pattern
    return bytes([0]) + struct.pack("<d", x)


def special(kind, negative=False, payload=b""):
    return bytes([kind | (0x80 if negative else 0)]) + payload


FOURIER = {
    # samples {1, 0, -1, 0}, N 4, L 3
    "worked-example": header(0, 0, limit=1) + small(1) + small(0) + small(-1) + small(0),
    # eight samples of 3.0, L 2
    "constant": header(0, 0, limit=0) + small(3) * 8,
    "one-sample": header(0, 0, limit=10) + raw(-3.5),
    "nan-sample": header(0, 0, limit=5) + raw(1.0) + raw(2.0) + special(3, payload=b"\x01") + raw(3.0),
    "infinite-first": header(0, 0, limit=6) + special(2) + raw(1.0) + raw(-2.0) + raw(0.5),
    "signed-zeros": header(0, 0, limit=7) + special(1) + special(1, True) + special(1) + raw(-0.0),
    "subnormals": header(0, 0, limit=9) + special(4, payload=struct.pack("<Q", 1))
    + special(4, True, struct.pack("<Q", 0xFFFFFFFFFFFFF)) + special(6, payload=b"\x00" + bytes(8)),
    "huge-and-tiny": header(0, 0, limit=4) + special(5, payload=b"\x00" + bytes(8))
    + special(5, True, b"\x01" + bytes(8)) + bytes([8]) + struct.pack("<hb", 12345, -120),
    # 300 samples cycled from three, L 9
    "repeated": header(1, 0, count=300, limit=7) + raw(0.25) + raw(-1.5) + raw(7.0),
    "zero-count": header(2, 0, limit=5, nonpositive=0),
    "negative-count": header(2, 0, count=6, limit=12, nonpositive=2),
    "most-negative-count": header(2, 0, limit=3, nonpositive=3),
    "limit-below-two": header(0, 3, limit=0x80) + small(1) + small(2),
}

KERNEL = {
    "one": struct.pack("<d", 1.0),
    "top-angle": struct.pack("<dddd", 2147483646 * 6.28, 2147483645 * 6.28, 1e10, 3.14),
    "near-half-pi": struct.pack("<dd", 1.5707963267948966, 1.5707963267948963),
    "tiny-and-subnormal": struct.pack("<dd", 2.0 ** -30, 5e-324),
    "huge": struct.pack("<dd", 1.7976931348623157e308, 1e22),
    "specials": struct.pack("<Qd", 0x7FF0000000000001, float("-inf")),
}

# One field's text each: both sides of the fast path's edges (2^53, 10^22),
# a halfway case, a subnormal, overflow, and what only strtod reads.
PARSE_NUMBER = {
    "short": b"-1.5e-3",
    "largest-exact-integer": b"9007199254740992e22",
    "past-exact-integer": b"9007199254740993e-22",
    "smallest-exact-power": b"0.0000000000000000000001",
    "seventeen-digits": b"0.12345678901234567",
    "halfway": b"1.00000000000000011102230246251565404236316680908203125",
    "subnormal": b"4.9406564584124654e-324",
    "overflow": b"-1.8e308",
    "hex": b"0x1.fffffffffffffp+1023",
    "nan": b"-nan(0x1f)",
    "infinity": b"+Infinity",
    "leading-zeros": b"000.000001230E+0022",
    "trailing-junk": b"1e5.5",
}


def write(folder, files):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


write("fourier", FOURIER)
write("kernel", KERNEL)
write("parse_number", PARSE_NUMBER)
