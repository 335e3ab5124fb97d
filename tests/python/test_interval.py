"""Analysis.frequencies and Analysis.periods for a sample interval of time:
timedeltas, numpy.timedelta64 and pandas offsets, in a unit of time, as
exactly as the interval in that unit rounds to a double."""
import datetime
import re

import numpy as np
import pytest

import fourier

pd = pytest.importorskip("pandas")
offsets = pd.offsets
RESULT = fourier.analyse(np.random.default_rng(7).standard_normal(360), 40)
DAY = pd.Timedelta(days=1)


@pytest.mark.parametrize("interval, unit, in_unit", [
    (np.timedelta64(1, "h"), None, 1.0),                 # one of the interval's own unit
    (np.timedelta64(15, "m"), None, 15.0),
    (np.timedelta64(15, "m"), np.timedelta64(1, "h"), 0.25),
    (np.timedelta64(1, "M"), np.timedelta64(1, "Y"), 1 / 12),
    (np.timedelta64(3, "ps"), np.timedelta64(1, "ns"), 3e-3),
    (datetime.timedelta(minutes=15), None, 15.0),
    (datetime.timedelta(hours=1), datetime.timedelta(days=1), 1 / 24),
    (datetime.timedelta(seconds=90), None, 90.0),
    (pd.Timedelta("200us"), pd.Timedelta("1s"), 2e-4),
    (pd.Timedelta("36h"), None, 36.0),
    (DAY, None, 1.0),
    (offsets.Hour(6), None, 6.0),
    (offsets.Hour(6), DAY, 0.25),
    (offsets.Minute(15), np.timedelta64(1, "h"), 0.25),
    (offsets.MonthBegin(), offsets.YearBegin(), 1 / 12),
    (offsets.MonthBegin(), None, 1.0),
    (offsets.MonthEnd(), DAY, 30.436875),               # the Gregorian mean month
    (offsets.QuarterEnd(), offsets.YearEnd(), 0.25),
    (offsets.YearBegin(), np.timedelta64(1, "M"), 12.0),
    (offsets.Week(), DAY, 7.0),
    (offsets.Week(weekday=6), None, 1.0),
    (offsets.BusinessDay(5), offsets.BusinessDay(), 5.0),
    (offsets.BusinessDay(), None, 1.0),
])
def test_an_interval_of_time_is_a_number_of_units(interval, unit, in_unit):
    assert np.array_equal(RESULT.frequencies(interval, unit), RESULT.frequencies(in_unit))
    assert np.array_equal(RESULT.periods(interval, unit), RESULT.periods(in_unit))
    table = RESULT.to_frame(interval, unit)
    assert np.array_equal(table["period"], RESULT.periods(in_unit))


@pytest.mark.parametrize("interval, unit, error, message", [
    (np.timedelta64(0, "s"), None, ValueError, "interval must be a positive span of time"),
    (-DAY, None, ValueError, "positive span of time"),
    (offsets.Hour(-1), None, ValueError, "positive span of time"),
    (np.timedelta64("NaT"), None, ValueError, "interval must be a span of time, not"),
    (np.timedelta64(1), None, TypeError, "interval must have a unit of time"),
    (DAY, np.timedelta64(0, "s"), ValueError, "unit must be a positive span of time"),
    (DAY, 2.0, TypeError, "unit must be a span of time"),
    (DAY, "h", TypeError, "unit must be a real number, a timedelta"),
    (1.0, DAY, TypeError, "unit is for an interval of time, not for the number 1.0"),
    ("1h", None, TypeError, "interval must be a real number, a timedelta, a numpy.timedelta64"),
    (offsets.BusinessDay(), DAY, ValueError, "has no fixed duration"),
    (DAY, offsets.BusinessHour(), ValueError, "has no fixed duration"),
])
def test_bad_intervals_and_units_are_refused(interval, unit, error, message):
    for use in (RESULT.frequencies, RESULT.periods):
        with pytest.raises(error, match=re.escape(message)):
            use(interval, unit)


def test_a_numpy_result_has_no_step_and_counts_per_sample():
    assert RESULT.freq is None
    assert np.array_equal(RESULT.frequencies(), RESULT.frequencies(1.0))
