"""fourier.analyse on pandas objects: a Series is one signal, a DataFrame one
signal per column along the index; nullable dtypes; the result as a frame."""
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
