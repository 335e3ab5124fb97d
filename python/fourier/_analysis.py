"""The analysis of numpy arrays over the native library."""
from __future__ import annotations

import operator
import os
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from typing import Optional

import numpy as np
import numpy.typing as npt

from ._native import Library, load_library

INT32_MAX = 2**31 - 1
_DOUBLE = np.dtype(np.float64).itemsize

# Booleans, integers and reals convert to float64 as numpy converts them
# (integers beyond 2**53 and long doubles round to nearest).
_REAL_KINDS = "biuf"

# The AVX2 variant takes 4 harmonics per vector: pieces of a split start at a
# harmonic 1 + 4k, so that only the last piece of a row has a partial vector.
_SPLIT_STEP = 4
# Pieces per thread: the pool hands them out as threads come free, which
# evens out harmonics of unequal cost (those above 5217 take the kernel's
# general reduction) and cores that other processes slow down.
_PIECES_PER_WORKER = 4

# Loaded with the package: an import without a library fails at once, with
# the places tried.
_LIBRARY = load_library()


def library() -> Library:
    """The loaded library."""
    return _LIBRARY


@dataclass(frozen=True, eq=False)  # arrays have no single truth value to compare by
class Analysis:
    """The result of :func:`analyse`.

    Attributes
    ----------
    harmonics : numpy.ndarray
        The harmonic numbers 1 ... L-1 (``numpy.intp``), one axis for a batch
        too.
    sines, cosines, amplitudes : numpy.ndarray
        float64, the entry for harmonic ``harmonics[k]`` at index ``k`` (there
        is no slot for harmonic 0): shape ``(L-1,)`` for one signal,
        ``(signals, L-1)`` for a batch.
    """

    harmonics: np.ndarray
    sines: np.ndarray
    cosines: np.ndarray
    amplitudes: np.ndarray


def integer(value: object, name: str, low: int, high: Optional[int] = None,
            accepted: str = "an integer") -> int:
    """An integer argument (Python's or numpy's, not a bool) in [low, high]."""
    if isinstance(value, bool):
        raise TypeError(f"{name} must be {accepted}, not {value!r}")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be {accepted}, not {value!r}") from None
    if number < low or (high is not None and number > high):
        bounds = f"at least {low}" if high is None else f"in [{low}, {high}]"
        raise ValueError(f"{name} must be {bounds}, not {number}")
    return number


def _worker_count(workers: object) -> int:
    if workers is not None:
        return integer(workers, "workers", 1, accepted="an integer or None")
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


def as_signals(samples: npt.ArrayLike) -> np.ndarray:
    """The samples as a C-contiguous, aligned float64 array of 1 or 2 axes.

    Checked before any conversion, so that a wrong argument costs no copy;
    copied only when the dtype, the strides or the alignment need it.
    """
    if isinstance(samples, np.ma.MaskedArray):
        raise TypeError("masked arrays are not analysed (their masked samples would count); "
                        "pass samples.filled(value) or samples.compressed()")
    array = samples if isinstance(samples, np.ndarray) else np.asarray(samples)
    if array.dtype.kind not in _REAL_KINDS:
        raise TypeError(f"samples must be real numbers, not an array of dtype {array.dtype}")
    if array.ndim not in (1, 2):
        raise ValueError("samples must have 1 axis (one signal) or 2 (one signal per row), "
                         f"not {array.ndim} (shape {array.shape})")
    if array.shape[-1] > INT32_MAX:
        raise ValueError(f"a signal has at most {INT32_MAX} samples, not {array.shape[-1]}")
    return np.require(array, np.float64, ("C_CONTIGUOUS", "ALIGNED"))


def split(rows: int, limit: int, parts: int, step: int) -> list[list[tuple[int, int, int]]]:
    """Cuts the harmonics 1 ... limit-1 of every row into ``parts`` pieces.

    Each piece is a list of ``(row, first, stop)`` calls: harmonics first ...
    stop-1 of that row. Together the pieces cover every (row, harmonic) once,
    in row-major order, in nearly equal shares; a cut inside a row falls on a
    harmonic 1 + k * step (``step = limit - 1`` keeps every row whole).
    """
    per_row = -(-(limit - 1) // step)
    total = rows * per_row
    parts = min(parts, total)
    cuts = [total * p // parts for p in range(parts + 1)]
    pieces = []
    for begin, end in zip(cuts, cuts[1:]):
        calls = []
        while begin < end:
            row, unit = divmod(begin, per_row)
            row_end = min(end, (row + 1) * per_row)
            calls.append((row, 1 + unit * step, min(limit, 1 + (row_end - row * per_row) * step)))
            begin = row_end
        pieces.append(calls)
    return pieces


def analyse(samples: npt.ArrayLike, harmonic_limit: int, *,
            workers: Optional[int] = 1) -> Analysis:
    """Harmonic analysis of one signal or of a batch of signals.

    For every harmonic i = 1 ... L-1 (L = `harmonic_limit`) of a signal of N
    samples, with x(i, j) = 6.28 i j / N: the sine coefficient
    (2/N) sum_j s[j] sin x(i, j), the cosine coefficient
    (2/N) sum_j s[j] cos x(i, j) and the amplitude sqrt(sine^2 + cosine^2),
    each the double that the library's fixed arithmetic defines, bit for bit.

    Parameters
    ----------
    samples : array_like
        Real samples: one signal (1 axis) or one signal per row (2 axes).
        Converted to C-contiguous float64, copied only when needed. At most
        2**31 - 1 samples per signal; an empty signal gives NaN everywhere
        (0/0), a NaN sample NaN everywhere in its signal.
    harmonic_limit : int
        L, in [1, 2**31 - 1]: harmonics 1 ... L-1 are computed (none for 1).
    workers : int or None, optional
        Threads sharing the work (None: one per available core). The
        harmonics of each signal are split into contiguous ranges; the
        results are the same bits for every value.

    Returns
    -------
    Analysis
        ``harmonics`` 1 ... L-1 and ``sines``, ``cosines``, ``amplitudes``
        of shape ``(L-1,)``, or ``(signals, L-1)`` for a batch.

    Raises
    ------
    TypeError
        For complex, non-numeric or masked samples, or a non-integer
        `harmonic_limit` or `workers`.
    ValueError
        For samples of 0 or more than 2 axes, more than 2**31 - 1 samples,
        or `harmonic_limit` or `workers` out of range.

    Examples
    --------
    >>> import fourier
    >>> result = fourier.analyse([1.0, 0.0, -1.0, 0.0], 3)
    >>> result.harmonics
    array([1, 2])
    >>> result.cosines
    array([9.99999366e-01, 2.53654331e-06])
    >>> fourier.analyse([[3.0] * 8, [1.0, -1.0] * 4], 2).amplitudes
    array([[0.00312285],
           [0.00043093]])
    """
    signals = as_signals(samples)
    limit = integer(harmonic_limit, "harmonic_limit", 1, INT32_MAX)
    threads = _worker_count(workers)
    rows = signals.shape[0] if signals.ndim == 2 else 1
    sample_count = signals.shape[-1]
    harmonics = limit - 1
    shape = signals.shape[:-1] + (harmonics,)
    sines, cosines, amplitudes = np.empty(shape), np.empty(shape), np.empty(shape)
    if rows and harmonics:
        native = library()
        step = _SPLIT_STEP if native.fourier_range is not None else harmonics
        # The library writes harmonic i at index i and never touches index 0,
        # so each row's outputs are passed one slot early: harmonic 1 lands
        # on the row's first element.
        sample_stride = sample_count * _DOUBLE
        row_stride = harmonics * _DOUBLE
        samples_at = signals.ctypes.data
        outputs_at = [a.ctypes.data - _DOUBLE for a in (sines, cosines, amplitudes)]

        def run(calls: list[tuple[int, int, int]]) -> None:
            for row, first, stop in calls:
                out = [at + row * row_stride for at in outputs_at]
                if native.fourier_range is not None:
                    native.fourier_range(samples_at + row * sample_stride, *out, sample_count,
                                         first, stop)
                else:
                    native.fourier(samples_at + row * sample_stride, *out, None, sample_count,
                                   stop)

        pieces = split(rows, limit, 1 if threads == 1 else threads * _PIECES_PER_WORKER, step)
        if threads == 1 or len(pieces) == 1:
            for piece in pieces:
                run(piece)
        else:
            with ThreadPoolExecutor(max_workers=min(threads, len(pieces))) as pool:
                for _ in pool.map(run, pieces):
                    pass
    return Analysis(np.arange(1, limit, dtype=np.intp), sines, cosines, amplitudes)
