"""The analysis of numpy arrays and pandas objects over the native library."""
from __future__ import annotations

import math
import operator
import sys
import time
import warnings
from dataclasses import dataclass
from typing import Any, Callable, Optional, Union

import numpy as np
import numpy.typing as npt

from ._interval import interval_in_unit
from ._native import Library, load_library
from ._pandas import frame, from_pandas, index_step, pandas_kind
from ._work import available_cores, plan, run_pieces, split

__all__ = ["Analysis", "MeanLeakageWarning", "analyse", "as_signals", "detrend", "integer",
           "library", "split"]

INT32_MAX = 2**31 - 1
_DOUBLE = np.dtype(np.float64).itemsize
# The library's angle per harmonic and sample interval: harmonic i advances
# by i * 6.28 radians over the whole signal (not 2 pi).
ANGLE_FACTOR = 6.28

# Booleans, integers and reals convert to float64 as numpy converts them
# (integers beyond 2**53 and long doubles round to nearest).
_REAL_KINDS = "biuf"

# Loaded with the package: an import without a library fails at once, with
# the places tried.
_LIBRARY = load_library()


def library() -> Library:
    """The loaded library."""
    return _LIBRARY


class _IndexStep:
    """The default interval: the analysed index's step, or 1."""

    def __repr__(self) -> str:
        return "<the index's freq, or 1>"


INDEX_STEP = _IndexStep()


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
        is no slot for harmonic 0) along the axis the samples ran along:
        shape ``(L-1,)`` for one signal; for a batch ``(signals, L-1)``, or
        ``(L-1, signals)`` when the samples ran along axis 0 (as in a
        DataFrame, one signal per column).
    sample_count : int or None
        N, the samples per signal, which the frequencies and the aliases
        depend on (None in an Analysis made without it).
    signal_axis : int
        In a batch, the axis of the outputs that runs over the signals (0 or
        1); the harmonics run along the other.
    labels : pandas.Index or None
        A DataFrame's column labels, one per signal; None for other input.
    freq : pandas offset or None
        The step of a Series' or a DataFrame's DatetimeIndex or
        TimedeltaIndex (its ``freq``, or the one pandas infers from its
        labels): the interval that :meth:`frequencies` and :meth:`periods`
        take by default. None for other input.
    """

    harmonics: np.ndarray
    sines: np.ndarray
    cosines: np.ndarray
    amplitudes: np.ndarray
    sample_count: Optional[int] = None
    signal_axis: int = 0
    labels: Any = None
    freq: Any = None

    def _samples(self) -> int:
        if self.sample_count is None:
            raise ValueError("this Analysis has no sample_count, which the frequencies and the "
                             "aliases depend on")
        return self.sample_count

    @property
    def aliases(self) -> np.ndarray:
        """True for the harmonics at or above N/2 (``2 * i >= N``), as the
        command-line tool marks them: the samples are too coarse to tell such
        a harmonic from a lower one (aliasing)."""
        return 2 * self.harmonics >= self._samples()

    def _interval(self, interval: object, unit: object) -> float:
        if interval is INDEX_STEP:
            interval = 1.0 if self.freq is None else self.freq
        return interval_in_unit(interval, unit)

    def frequencies(self, interval: object = INDEX_STEP, unit: object = None) -> np.ndarray:
        """The harmonics' frequencies, for samples ``interval`` apart.

        Harmonic i advances by i * 6.28 radians over the signal's N samples
        (the library's factor, not 2 pi), so it makes i * 6.28 / (2 pi) cycles
        in N * interval units of time: its frequency is
        ``i * 6.28 / (2 * pi * N * interval)`` cycles per unit, computed in
        that order, as the command-line tool's ``frequency`` column. An
        interval of 1/12 for monthly samples gives cycles per year.

        Parameters
        ----------
        interval : float, timedelta, numpy.timedelta64 or pandas offset, optional
            The time from one sample to the next: a positive number in a
            unit of your own, or a span of time. By default the step of the
            analysed pandas index (:attr:`freq`) when it had one, otherwise
            1 (cycles per sample).
        unit : timedelta, numpy.timedelta64 or pandas offset, optional
            For an interval of time, the unit of time the frequencies count
            cycles in: by default one of the interval's own unit (an
            offset's ``base``, so hourly samples give cycles per hour and
            monthly ones cycles per month; a timedelta's largest whole unit,
            days down to nanoseconds). Spans convert exactly; a calendar
            month counts as 1/12 year, or as the Gregorian mean of
            2,629,746 s against a fixed unit.

        Examples
        --------
        >>> import numpy as np, fourier
        >>> result = fourier.analyse(np.zeros(120), 4)
        >>> result.frequencies(interval=1 / 12)
        array([0.0999493 , 0.19989861, 0.29984791])
        >>> result.frequencies(np.timedelta64(1, "M"), unit=np.timedelta64(1, "Y"))
        array([0.0999493 , 0.19989861, 0.29984791])
        """
        scale = 2 * math.pi * self._samples() * self._interval(interval, unit)
        with np.errstate(divide="ignore"):
            return self.harmonics * ANGLE_FACTOR / scale

    def periods(self, interval: object = INDEX_STEP, unit: object = None) -> np.ndarray:
        """The harmonics' periods, for samples ``interval`` apart:
        ``2 * pi * N * interval / (i * 6.28)`` units of time, the inverse of
        :meth:`frequencies` (the command-line tool's ``period`` column);
        `interval` and `unit` as there.

        >>> import numpy as np, fourier
        >>> fourier.analyse(np.zeros(120), 4).periods(interval=1 / 12)
        array([10.00507215,  5.00253607,  3.33502405])
        >>> import datetime
        >>> fourier.analyse(np.zeros(48), 3).periods(datetime.timedelta(hours=1))
        array([48.0243463 , 24.01217315])
        """
        scale = 2 * math.pi * self._samples() * self._interval(interval, unit)
        return scale / (self.harmonics * ANGLE_FACTOR)

    def to_frame(self, interval: object = None, unit: object = None) -> Any:
        """The analysis as a pandas DataFrame indexed by ``harmonic``.

        For one signal, the columns ``sine``, ``cosine``, ``amplitude`` and
        ``alias``, and with an `interval` also ``frequency`` and ``period``
        (`interval` and `unit` as in :meth:`frequencies`).
        For a batch, the columns are two levels: the quantity and the signal
        (a DataFrame's own column labels, otherwise 0, 1, ...), so that
        ``result.to_frame()["amplitude"]`` has one column per signal; the
        alias, frequency and period columns have an empty signal label.
        Imports pandas.
        """
        return frame(self, None if interval is None else self._interval(interval, unit))


class MeanLeakageWarning(UserWarning):
    """The mean of the samples alone would give a harmonic more than half the
    smallest of the five largest amplitudes: ``detrend="mean"`` takes it
    out."""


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
    cores = available_cores()
    if workers is None:
        return cores
    return min(integer(workers, "workers", 1, accepted="an integer or None"), cores)


_NAN_POLICIES = ("propagate", "raise")


def _nan_policy(policy: object) -> str:
    if policy == "omit":
        raise ValueError("nan_policy='omit' is not offered: dropping a sample would break the "
                         "equal spacing that the analysis assumes; fill or interpolate the "
                         "missing samples first, or use 'propagate' or 'raise'")
    if not isinstance(policy, str) or policy not in _NAN_POLICIES:
        raise ValueError(f"nan_policy must be 'propagate' or 'raise', not {policy!r}")
    return policy


def _axis(axis: object, ndim: int) -> int:
    if isinstance(axis, bool):
        raise TypeError(f"axis must be an integer, not {axis!r}")
    try:
        number = operator.index(axis)
    except TypeError:
        raise TypeError(f"axis must be an integer, not {axis!r}") from None
    if not -ndim <= number < ndim:
        raise ValueError(f"axis {number} is out of bounds for samples of {ndim} "
                         f"ax{'i' if ndim == 1 else 'e'}s")
    return number % ndim


def as_signals(samples: npt.ArrayLike, axis: object = -1) -> np.ndarray:
    """The samples as a C-contiguous, aligned float64 array of 1 or 2 axes,
    the samples of each signal along the last.

    Checked before any conversion, so that a wrong argument costs no copy;
    copied only when the dtype, the strides or the alignment need it.
    """
    return _signals(samples, axis)[0]


def _signals(samples: npt.ArrayLike, axis: object) -> tuple[np.ndarray, int]:
    """as_signals, and the axis the samples ran along (0 or 1)."""
    if isinstance(samples, np.ma.MaskedArray):
        raise TypeError("masked arrays are not analysed (their masked samples would count); "
                        "pass samples.filled(value) or samples.compressed()")
    array = samples if isinstance(samples, np.ndarray) else np.asarray(samples)
    if array.dtype.kind not in _REAL_KINDS:
        raise TypeError(f"samples must be real numbers, not an array of dtype {array.dtype}")
    if array.ndim not in (1, 2):
        raise ValueError("samples must have 1 axis (one signal) or 2 (a batch of signals), "
                         f"not {array.ndim} (shape {array.shape})")
    sample_axis = _axis(axis, array.ndim)
    if array.ndim == 2 and array.shape[sample_axis] == 1 < array.shape[1 - sample_axis]:
        _refuse_one_sample_signals(array.shape, axis, sample_axis, getattr(samples, "dims", None))
    if sample_axis != array.ndim - 1:
        array = array.T
    if array.shape[-1] > INT32_MAX:
        raise ValueError(f"a signal has at most {INT32_MAX} samples, not {array.shape[-1]}")
    return np.require(array, np.float64, ("C_CONTIGUOUS", "ALIGNED")), sample_axis


def _refuse_one_sample_signals(shape: tuple, axis: object, sample_axis: int,
                               dims: Any) -> None:
    """The ValueError for a column or a row of samples taken as signals of
    one sample each (``df[["x"]].to_numpy()``, an xarray ``(time, 1)``)."""
    other = 1 - sample_axis
    name = ""
    if isinstance(dims, tuple) and len(dims) == 2:
        name = f" (dimension {dims[other]!r})"
    given = "axis -1 (the default)" if axis == -1 else f"axis {axis!r}"
    along = "axis=-1, the default" if other == 1 else "axis=0"
    pick = "samples[0]" if other == 1 else "samples[:, 0]"
    raise ValueError(f"samples of shape {shape} along {given} are {shape[other]} signals of 1 "
                     f"sample each; for one signal of {shape[other]} samples pass {along}"
                     f"{name}, or {pick}")


def _signal_name(signals: np.ndarray, row: int, labels: Any, sample_axis: int) -> str:
    """How messages name signal ``row``: by its column label, as a row or a
    column of an array, or not at all for a single signal."""
    if labels is not None:
        return f"column {labels[row]!r}"
    if signals.ndim == 2:
        return f"{'column' if sample_axis == 0 else 'row'} {row}"
    return ""


def _refuse_missing(signals: np.ndarray, index: Any, labels: Any, sample_axis: int) -> None:
    """The ValueError of nan_policy='raise': the first NaN of each signal."""
    rows = signals.reshape(-1, signals.shape[-1])
    missing = np.isnan(rows)
    where = np.flatnonzero(missing.any(axis=1))
    if where.size == 0:
        return
    first = missing[where].argmax(axis=1)
    places = []
    for row, position in zip(where[:10].tolist(), first[:10].tolist()):
        name = _signal_name(signals, row, labels, sample_axis)
        label = f" (index {index[position]})" if index is not None else ""
        places.append(f"{name + ' ' if name else ''}first at position {position}{label}")
    more = f"; and {where.size - 10} more signals" if where.size > 10 else ""
    count = "the signal" if signals.ndim == 1 else (
        "1 signal" if where.size == 1 else f"{where.size} signals")
    raise ValueError(f"missing samples (NaN) in {count}: " + "; ".join(places) + more
                     + " (nan_policy='propagate' would give their outputs as NaN)")


Progress = Union[None, bool, Callable[[int, int], Any]]


def _reporter(progress: Progress, total: int) -> tuple[Optional[Callable[[int], None]],
                                                        Callable[[], None]]:
    """What to call with the terms done after each piece, and at the end."""
    if progress is None or progress is False:
        return None, lambda: None
    if progress is True:
        try:
            from tqdm import tqdm
        except ImportError:
            return _text_bar(total)
        bar = tqdm(total=total, unit="term", unit_scale=True, file=sys.stderr,
                   desc="fourier.analyse")
        return (lambda done: bar.update(done - bar.n)), bar.close
    if callable(progress):
        return (lambda done: progress(done, total)), lambda: None
    raise TypeError(f"progress must be None, True or a callable, not {progress!r}")


def _text_bar(total: int) -> tuple[Callable[[int], None], Callable[[], None]]:
    """Without tqdm: the share done on one line of stderr, twice a second."""
    shown = [0.0]

    def report(done: int) -> None:
        now = time.monotonic()
        if now - shown[0] >= 0.5 or done == total:
            shown[0] = now
            share = done / total if total else 1.0
            sys.stderr.write(f"\rfourier.analyse: {share:6.1%} of {total:.3g} terms")
            sys.stderr.flush()

    def close() -> None:
        if shown[0]:
            sys.stderr.write("\n")
            sys.stderr.flush()

    return report, close


def analyse(samples: Any, harmonic_limit: int, *, axis: object = -1,
            workers: Optional[int] = 1, nan_policy: str = "propagate",
            progress: Progress = None, detrend: Optional[str] = None,
            check_spacing: bool = True, first_harmonic: int = 1) -> Analysis:
    """Harmonic analysis of one signal or of a batch of signals.

    For every harmonic i = 1 ... L-1 (L = `harmonic_limit`) of a signal of N
    samples, with x(i, j) = 6.28 i j / N: the sine coefficient
    (2/N) sum_j s[j] sin x(i, j), the cosine coefficient
    (2/N) sum_j s[j] cos x(i, j) and the amplitude sqrt(sine^2 + cosine^2),
    each the double that the library's fixed arithmetic defines, bit for bit.
    L is the C call's limit, one more than the harmonics computed: the
    command-line tool's ``-n COUNT`` is ``harmonic_limit = COUNT + 1``. With
    `first_harmonic` = A, a band: harmonics A ... L-1 only, each the same
    bits as in the whole analysis (``-n A-B`` is ``first_harmonic=A,
    harmonic_limit=B + 1``).

    Parameters
    ----------
    samples : array_like, pandas.Series or pandas.DataFrame
        Real samples: one signal (1 axis) or a batch of signals (2 axes),
        converted to C-contiguous float64, copied only when needed. A Series
        is one signal and a DataFrame one signal per column, their samples
        along the index; pandas' nullable dtypes (``Int64``, ``Float64``,
        ``boolean``) convert with a missing value as NaN. At most 2**31 - 1
        samples per signal; an empty signal gives NaN everywhere (0/0).
    harmonic_limit : int
        L, in [1, 2**31 - 1]: harmonics 1 ... L-1 are computed (none for 1).
    axis : int, optional
        The axis of an array along which each signal's samples run (default
        the last: one signal per row); the outputs have the harmonics along
        the same axis, as ``numpy.fft`` has its frequencies. A Series or a
        DataFrame has its samples along the index: only 0 (or ``"index"``)
        and the default are accepted for it.
    workers : int or None, optional
        Threads sharing the work (None: one per available core), at most the
        cores this process may run on. The threads are kept between calls,
        and an analysis gets at most one per 2^18 (about 2.6 x 10^5) terms,
        samples x harmonics, so that a small one runs on the calling thread
        alone. The results are the same bits for every value.
    nan_policy : {"propagate", "raise"}, optional
        "propagate" (the library's own behaviour): a NaN sample makes every
        output of its signal NaN. "raise": a ValueError naming the first
        missing position of each signal that has one. There is no "omit":
        dropping a sample would shift the ones after it and break the equal
        spacing the analysis rests on.
    progress : callable, True or None, optional
        Called as ``progress(done, total)`` in the calling thread after each
        piece of the work (about 35 to 50 ms of one thread's work), with the
        terms done so far, increasing to ``total``; True shows a bar on stderr
        (tqdm's, when tqdm is installed).
    detrend : {"none", "mean", "linear"}, optional
        What the analysis takes out of each signal first, through the
        library's ``fourier_detrend`` (the same doubles as the command-line
        tool's ``--detrend``, see :func:`detrend`): "none", the samples as
        given; "mean", their mean; "linear", their least-squares line. By
        default "none", with a :class:`MeanLeakageWarning` (the command-line
        tool's hint) when the mean alone (with the factor 6.28 a constant
        leaks into every harmonic) would give a harmonic more than half the
        smallest of a signal's five largest amplitudes; ``detrend="none"``
        says that the samples are wanted as given and gives no warning.
    first_harmonic : int, optional
        A, in [1, 2**31 - 1]: the first harmonic computed (default 1); from
        `harmonic_limit` on, none. The outputs hold harmonics A ... L-1, and
        ``harmonics`` says which. Needs a library with ``fourier_range``
        (not the Windows DLLs, which export ``fourier`` alone) when A > 1.
    check_spacing : bool, optional
        For a Series or a DataFrame whose index is a DatetimeIndex or a
        TimedeltaIndex: True (the default) refuses labels that are not
        equally spaced (missing rows, after ``dropna()`` say), naming the
        first gap; False analyses the samples as given, as if they were.

    Returns
    -------
    Analysis
        ``harmonics`` 1 ... L-1 and ``sines``, ``cosines``, ``amplitudes``
        of shape ``(L-1,)`` for one signal, ``(signals, L-1)`` for a batch
        of rows, ``(L-1, signals)`` for samples along axis 0 or a DataFrame;
        with :meth:`Analysis.frequencies`, :meth:`Analysis.periods`,
        :attr:`Analysis.aliases` and :meth:`Analysis.to_frame`.

    Raises
    ------
    TypeError
        For complex, non-numeric or masked samples, or a non-integer
        `harmonic_limit`, `workers` or `axis`.
    ValueError
        For samples of 0 or more than 2 axes, more than 2**31 - 1 samples,
        a batch of signals of 1 sample each (an ``(N, 1)`` array along the
        last axis: ``axis=0`` makes it one signal), an `axis`,
        `harmonic_limit` or `workers` out of range, an unknown `nan_policy`
        or `detrend`, a NaN sample under ``nan_policy="raise"``, or a time
        index that is not equally spaced.
    MemoryError
        When the outputs do not fit, before any work.
    KeyboardInterrupt
        On Ctrl-C, after the pieces then running (at most about 50 ms of work
        each for signals below 10^6 samples); no result is returned.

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
    limit = integer(harmonic_limit, "harmonic_limit", 1, INT32_MAX)
    first = integer(first_harmonic, "first_harmonic", 1, INT32_MAX)
    threads = _worker_count(workers)
    policy = _nan_policy(nan_policy)
    mode = _detrend_mode(detrend)
    signals, sample_axis, index, labels = _samples_of(samples, axis)
    freq = None if index is None else index_step(index, bool(check_spacing))
    if policy == "raise":
        _refuse_missing(signals, index, labels, sample_axis)

    rows = signals.shape[0] if signals.ndim == 2 else 1
    sample_count = signals.shape[-1]
    harmonics = max(limit - first, 0)
    # Every output exists before the work starts, so that one that does not
    # fit costs no work. Each is one buffer of rows * H + 1 doubles for the
    # H = L - A harmonics A ... L-1, and row r's harmonic i is its element
    # r * H + 1 + (i - A): so the library, which writes harmonic i at index i
    # of the array it is given and nothing outside A ... L-1, gets the
    # address of the row's element r * H + 1 - A (for A = 1 a slot inside
    # the buffer, the last of the row before or the buffer's spare first
    # element, that it never touches).
    harmonic_numbers = np.arange(first, limit, dtype=np.intp)
    buffers = [np.empty(rows * harmonics + 1) for _ in range(3)]
    shape = signals.shape[:-1] + (harmonics,)
    outputs = [b[1:].reshape(shape) for b in buffers]
    native = library()
    if mode != DETREND_MODES["none"]:
        signals = _detrended(native, signals, mode)
    whole_rows = native.fourier_range is None
    if whole_rows and first > 1 and harmonics > 0:
        raise ValueError(f"the library {native.path} has no fourier_range (the Windows DLLs "
                         f"export fourier alone): first_harmonic={first} needs a native "
                         "library of this platform")
    threads, pieces = plan(rows, limit, sample_count, threads, whole_rows, first)
    sample_stride = sample_count * _DOUBLE
    row_stride = harmonics * _DOUBLE
    samples_at = signals.ctypes.data
    outputs_at = [b.ctypes.data + (1 - first) * _DOUBLE for b in buffers]

    # A piece still running after an interruption writes into the buffers
    # and reads the samples: run holds them until it is gone.
    def run(piece: list[tuple[int, int, int]], _arrays: tuple = (signals, buffers)) -> None:
        for row, first, stop in piece:
            out = [at + row * row_stride for at in outputs_at]
            if whole_rows:
                native.fourier(samples_at + row * sample_stride, *out, None, sample_count, stop)
            else:
                native.fourier_range(samples_at + row * sample_stride, *out, sample_count, first,
                                     stop)

    terms_per_harmonic = max(sample_count, 0)

    def terms(piece: list[tuple[int, int, int]]) -> int:
        return sum(stop - first for _, first, stop in piece) * terms_per_harmonic

    report, close = _reporter(progress, rows * harmonics * terms_per_harmonic)
    try:
        run_pieces(pieces, run, terms, threads, report)
    finally:
        close()
    if detrend is None:
        _hint_mean_leakage(signals, outputs, labels, sample_axis, first)
    if signals.ndim == 2 and sample_axis == 0:
        outputs = [o.T for o in outputs]
    return Analysis(harmonic_numbers, *outputs, sample_count=sample_count,
                    signal_axis=1 if sample_axis == 0 else 0, labels=labels, freq=freq)


def _samples_of(samples: Any, axis: object) -> tuple[np.ndarray, int, Any, Any]:
    """The signals as rows (as_signals), the axis the samples ran along, and
    a pandas object's index and column labels (None otherwise)."""
    kind = pandas_kind(samples)
    if kind is None:
        signals, sample_axis = _signals(samples, axis)
        return signals, sample_axis, None, None
    if not (isinstance(axis, str) and axis == "index") and axis not in (0, -1):
        raise ValueError(f"a {kind} has its samples along its index; axis must be 0 or "
                         f"'index', not {axis!r}")
    converted = from_pandas(samples, kind)
    if kind == "DataFrame" and converted.values.shape[-1] == 1 < converted.values.shape[0]:
        raise ValueError(f"a DataFrame of 1 row and {converted.values.shape[0]} columns is "
                         f"{converted.values.shape[0]} signals of 1 sample each; for one "
                         "signal pass frame.iloc[0], or frame.T for one per row")
    return as_signals(converted.values), 0, converted.index, converted.columns


# The modes of fourier_detrend (FOURIER_DETREND_NONE, _MEAN, _LINEAR).
DETREND_MODES = {"none": 0, "mean": 1, "linear": 2}


def _detrend_mode(detrend: object) -> int:
    if detrend is None:
        return DETREND_MODES["none"]
    if not isinstance(detrend, str) or detrend not in DETREND_MODES:
        raise ValueError(f"detrend must be 'none', 'mean' or 'linear', not {detrend!r}")
    return DETREND_MODES[detrend]


def _detrended(native: Library, signals: np.ndarray, mode: int) -> np.ndarray:
    """A new array of the signals' rows, each detrended by the library."""
    if native.fourier_detrend is None:
        raise ValueError(f"the library {native.path} has no fourier_detrend (the Windows "
                         "DLLs export fourier alone): detrend='mean' and 'linear' need a "
                         "native library of this platform")
    result = np.empty_like(signals)
    count = signals.shape[-1]
    stride = count * _DOUBLE
    source, target = signals.ctypes.data, result.ctypes.data
    for row in range(signals.size // count if count else 0):
        status = native.fourier_detrend(source + row * stride, target + row * stride, count, mode)
        if status != 0:
            raise RuntimeError(f"fourier_detrend returned {status} for mode {mode}")
    return result


def detrend(samples: npt.ArrayLike, mode: str = "mean", *, axis: object = -1) -> Any:
    """The samples less their mean or their least-squares line, as the
    library's ``fourier_detrend`` computes them: what ``analyse(...,
    detrend=mode)`` analyses.

    The arithmetic is fixed, each operation rounded to double on its own:
    ``mean = (((+0.0 + s[0]) + s[1]) + ... + s[N-1]) / N``; "mean" gives
    ``s[j] - mean``; "linear", with ``t = j - (N - 1) / 2``,
    ``slope = sum(t * s[j]) / sum(t * t)`` (each sum in increasing j, from
    +0.0; 0 for N = 1), gives ``(s[j] - mean) - slope * t``. No fused
    operation: the same doubles on every platform. A NaN result is the quiet
    NaN 0x7FF8000000000000.

    Parameters
    ----------
    samples : array_like, pandas.Series or pandas.DataFrame
        One signal or a batch, as for :func:`analyse` (a DataFrame one signal
        per column).
    mode : {"mean", "linear", "none"}, optional
    axis : int, optional
        The axis the samples of an array run along.

    Returns
    -------
    numpy.ndarray, pandas.Series or pandas.DataFrame
        float64, of the shape of `samples` (a Series or a DataFrame with its
        index and columns).

    Examples
    --------
    >>> import fourier
    >>> fourier.detrend([1.0, 2.0, 4.0])
    array([-1.33333333, -0.33333333,  1.66666667])
    >>> fourier.detrend([1.0, 2.0, 4.0], "linear")
    array([ 0.16666667, -0.33333333,  0.16666667])
    """
    code = _detrend_mode(mode)
    kind = pandas_kind(samples)
    signals, sample_axis, index, labels = _samples_of(samples, axis)
    result = _detrended(library(), signals, code)
    if kind == "Series":
        return type(samples)(result, index=index, name=samples.name)
    if kind == "DataFrame":
        return type(samples)(result.T, index=index, columns=labels)
    return result.T if result.ndim == 2 and sample_axis == 0 else result


# The hint to take the mean out, as the command-line tool gives it: when the
# mean alone would give some harmonic of the analysis more than
# LEAKAGE_SHARE of the smallest of the LEAKAGE_RANKS largest amplitudes.
LEAKAGE_RANKS = 5
LEAKAGE_SHARE = 0.5
# The doubles of each of the hint's few temporary arrays.
HINT_BLOCK = 1 << 16


def _largest_constant_leakage(count: int, harmonics: int, first: int = 1) -> tuple[float, int]:
    """The largest amplitude that the constant 1 alone has among the
    `harmonics` harmonics from `first` on of `count` samples, and its
    harmonic.

    The analysis of a constant is known in closed form: the sums of
    sin(a j) and cos(a j), a = 6.28 i / N, over j = 0 ... N-1 have the
    magnitude |sin(N a / 2) / sin(a / 2)|, so the amplitude is
    (2 / N) |sin(3.14 i) / sin(3.14 i / N)| (2 where sin(3.14 i / N) is
    0): the leakage that the factor 6.28 gives a constant. Computed in blocks
    of HINT_BLOCK harmonics; numpy's sin will do for a hint.
    """
    if count == 1:
        return 2.0, first
    largest, at, end = 0.0, first, first + harmonics
    with np.errstate(divide="ignore", invalid="ignore"):
        for start in range(first, end, HINT_BLOCK):
            i = np.arange(start, min(start + HINT_BLOCK, end), dtype=np.float64)
            below = np.sin(3.14 * i / count)
            leak = np.where(below == 0.0, 2.0,
                            (2.0 / count) * np.abs(np.sin(3.14 * i) / below))
            k = int(leak.argmax())
            if leak[k] > largest:
                largest, at = float(leak[k]), start + k
    return largest, at


def _smallest_ranked(amplitudes: np.ndarray, ranks: int) -> np.ndarray:
    """Each row's ranks-th largest amplitude, in blocks of columns."""
    rows, harmonics = amplitudes.shape
    largest = np.empty((rows, 0))
    block = max(ranks, HINT_BLOCK // max(rows, 1))
    for first in range(0, harmonics, block):
        both = np.concatenate([largest, amplitudes[:, first:first + block]], axis=1)
        keep = min(ranks, both.shape[1])
        largest = -np.partition(-both, keep - 1, axis=1)[:, :keep]
    return largest.min(axis=1)


def _hint_mean_leakage(signals: np.ndarray, outputs: list[np.ndarray], labels: Any,
                       sample_axis: int, first: int = 1) -> None:
    """A MeanLeakageWarning, the command-line tool's hint: when the mean of a
    signal alone would give a harmonic of the analysis more than
    LEAKAGE_SHARE of the smallest of its LEAKAGE_RANKS largest amplitudes
    (of all of them when there are fewer)."""
    count, harmonics = signals.shape[-1], outputs[2].shape[-1]
    if count == 0 or harmonics == 0 or outputs[2].size == 0:
        return
    amplitudes = outputs[2].reshape(-1, harmonics)
    means = signals.reshape(-1, count).mean(axis=1)
    ranks = min(LEAKAGE_RANKS, harmonics)
    with np.errstate(invalid="ignore"):
        smallest = _smallest_ranked(amplitudes, ranks)
        unit_leak, at = _largest_constant_leakage(count, harmonics, first)
        leakage = np.abs(means) * unit_leak
        leaking = np.flatnonzero(np.isfinite(means) & (means != 0) & np.isfinite(smallest)
                                 & (leakage > LEAKAGE_SHARE * smallest))
    if leaking.size == 0:
        return
    row = int(leaking[0])
    name = _signal_name(signals, row, labels, sample_axis)
    where = f" of {name}" if name else ""
    more = f" (and in {leaking.size - 1} more signals)" if leaking.size > 1 else ""
    warnings.warn(
        f"the mean{where}, {means[row]:.6g}, alone gives harmonic {at} an amplitude of "
        f"{leakage[row]:.3g}, against {smallest[row]:.3g} for the smallest of the {ranks} "
        f"largest{more}: detrend='mean' takes it out (detrend='none' keeps the samples as "
        "given, without this warning)",
        MeanLeakageWarning, stacklevel=3)
