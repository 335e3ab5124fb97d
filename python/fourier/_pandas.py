"""pandas objects in and out. pandas is imported by nothing here: a Series or
DataFrame can only be given by a program that has imported pandas already,
and a frame is only made for a caller that asks for one."""
from __future__ import annotations

import sys
from dataclasses import dataclass
from typing import Any, Optional

import numpy as np


@dataclass(frozen=True)
class PandasSamples:
    """The samples of a Series (``values`` of 1 axis) or of a DataFrame
    (``values`` of 2 axes, one signal per row, the frame's columns)."""

    values: np.ndarray
    index: Any  # the pandas index, whose labels name the sample positions
    columns: Any  # the DataFrame's column labels, or None for a Series


def pandas_kind(samples: object) -> Optional[str]:
    """"Series", "DataFrame", or None for anything that is not of pandas."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    if isinstance(samples, pandas.Series):
        return "Series"
    if isinstance(samples, pandas.DataFrame):
        return "DataFrame"
    return None


def _check_real(dtype: Any, where: str) -> None:
    from pandas.api import types

    real = (types.is_bool_dtype(dtype) or types.is_numeric_dtype(dtype)) and not (
        types.is_complex_dtype(dtype) or types.is_timedelta64_dtype(dtype))
    if not real:
        raise TypeError(f"samples must be real numbers, not {where}of dtype {dtype}")


def from_pandas(samples: Any, kind: str) -> PandasSamples:
    """The samples as float64, a missing value (NA, NaN, None) as NaN.

    The conversion is pandas' own ``to_numpy(dtype=float, na_value=nan)``, so
    that the nullable dtypes (``Int64``, ``Float64``, ``boolean``) convert as
    pandas converts them; a frame's float64 columns come without a copy when
    pandas holds them in one block.
    """
    if kind == "Series":
        _check_real(samples.dtype, "a Series ")
        values = samples.to_numpy(dtype=np.float64, na_value=np.nan)
        return PandasSamples(values, samples.index, None)
    for label, dtype in samples.dtypes.items():
        _check_real(dtype, f"column {label!r} ")
    values = samples.to_numpy(dtype=np.float64, na_value=np.nan)
    return PandasSamples(values.T, samples.index, samples.columns)


def index_step(index: Any, check_spacing: bool) -> Any:
    """The step of a DatetimeIndex or TimedeltaIndex as a pandas offset: its
    ``freq``, or the one pandas infers from its labels (None for another
    index, for fewer than two labels, or for uneven labels that
    ``check_spacing=False`` lets through).

    Raises
    ------
    ValueError
        For labels that are not equally spaced, naming the first gap.
    """
    import pandas
    from pandas.tseries.frequencies import to_offset

    if not isinstance(index, (pandas.DatetimeIndex, pandas.TimedeltaIndex)):
        return None
    if index.freq is not None:
        return index.freq
    if len(index) < 2:
        return None
    if len(index) == 2 and index[1] > index[0]:
        return to_offset(index[1] - index[0])
    if len(index) >= 3 and index.inferred_freq is not None:
        return to_offset(index.inferred_freq)
    gap = _first_gap(index) if check_spacing else None
    if gap is not None:
        raise ValueError(gap)
    return None


def _first_gap(index: Any) -> Optional[str]:
    """Names the first step of an uneven index that breaks its most common
    step, or None if none does (of the steps that pandas infers from three labels in a row, at the
    start, the middle and the end, and the most frequent difference)."""
    import pandas
    from pandas.tseries.frequencies import to_offset

    steps = np.diff(index.asi8)
    candidates = []
    for start in (0, len(index) // 2 - 1, len(index) - 3):
        inferred = index[max(start, 0):max(start, 0) + 3].inferred_freq
        if inferred is not None:
            candidates.append(to_offset(inferred))
    positive = steps[steps > 0]
    if positive.size:
        values, counts = np.unique(positive, return_counts=True)
        candidates.append(to_offset(pandas.Timedelta(int(values[counts.argmax()]))))
    best, matches = None, np.zeros(len(steps), dtype=bool)
    for offset in candidates:
        try:
            fits = np.asarray(index[:-1] + offset == index[1:])
        except (TypeError, ValueError):
            continue
        if best is None or fits.sum() > matches.sum():
            best, matches = offset, fits
    if best is not None and matches.all():
        return None
    k = int(np.flatnonzero(~matches)[0]) if best is not None else int(np.argmax(steps <= 0))
    place = f"{index[k + 1]} (position {k + 1}) follows {index[k]}"
    keyword = "or pass check_spacing=False to analyse the samples as given, equally spaced"
    if steps[k] <= 0:
        return (f"the index is not increasing: {place}; sort it and remove repeated "
                f"labels, {keyword}")
    return (f"the index is not equally spaced: {place}, where its step is "
            f"{best.freqstr!r}; put the missing samples in (samples.asfreq({best.freqstr!r}), "
            f"then fill or interpolate them), {keyword}")


def frame(analysis: Any, interval: Optional[float]) -> Any:
    """The analysis as a DataFrame indexed by harmonic (see Analysis.to_frame)."""
    import pandas

    index = pandas.Index(analysis.harmonics, name="harmonic")
    extra = {"alias": analysis.aliases}
    if interval is not None:
        extra["frequency"] = analysis.frequencies(interval)
        extra["period"] = analysis.periods(interval)
    quantities = {"sine": analysis.sines, "cosine": analysis.cosines,
                  "amplitude": analysis.amplitudes}
    if analysis.sines.ndim == 1:
        return pandas.DataFrame({**quantities, **extra}, index=index)
    signals = analysis.sines.shape[analysis.signal_axis]
    labels = analysis.labels if analysis.labels is not None else pandas.RangeIndex(signals)
    parts = {name: pandas.DataFrame(np.moveaxis(values, analysis.signal_axis, 1), index=index,
                                    columns=labels) for name, values in quantities.items()}
    result = pandas.concat(parts, axis=1, names=["quantity", *labels.names])
    for name, values in extra.items():
        result[(name,) + ("",) * labels.nlevels] = values
    return result
