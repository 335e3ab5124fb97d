#!/usr/bin/python3
"""Plots a signal and its amplitude spectrum from fourier.analyse.

    examples/spectrum_plot.py [OUTPUT.png]      (default examples/spectrum.png)

The signal is 512 samples of one period of a square wave, plus a sine of
amplitude 0.3 at the 12th harmonic and a little noise. A square wave has
amplitudes 4/(pi k) at the odd harmonics k and none at the even ones; the
plot shows them beside the library's, whose angles advance by 6.28 rather
than 2 pi per period and so leave a little of every harmonic in the others.
"""
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import fourier  # noqa: E402

SAMPLES = 512
HARMONIC_LIMIT = 41


def signal() -> np.ndarray:
    j = np.arange(SAMPLES)
    square = np.where(j < SAMPLES // 2, 1.0, -1.0)
    tone = 0.3 * np.sin(2 * np.pi * 12 * j / SAMPLES)
    noise = 0.05 * np.random.default_rng(7).standard_normal(SAMPLES)
    return square + tone + noise


def main() -> None:
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("spectrum.png")
    samples = signal()
    result = fourier.analyse(samples, HARMONIC_LIMIT)
    k = result.harmonics
    square = np.where(k % 2 == 1, 4 / (np.pi * k), 0.0)

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), constrained_layout=True)
    top.plot(np.arange(SAMPLES), samples, linewidth=0.8)
    top.set(title=f"{SAMPLES} samples: square wave + 0.3 sine at harmonic 12 + noise",
            xlabel="sample j", ylabel="value")
    bottom.bar(k, result.amplitudes, width=0.6, label="fourier.analyse amplitudes")
    bottom.plot(k, square, "k_", markersize=10, markeredgewidth=1.5,
                label="square wave alone, 4/(\u03c0k) at odd k")
    bottom.set(title=f"amplitudes of harmonics 1 to {HARMONIC_LIMIT - 1}", xlabel="harmonic k",
               ylabel="amplitude", yscale="log", ylim=(1e-3, 2))
    bottom.legend()
    figure.savefig(output, dpi=100, metadata={"Software": None})
    print(f"{output}: amplitudes of harmonics 1 to {HARMONIC_LIMIT - 1}; "
          f"largest {result.amplitudes.max():.5f} at harmonic {k[result.amplitudes.argmax()]}")


if __name__ == "__main__":
    main()
