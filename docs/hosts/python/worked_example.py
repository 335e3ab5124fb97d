#!/usr/bin/env python3
"""The README's worked example through ctypes: libfourier.so.1 on Linux,
fourier.dll on Windows (the 32-bit or the 64-bit one, as the Python is).

    python3 worked_example.py [LIBRARY]
"""
import ctypes
import sys


def load(path=None):
    """fourier() from the library at path, with its argument and result types."""
    if sys.platform == "win32":
        # WinDLL: stdcall, which is the 32-bit DLL's convention; on 64-bit
        # Windows there is one convention and WinDLL and CDLL are the same.
        library = ctypes.WinDLL(path or "fourier.dll")
    else:
        library = ctypes.CDLL(path or "libfourier.so.1")
    fourier = library.fourier
    fourier.restype = ctypes.c_int32
    fourier.argtypes = [ctypes.POINTER(ctypes.c_double)] * 4 + [
        ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32]
    return fourier


def analyse(fourier, samples, limit):
    """(result, sines, cosines, amplitudes); harmonic i at index i, index 0 unused."""
    count = len(samples)
    samples = (ctypes.c_double * count)(*samples)
    sines, cosines, amplitudes = ((ctypes.c_double * max(limit, 1))() for _ in range(3))
    result = fourier(samples, sines, cosines, amplitudes, None, count, limit)
    return result, list(sines), list(cosines), list(amplitudes)


def main():
    fourier = load(sys.argv[1] if len(sys.argv) > 1 else None)
    result, sines, cosines, amplitudes = analyse(fourier, [1, 0, -1, 0], 3)
    print("fourier returned %d" % result)
    for i in range(1, result):
        print("%d  %-24.17g %-24.17g %.17g" % (i, sines[i], cosines[i], amplitudes[i]))


if __name__ == "__main__":
    main()
