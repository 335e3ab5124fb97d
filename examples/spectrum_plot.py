#!/usr/bin/python3
"""Plots a signal and its amplitude spectrum from fourier.analyse.

    examples/spectrum_plot.py [--interval DT [--unit UNIT]] [OUTPUT.png]
        (default output examples/spectrum.png)

The signal is 512 samples of one period of a square wave, plus a sine of
amplitude 0.3 at the 12th harmonic and a little noise. A square wave has
amplitudes 4/(pi k) at the odd harmonics k and none at the even ones; the
plot shows them beside the library's, whose angles advance by 6.28 rather
than 2 pi per period and so leave a little of every harmonic in the others.

With --interval, the samples are DT units of time apart (a number, or a
fraction such as 1/512), and the spectrum's axis is the harmonics'
frequencies in cycles per UNIT (default "unit"), as Analysis.frequencies
gives them: harmonic k is k * 6.28 / (2 pi N DT), a little below k / (N DT).
"""
import argparse
from fractions import Fraction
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


def interval(text: str) -> float:
    try:
        value = float(Fraction(text))
    except (ValueError, ZeroDivisionError):
        raise argparse.ArgumentTypeError(f"not a number or a fraction: {text!r}") from None
    if not value > 0:
        raise argparse.ArgumentTypeError(f"the interval must be positive, not {text}")
    return value


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", nargs="?", type=Path,
                        default=Path(__file__).with_name("spectrum.png"))
    parser.add_argument("--interval", type=interval,
                        help="time between samples: the axis in cycles per unit")
    parser.add_argument("--unit", default="unit", help="the unit of time (default: unit)")
    args = parser.parse_args()

    samples = signal()
    result = fourier.analyse(samples, HARMONIC_LIMIT)
    k = result.harmonics
    square = np.where(k % 2 == 1, 4 / (np.pi * k), 0.0)
    if args.interval is None:
        where, width, axis = k, 0.6, "harmonic k"
        time, time_label = np.arange(SAMPLES), "sample j"
    else:
        where = result.frequencies(args.interval)
        width = 0.6 * (where[1] - where[0]) if where.size > 1 else 0.6
        axis = f"frequency (cycles per {args.unit}); harmonic k at k \u00d7 6.28 / (2\u03c0 N dt)"
        time, time_label = np.arange(SAMPLES) * args.interval, f"time ({args.unit})"

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), constrained_layout=True)
    top.plot(time, samples, linewidth=0.8)
    top.set(title=f"{SAMPLES} samples: square wave + 0.3 sine at harmonic 12 + noise",
            xlabel=time_label, ylabel="value")
    bottom.bar(where, result.amplitudes, width=width, label="fourier.analyse amplitudes")
    bottom.plot(where, square, "k_", markersize=10, markeredgewidth=1.5,
                label="square wave alone, 4/(\u03c0k) at odd k")
    bottom.set(title=f"amplitudes of harmonics 1 to {HARMONIC_LIMIT - 1}", xlabel=axis,
               ylabel="amplitude", yscale="log", ylim=(1e-3, 2))
    bottom.legend()
    figure.savefig(args.output, dpi=100, metadata={"Software": None})
    peak = result.amplitudes.argmax()
    at = f"harmonic {k[peak]}"
    if args.interval is not None:
        at += f", {where[peak]:.5g} cycles per {args.unit}"
    print(f"{args.output}: amplitudes of harmonics 1 to {HARMONIC_LIMIT - 1}; "
          f"largest {result.amplitudes[peak]:.5f} at {at}")


if __name__ == "__main__":
    main()
