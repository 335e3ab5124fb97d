"""The sample interval of Analysis.frequencies and Analysis.periods: a real
number in the user's own unit, or a span of time (``datetime.timedelta`` and
``pandas.Timedelta``, ``numpy.timedelta64``, a pandas offset such as an
index's ``freq``) expressed in a unit of time.

Spans are exact: a fixed one is a whole number of nanoseconds (of
attoseconds for numpy's finest units), held as a Fraction of a second, and
the interval in the unit is the one rounding of their quotient. Calendar
offsets and numpy's ``M`` and ``Y`` count months: month to month, year to
month and quarter to month are exact (12 and 3 months), and against a fixed
unit a month is the Gregorian calendar's mean, 365.2425 / 12 days
(2,629,746 s). Offsets of business days and hours have no duration: they
convert only to offsets of their own kind.
"""
from __future__ import annotations

import datetime
import math
import sys
from fractions import Fraction
from typing import Any, Optional

import numpy as np

# The Gregorian calendar's mean month: 400 years of 146,097 days in 4,800
# months.
MONTH_SECONDS = Fraction(146097 * 86400, 4800)

# numpy's timedelta64 units: seconds each, or months for "M" and "Y".
_NUMPY_SECONDS = {"W": Fraction(604800), "D": Fraction(86400), "h": Fraction(3600),
                  "m": Fraction(60), "s": Fraction(1), "ms": Fraction(1, 10**3),
                  "us": Fraction(1, 10**6), "ns": Fraction(1, 10**9),
                  "ps": Fraction(1, 10**12), "fs": Fraction(1, 10**15),
                  "as": Fraction(1, 10**18)}
_NUMPY_MONTHS = {"M": 1, "Y": 12}

# The natural unit of a timedelta: the largest of these that divides it.
_TIMEDELTA_UNITS = ((86400 * 10**9, "D"), (3600 * 10**9, "h"), (60 * 10**9, "m"),
                    (10**9, "s"), (10**6, "ms"), (10**3, "us"), (1, "ns"))


class Span:
    """A span of time: ``seconds`` (a Fraction) for a fixed one, ``months``
    for a calendar one, or ``kind`` alone for an offset without a duration
    (``count`` of them)."""

    def __init__(self, count: Fraction, seconds: Optional[Fraction] = None,
                 months: Optional[Fraction] = None, kind: Any = None) -> None:
        self.count, self.seconds, self.months, self.kind = count, seconds, months, kind

    def as_seconds(self) -> Optional[Fraction]:
        if self.seconds is not None:
            return self.seconds
        return None if self.months is None else self.months * MONTH_SECONDS


def _offset_span(offset: Any) -> Span:
    """A pandas offset's span."""
    from pandas import offsets

    n = Fraction(offset.n)
    if isinstance(offset, offsets.Tick):
        return Span(n, seconds=Fraction(offset.nanos, 10**9))
    if isinstance(offset, offsets.Week):
        return Span(n, seconds=n * 604800)
    months_by_kind = (
        ((offsets.SemiMonthBegin, offsets.SemiMonthEnd), Fraction(1, 2)),
        ((offsets.MonthBegin, offsets.MonthEnd, offsets.BusinessMonthBegin,
          offsets.BusinessMonthEnd, offsets.WeekOfMonth, offsets.LastWeekOfMonth), 1),
        ((offsets.QuarterBegin, offsets.QuarterEnd, offsets.BQuarterBegin,
          offsets.BQuarterEnd, offsets.FY5253Quarter), 3),
        ((offsets.YearBegin, offsets.YearEnd, offsets.BYearBegin, offsets.BYearEnd,
          offsets.FY5253, offsets.Easter), 12),
    )
    for kinds, months in months_by_kind:
        if isinstance(offset, kinds):
            return Span(n, months=n * months)
    return Span(n, kind=offset.base)


def span(value: object, name: str) -> Optional[Span]:
    """The span of ``value``, None for a real number; TypeError for others."""
    if isinstance(value, np.timedelta64):
        if np.isnat(value):
            raise ValueError(f"{name} must be a span of time, not {value!r}")
        unit, step = np.datetime_data(value.dtype)
        count = Fraction(int(value.astype(np.int64)) * step)
        if unit in _NUMPY_MONTHS:
            return Span(count, months=count * _NUMPY_MONTHS[unit])
        if unit not in _NUMPY_SECONDS:
            raise TypeError(f"{name} must have a unit of time, not {value!r} "
                            "(np.timedelta64(1, 's') has one)")
        return Span(count, seconds=count * _NUMPY_SECONDS[unit])
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(value, pandas.Timedelta):
        return Span(Fraction(value.value), seconds=Fraction(value.value, 10**9))
    if isinstance(value, datetime.timedelta):
        micro = (value.days * 86400 + value.seconds) * 10**6 + value.microseconds
        return Span(Fraction(micro), seconds=Fraction(micro, 10**6))
    if pandas is not None and isinstance(value, pandas.offsets.BaseOffset):
        return _offset_span(value)
    if isinstance(value, bool) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise TypeError(f"{name} must be a real number, a timedelta, a numpy.timedelta64 or "
                        f"a pandas offset, not {value!r}")
    return None


def natural_unit(value: object) -> object:
    """The unit that the results for an interval of time ``value`` are in by
    default: one of the interval's own unit (an offset's ``base``, a
    timedelta64's unit, the largest of days, hours, minutes, seconds,
    milliseconds, microseconds and nanoseconds that divides a timedelta)."""
    if isinstance(value, np.timedelta64):
        unit, _ = np.datetime_data(value.dtype)
        return np.timedelta64(1, unit)
    if isinstance(value, datetime.timedelta):
        pandas = sys.modules.get("pandas")
        if pandas is not None and isinstance(value, pandas.Timedelta):
            nanoseconds = value.value
        else:
            nanoseconds = ((value.days * 86400 + value.seconds) * 10**6
                           + value.microseconds) * 1000
        for size, unit in _TIMEDELTA_UNITS:
            if nanoseconds % size == 0:
                return np.timedelta64(1, unit)
    return value.base  # a pandas offset


def interval_in_unit(interval: object, unit: object) -> float:
    """``interval`` as a positive, finite float: a real number as it is (with
    no ``unit``), a span of time in ``unit`` (by default its natural unit)."""
    length = span(interval, "interval")
    if length is None:
        if unit is not None:
            raise TypeError(f"unit is for an interval of time, not for the number {interval!r}")
        value = float(interval)
        if not (0.0 < value < math.inf):
            raise ValueError(f"interval must be positive and finite, not {interval!r}")
        return value
    if length.count <= 0:
        raise ValueError(f"interval must be a positive span of time, not {interval!r}")
    measure = span(natural_unit(interval) if unit is None else unit, "unit")
    if measure is None:
        raise TypeError(f"unit must be a span of time (a timedelta, a numpy.timedelta64 or "
                        f"a pandas offset), not {unit!r}")
    if measure.count <= 0:
        raise ValueError(f"unit must be a positive span of time, not {unit!r}")
    if length.kind is not None or measure.kind is not None:
        if length.kind is None or length.kind != measure.kind:
            kind = interval if length.kind is not None else unit
            raise ValueError(f"{kind!r} has no fixed duration: an interval of it is "
                             f"measured in its own kind of offset ({unit!r} is not one)")
        ratio = length.count / measure.count
    elif length.months is not None and measure.months is not None:
        ratio = length.months / measure.months
    else:
        ratio = length.as_seconds() / measure.as_seconds()
    value = float(ratio)  # the one rounding of the exact quotient
    if not (0.0 < value < math.inf):
        raise ValueError(f"interval {interval!r} in units of {unit!r} is {value!r}, which "
                         "is not positive and finite as a double")
    return value
