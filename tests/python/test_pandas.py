"""fourier.analyse on pandas objects: a Series is one signal, a DataFrame one
signal per column along the index; nullable dtypes; the result as a frame."""
import re
import subprocess
import sys

import numpy as np
import pytest

import fourier
from conftest import bits

pd = pytest.importorskip("pandas")

MONTHS = pd.date_range("1990-01-01", periods=240, freq="MS", name="month")
RNG = np.random.default_rng(20261225)
T = np.arange(240)
FRAME = pd.DataFrame({
    "temp": 10 + 8 * np.sin(2 * np.pi * T / 12) + RNG.standard_normal(240),
    "rain": RNG.gamma(2.0, 30.0, 240),
    "count": (T % 7).astype(np.int64),
}, index=MONTHS)
LIMIT = 25


def assert_same_bits(got, want):
    for name in ("sines", "cosines", "amplitudes"):
        assert np.array_equal(bits(getattr(got, name)), bits(getattr(want, name))), name


def one_signal(values):
    return fourier.analyse(np.asarray(values, dtype=np.float64), LIMIT)


def test_a_series_is_one_signal():
    result = fourier.analyse(FRAME["temp"], LIMIT)
    assert result.amplitudes.shape == (LIMIT - 1,)
    assert result.sample_count == 240
    assert_same_bits(result, one_signal(FRAME["temp"].to_numpy()))


@pytest.mark.parametrize("columns", [["temp"], ["temp", "rain", "count"]])
@pytest.mark.parametrize("workers", [1, 3])
def test_a_frame_is_one_signal_per_column_along_the_index(columns, workers):
    frame = FRAME[columns]
    result = fourier.analyse(frame, LIMIT, workers=workers)
    # Harmonics along the index axis, as the samples were; one column each.
    assert result.amplitudes.shape == (LIMIT - 1, len(columns))
    assert result.signal_axis == 1
    assert list(result.labels) == columns
    for k, column in enumerate(columns):
        alone = one_signal(frame[column].to_numpy())
        for name in ("sines", "cosines", "amplitudes"):
            assert np.array_equal(bits(getattr(result, name)[:, k]),
                                  bits(getattr(alone, name))), (column, name)


def test_axis_zero_or_index_restates_a_frames_layout_and_nothing_else_is_accepted():
    expected = fourier.analyse(FRAME, LIMIT)
    for axis in (0, "index"):
        assert_same_bits(fourier.analyse(FRAME, LIMIT, axis=axis), expected)
    for axis in (1, "columns", -2):
        with pytest.raises(ValueError, match="a DataFrame has its samples along its index"):
            fourier.analyse(FRAME, LIMIT, axis=axis)


NA_FREE = [1, 5, -3, 0, 7, 2, 2, -8, 4, 6]
WITH_NA = [1, 5, -3, None, 7, 2, None, -8, 4, 6]


@pytest.mark.parametrize("dtype", ["Int64", "Float64", "Int8", "float32", "boolean"])
def test_nullable_and_other_real_dtypes_convert_as_pandas_converts_them(dtype):
    values = [v % 2 == 0 for v in NA_FREE] if dtype == "boolean" else NA_FREE
    series = pd.Series(values, dtype=dtype)
    want = one_signal(series.to_numpy(dtype=np.float64))
    for policy in ("propagate", "raise"):
        assert_same_bits(fourier.analyse(series, LIMIT, nan_policy=policy), want)
    column = fourier.analyse(pd.DataFrame({"x": series}), LIMIT).amplitudes[:, 0]
    assert np.array_equal(bits(column), bits(want.amplitudes))


@pytest.mark.parametrize("dtype", ["Int64", "Float64"])
def test_missing_values_propagate_as_nan_or_raise_naming_the_position(dtype):
    series = pd.Series(WITH_NA, dtype=dtype, index=MONTHS[:10])
    result = fourier.analyse(series, LIMIT)
    assert np.isnan(result.amplitudes).all()
    with pytest.raises(ValueError, match=r"in the signal: first at position 3 "
                                         r"\(index 1990-04-01 00:00:00\)"):
        fourier.analyse(series, LIMIT, nan_policy="raise")


def test_raise_names_the_first_missing_sample_of_each_column():
    frame = FRAME.astype({"count": "Int64"})
    frame.iloc[17, 0] = np.nan
    frame.iloc[30, 0] = np.nan
    frame.iloc[4, 2] = pd.NA
    propagated = fourier.analyse(frame, LIMIT)
    assert np.isnan(propagated.amplitudes[:, [0, 2]]).all()
    assert_same_bits(fourier.analyse(frame[["rain"]], LIMIT),
                     fourier.analyse(FRAME[["rain"]], LIMIT))
    with pytest.raises(ValueError) as raised:
        fourier.analyse(frame, LIMIT, nan_policy="raise")
    assert str(raised.value).startswith(
        "missing samples (NaN) in 2 signals: column 'temp' first at position 17 "
        "(index 1991-06-01 00:00:00); column 'count' first at position 4 "
        "(index 1990-05-01 00:00:00)")


@pytest.mark.parametrize("frame, message", [
    (pd.DataFrame({"x": [1.0, 2.0], "name": ["a", "b"]}), "column 'name' of dtype object"),
    (pd.DataFrame({"x": pd.Categorical([1, 2])}), "column 'x' of dtype category"),
    (pd.DataFrame({"when": pd.to_datetime(["2026-01-01", "2026-02-01"])}),
     "column 'when' of dtype datetime64[ns]"),
    (pd.DataFrame({"z": [1 + 2j, 3j]}), "column 'z' of dtype complex128"),
    (pd.Series(["1.0", "2.0"]), "not a Series of dtype object"),
    (pd.Series(pd.to_timedelta([1, 2], unit="s")), "timedelta64[ns]"),
])
def test_columns_that_are_not_real_numbers_are_a_type_error(frame, message):
    with pytest.raises(TypeError, match=message.replace("[", r"\[").replace("]", r"\]")):
        fourier.analyse(frame, LIMIT)


def test_the_result_as_a_frame_keeps_the_column_labels():
    result = fourier.analyse(FRAME, LIMIT)
    table = result.to_frame(interval=1 / 12)
    assert table.index.name == "harmonic" and list(table.index) == list(range(1, LIMIT))
    assert list(table["amplitude"].columns) == ["temp", "rain", "count"]
    assert np.array_equal(bits(table["amplitude"]["rain"]), bits(result.amplitudes[:, 1]))
    assert np.array_equal(table["alias"], result.aliases)
    assert np.array_equal(table["frequency"], result.frequencies(1 / 12))
    assert np.array_equal(table["period"], result.periods(1 / 12))
    single = fourier.analyse(FRAME["temp"], LIMIT).to_frame()
    assert list(single.columns) == ["sine", "cosine", "amplitude", "alias"]
    # The yearly cycle of monthly temperatures: harmonic 20 of 240 months.
    assert single["amplitude"].idxmax() == 20


def test_numpy_users_never_import_pandas():
    program = ("import sys, numpy as np, fourier\n"
               "fourier.analyse(np.ones((2, 8)), 3, workers=2).frequencies(0.5)\n"
               "assert 'pandas' not in sys.modules, 'pandas was imported'\n")
    subprocess.run([sys.executable, "-c", program], check=True)


DAYS = pd.Series(RNG.standard_normal(100), index=pd.date_range("2000-01-01", periods=100))
QUARTER_HOURS = pd.Series(RNG.standard_normal(96),
                          index=pd.timedelta_range(0, periods=96, freq="15min"))
QUARTER_HOUR = pd.tseries.frequencies.to_offset("15min").freqstr  # '15T' before pandas 2.2


def without(series, positions):
    return series.drop(series.index[positions])


@pytest.mark.parametrize("samples, message", [
    (without(DAYS, [5, 7]), "the index is not equally spaced: 2000-01-07 00:00:00 (position 5) "
                            "follows 2000-01-05 00:00:00, where its step is 'D'; put the "
                            "missing samples in (samples.asfreq('D'), then fill or "
                            "interpolate them), or pass check_spacing=False"),
    (without(FRAME, [0, 30]), "1992-08-01 00:00:00 (position 29) follows 1992-06-01 00:00:00, "
                              "where its step is 'MS'"),
    (without(FRAME["temp"], [1]), "1990-03-01 00:00:00 (position 1) follows 1990-01-01"),
    (without(QUARTER_HOURS, [50]), "0 days 12:45:00 (position 50) follows 0 days 12:15:00, "
                                   f"where its step is '{QUARTER_HOUR}'"),
    (DAYS.iloc[[0, 2, 1, 3, 4]], "the index is not increasing: 2000-01-02 00:00:00 "
                                 "(position 2) follows 2000-01-03 00:00:00"),
    (DAYS.iloc[[0, 1, 1, 2, 3]], "not increasing: 2000-01-02 00:00:00 (position 2) follows "
                                 "2000-01-02 00:00:00"),
])
def test_an_uneven_time_index_is_refused_naming_the_first_gap(samples, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        fourier.analyse(samples, 5)


def test_check_spacing_false_analyses_the_samples_as_given():
    gappy = without(DAYS, [5, 7])
    result = fourier.analyse(gappy, 5, check_spacing=False)
    assert_same_bits(result, fourier.analyse(gappy.to_numpy(), 5))
    assert result.freq is None


@pytest.mark.parametrize("samples, freq", [
    (DAYS, "D"),
    (FRAME, "MS"),
    (QUARTER_HOURS, QUARTER_HOUR),
    (pd.Series(DAYS.to_numpy(), index=pd.DatetimeIndex(DAYS.index.astype(str))), "D"),
    (DAYS.iloc[:1], "D"),        # pandas' own freq
    (pd.Series([1.0, 2.0], index=pd.DatetimeIndex(["2000-01-01", "2000-01-03"])), "2D"),
    (pd.Series([1.0], index=pd.DatetimeIndex(["2000-01-01"])), None),
    (pd.Series([1.0, 2.0, 3.0]), None),  # not a time index: never checked
    (pd.Series([1.0, 2.0, 3.0], index=[0, 1, 5]), None),
])
def test_the_index_step_is_kept_for_frequencies_and_periods(samples, freq):
    result = fourier.analyse(samples, 4)
    assert (result.freq.freqstr if result.freq is not None else None) == freq
    if freq is not None:
        step = pd.tseries.frequencies.to_offset(freq)
        assert np.array_equal(result.frequencies(), result.frequencies(step))
        assert np.array_equal(result.periods(), result.periods(step))


def test_the_default_interval_is_one_of_the_index_unit():
    hours = fourier.analyse(QUARTER_HOURS, 9).periods(unit=pd.Timedelta(hours=1))
    minutes = fourier.analyse(QUARTER_HOURS, 9).periods()
    assert np.array_equal(minutes, fourier.analyse(QUARTER_HOURS.to_numpy(), 9).periods(15.0))
    np.testing.assert_allclose(minutes, 60 * hours, rtol=1e-15)
    years = fourier.analyse(FRAME["temp"], LIMIT).periods(unit=pd.offsets.YearBegin())
    assert np.array_equal(years, fourier.analyse(FRAME["temp"], LIMIT).periods(1 / 12))


def test_a_frame_of_one_row_is_refused_and_one_column_is_one_signal():
    with pytest.raises(ValueError, match=re.escape(
            "a DataFrame of 1 row and 3 columns is 3 signals of 1 sample each; for one signal "
            "pass frame.iloc[0], or frame.T for one per row")):
        fourier.analyse(FRAME.iloc[:1], LIMIT)
    assert fourier.analyse(FRAME[["temp"]], LIMIT).amplitudes.shape == (LIMIT - 1, 1)
