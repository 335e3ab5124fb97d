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
