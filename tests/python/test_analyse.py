"""fourier.analyse: what it accepts and refuses, the conversions, the library's
edge cases, batches and the split over threads."""
import dataclasses
import re

import numpy as np
import pytest

import fourier
from fourier._analysis import as_signals, split
from conftest import bits

RNG = np.random.default_rng(20261222)
SIGNAL = RNG.standard_normal(300)


def reference(samples, limit):
    """The raw C call on a float64 copy, harmonics 1 ... L-1."""
    samples = np.array(samples, dtype=np.float64)
    outputs = [np.zeros(max(limit, 2)) for _ in range(3)]
    fourier.fourier(samples, *outputs, None, samples.size, limit)
    return [o[1:limit] for o in outputs]


def assert_same_bits(result, expected):
    for got, want in zip((result.sines, result.cosines, result.amplitudes), expected):
        assert got.dtype == np.float64
        assert np.array_equal(bits(got), bits(want))


@pytest.mark.parametrize("samples, message", [
    (SIGNAL.astype(np.complex128), "real numbers, not an array of dtype complex128"),
    ([1.0, 2j], "complex128"),
    (["1.0", "2.0"], "dtype <U3"),
    (np.array([1.0, 2.0], dtype=object), "dtype object"),
    ([None, 1.0], "dtype object"),
    (np.array(["2026-12-22"], dtype="datetime64[D]"), "datetime64"),
    (np.ma.masked_less(SIGNAL, 0.0), "masked arrays"),
])
def test_non_real_samples_are_a_type_error(samples, message):
    with pytest.raises(TypeError, match=re.escape(message)):
        fourier.analyse(samples, 4)


@pytest.mark.parametrize("samples, message", [
    (np.float64(1.5), "not 0 (shape ())"),
    (3.0, "not 0"),
    (np.zeros((2, 3, 4)), "not 3 (shape (2, 3, 4))"),
    # 2**31 samples, all the same element: refused before any copy is made.
    (np.broadcast_to(np.float64(1.0), (2**31,)), "at most 2147483647 samples, not 2147483648"),
    (np.broadcast_to(np.float64(1.0), (3, 2**31)), "not 2147483648"),
])
def test_samples_of_the_wrong_shape_are_a_value_error(samples, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        fourier.analyse(samples, 4)


@pytest.mark.parametrize("argument, value, error, message", [
    ("harmonic_limit", 0, ValueError, r"harmonic_limit must be in \[1, 2147483647\], not 0"),
    ("harmonic_limit", -5, ValueError, "not -5"),
    ("harmonic_limit", 2**31, ValueError, "not 2147483648"),
    ("harmonic_limit", 4.0, TypeError, "harmonic_limit must be an integer, not 4.0"),
    ("harmonic_limit", "4", TypeError, "not '4'"),
    ("harmonic_limit", True, TypeError, "not True"),
    ("harmonic_limit", None, TypeError, "not None"),
    ("workers", 0, ValueError, r"workers must be at least 1, not 0"),
    ("workers", -2, ValueError, "not -2"),
    ("workers", 2.0, TypeError, "workers must be an integer or None, not 2.0"),
    ("workers", False, TypeError, "not False"),
])
def test_bad_counts_are_refused_with_their_value(argument, value, error, message):
    arguments = {"harmonic_limit": 4, "workers": 1, argument: value}
    with pytest.raises(error, match=message):
        fourier.analyse(SIGNAL, arguments["harmonic_limit"], workers=arguments["workers"])


@pytest.mark.parametrize("limit", [np.int32(9), np.int64(9), np.uint8(9)])
def test_numpy_integers_are_counts(limit):
    assert_same_bits(fourier.analyse(SIGNAL, limit, workers=np.int16(2)), reference(SIGNAL, 9))


def misaligned(values):
    raw = np.zeros(values.size * 8 + 1, dtype=np.uint8)
    view = raw[1:].view(np.float64)
    view[:] = values
    assert not view.flags.aligned
    return view


INTEGERS = RNG.integers(-1000, 1000, 300)


@pytest.mark.parametrize("samples, same_as", [
    (SIGNAL.tolist(), SIGNAL),                             # a list of floats
    (tuple(SIGNAL), SIGNAL),
    (INTEGERS, INTEGERS.astype(np.float64)),               # int64, exactly
    (INTEGERS.tolist(), INTEGERS.astype(np.float64)),
    (INTEGERS.astype(np.int16), INTEGERS.astype(np.float64)),
    (SIGNAL.astype(np.float32), SIGNAL.astype(np.float32).astype(np.float64)),
    (SIGNAL.astype(">f8"), SIGNAL),                        # big-endian
    (SIGNAL[::2], np.ascontiguousarray(SIGNAL[::2])),      # a strided view: its own samples
    (SIGNAL[::-1], SIGNAL[::-1].copy()),
    (misaligned(SIGNAL), SIGNAL),
    (SIGNAL > 0, (SIGNAL > 0).astype(np.float64)),         # booleans as 0.0 and 1.0
])
def test_samples_are_converted_to_contiguous_float64(samples, same_as):
    assert_same_bits(fourier.analyse(samples, 17), reference(same_as, 17))


def test_contiguous_float64_samples_are_not_copied():
    assert as_signals(SIGNAL) is SIGNAL
    batch = RNG.standard_normal((4, 50))
    assert as_signals(batch) is batch
    assert as_signals(batch[1:3]).base is batch  # rows of a batch are still contiguous
    assert not np.shares_memory(as_signals(batch[:, ::2]), batch)
    assert not np.shares_memory(as_signals(batch.T), batch)


def test_the_result_holds_harmonics_one_to_l_minus_one():
    result = fourier.analyse(SIGNAL, 7)
    assert isinstance(result, fourier.Analysis)
    np.testing.assert_array_equal(result.harmonics, [1, 2, 3, 4, 5, 6])
    assert result.sines.shape == result.cosines.shape == result.amplitudes.shape == (6,)
    empty = fourier.analyse(SIGNAL, 1)
    assert empty.harmonics.shape == empty.sines.shape == (0,)


def test_the_documented_examples():
    # The worked example and the constant signal of the library's tests.
    result = fourier.analyse([1, 0, -1, 0], 3)
    np.testing.assert_allclose(result.sines, [-7.96326e-4, 1.59265e-3], rtol=1e-5)
    np.testing.assert_allclose(result.cosines, [0.999999366, 2.53654e-6], rtol=1e-5)
    np.testing.assert_allclose(result.amplitudes, [0.999999683, 1.59265e-3], rtol=1e-5)
    constant = fourier.analyse(np.full(8, 3.0), 2)
    np.testing.assert_allclose([constant.sines[0], constant.cosines[0], constant.amplitudes[0]],
                               [1.19908e-3, -2.88347e-3, 3.12285e-3], rtol=1e-5)


NAN, INF = np.nan, np.inf


@pytest.mark.parametrize("samples, sines, cosines, amplitudes", [
    ([], NAN, NAN, NAN),                       # N = 0: 0/0 everywhere
    ([1.0, NAN, 2.0], NAN, NAN, NAN),
    ([INF, 1.0, -3.0, 4.5], NAN, INF, NAN),
    ([-2.5], 0.0, -5.0, 5.0),                  # one sample: every angle is 0
])
def test_numeric_edge_cases_keep_the_library_results(samples, sines, cosines, amplitudes):
    result = fourier.analyse(samples, 5)
    for got, want in ((result.sines, sines), (result.cosines, cosines),
                      (result.amplitudes, amplitudes)):
        np.testing.assert_array_equal(got, np.full(4, want))
        if want == 0.0:
            assert not np.signbit(got).any()  # +0.0


@pytest.mark.parametrize("shape", [(0, 10), (3, 0), (1, 1)])
def test_empty_batches_and_empty_signals(shape):
    result = fourier.analyse(np.ones(shape), 4, workers=3)
    assert result.sines.shape == (shape[0], 3)
    if shape[1] == 0:
        assert np.isnan(result.amplitudes).all()


def test_a_batch_is_one_signal_per_row():
    batch = RNG.standard_normal((5, 120))
    result = fourier.analyse(batch, 30)
    assert result.harmonics.shape == (29,)
    assert result.amplitudes.shape == (5, 29)
    for k in range(5):
        assert_same_bits(fourier.analyse(batch[k], 30), [result.sines[k], result.cosines[k],
                                                         result.amplitudes[k]])
    # Fortran order and column views are rows of samples all the same.
    assert_same_bits(fourier.analyse(np.asfortranarray(batch), 30),
                     [result.sines, result.cosines, result.amplitudes])


# Shapes with splits at every kind of place: inside the 12-harmonic blocks of
# the AVX2 variant, at the last harmonic, more threads than harmonics, rows
# cut in pieces and pieces spanning rows.
@pytest.mark.parametrize("shape, limit, workers", [
    ((700,), 2, 4),
    ((700,), 3, 2),
    ((64,), 14, 2),
    ((64,), 14, 13),
    ((64,), 14, 40),
    ((33,), 1201, 3),
    ((4096,), 130, 7),
    ((257,), 600, None),
    ((6, 100), 11, 4),
    ((50, 40), 9, 3),
    ((3, 500), 301, 8),
])
def test_every_worker_count_gives_the_same_bits(shape, limit, workers):
    samples = RNG.standard_normal(shape)
    one = fourier.analyse(samples, limit)
    many = fourier.analyse(samples, limit, workers=workers)
    assert_same_bits(many, [one.sines, one.cosines, one.amplitudes])


@pytest.mark.parametrize("rows, limit, parts, step", [
    (1, 101, 4, 4),
    (1, 14, 40, 4),
    (3, 12, 5, 4),
    (7, 2, 3, 4),
    (10, 50, 4, 49),      # whole rows only
    (2, 5000, 32, 4),
])
def test_split_covers_every_harmonic_once_in_order(rows, limit, parts, step):
    pieces = split(rows, limit, parts, step)
    covered = [(row, i) for piece in pieces for row, first, stop in piece
               for i in range(first, stop)]
    assert covered == [(row, i) for row in range(rows) for i in range(1, limit)]
    assert len(pieces) <= parts
    for piece in pieces:
        for row, first, stop in piece:
            assert (first - 1) % step == 0 and first < stop <= limit
    sizes = [sum(stop - first for _, first, stop in piece) for piece in pieces]
    assert max(sizes) - min(sizes) <= 2 * step


@pytest.mark.parametrize("shape, first, limit, workers", [
    ((64,), 2, 33, 1),
    ((64,), 17, 18, 1),
    ((300,), 40, 151, 3),     # a band that does not start on a cut
    ((5, 100), 7, 50, 4),
    ((4096,), 1000, 1300, 8),
])
def test_a_band_is_the_slice_of_the_whole_analysis(shape, first, limit, workers):
    samples = RNG.standard_normal(shape)
    whole = fourier.analyse(samples, limit)
    band = fourier.analyse(samples, limit, first_harmonic=first, workers=workers)
    assert np.array_equal(band.harmonics, np.arange(first, limit))
    assert_same_bits(band, [o[..., first - 1:] for o in (whole.sines, whole.cosines,
                                                         whole.amplitudes)])
    assert np.array_equal(bits(band.frequencies(0.5)), bits(whole.frequencies(0.5)[first - 1:]))
    assert np.array_equal(band.aliases, whole.aliases[first - 1:])


def test_a_band_along_axis_zero_keeps_the_harmonics_on_that_axis():
    samples = RNG.standard_normal((80, 3))
    whole = fourier.analyse(samples, 30, axis=0)
    band = fourier.analyse(samples, 30, axis=0, first_harmonic=11)
    assert band.amplitudes.shape == (19, 3)
    assert np.array_equal(bits(band.amplitudes), bits(whole.amplitudes[10:]))


@pytest.mark.parametrize("first, limit", [(5, 5), (9, 3), (2, 1)])
def test_a_band_past_the_limit_is_empty(first, limit):
    result = fourier.analyse(SIGNAL, limit, first_harmonic=first)
    assert result.harmonics.size == 0 and result.amplitudes.shape == (0,)


@pytest.mark.parametrize("first, error", [(0, ValueError), (-3, ValueError), (2**31, ValueError),
                                          (1.5, TypeError)])
def test_bad_first_harmonics_are_refused(first, error):
    with pytest.raises(error, match="first_harmonic"):
        fourier.analyse(SIGNAL, 10, first_harmonic=first)


def test_a_band_needs_the_range_entry(monkeypatch):
    whole_only = dataclasses.replace(fourier._analysis.library(), fourier_range=None)
    monkeypatch.setattr(fourier._analysis, "_LIBRARY", whole_only)
    with pytest.raises(ValueError, match="no fourier_range"):
        fourier.analyse(SIGNAL, 10, first_harmonic=3)


@pytest.mark.parametrize("shape, workers", [((40,), 3), ((7, 64), 3), ((2, 64), 5)])
def test_a_library_without_the_range_entry_shares_out_rows(monkeypatch, shape, workers):
    # As with the Windows DLLs, which export fourier alone.
    samples = RNG.standard_normal(shape)
    expected = fourier.analyse(samples, 50)
    whole_only = dataclasses.replace(fourier._analysis.library(), fourier_range=None)
    monkeypatch.setattr(fourier._analysis, "_LIBRARY", whole_only)
    assert_same_bits(fourier.analyse(samples, 50, workers=workers),
                     [expected.sines, expected.cosines, expected.amplitudes])


def test_axis_zero_analyses_columns_and_keeps_the_harmonics_on_that_axis():
    batch = RNG.standard_normal((5, 120))
    rows = fourier.analyse(batch, 30)
    for columns in (np.ascontiguousarray(batch.T), batch.T):
        result = fourier.analyse(columns, 30, axis=0, workers=2)
        assert result.amplitudes.shape == (29, 5) and result.signal_axis == 1
        assert_same_bits(result, [rows.sines.T, rows.cosines.T, rows.amplitudes.T])
    assert_same_bits(fourier.analyse(batch, 30, axis=1), [rows.sines, rows.cosines,
                                                          rows.amplitudes])
    assert_same_bits(fourier.analyse(SIGNAL, 9, axis=0), reference(SIGNAL, 9))


@pytest.mark.parametrize("samples, axis, error, message", [
    (np.ones((2, 3)), 2, ValueError, "axis 2 is out of bounds for samples of 2 axes"),
    (np.ones((2, 3)), -3, ValueError, "axis -3 is out of bounds"),
    (np.ones(3), 1, ValueError, "axis 1 is out of bounds for samples of 1 axis"),
    (np.ones(3), 0.0, TypeError, "axis must be an integer, not 0.0"),
    (np.ones(3), True, TypeError, "axis must be an integer, not True"),
])
def test_bad_axes_are_refused(samples, axis, error, message):
    with pytest.raises(error, match=re.escape(message)):
        fourier.analyse(samples, 4, axis=axis)


def test_nan_policy_raise_names_the_first_nan_of_each_signal():
    batch = RNG.standard_normal((4, 50))
    batch[1, [7, 9]] = np.nan
    batch[3, 0] = np.nan
    propagated = fourier.analyse(batch, 6)
    assert np.isnan(propagated.amplitudes[[1, 3]]).all()
    assert not np.isnan(propagated.amplitudes[[0, 2]]).any()
    with pytest.raises(ValueError, match=re.escape(
            "missing samples (NaN) in 2 signals: row 1 first at position 7; "
            "row 3 first at position 0 (nan_policy='propagate'")):
        fourier.analyse(batch, 6, nan_policy="raise")
    with pytest.raises(ValueError, match="2 signals: column 1 first at position 7"):
        fourier.analyse(batch.T, 6, axis=0, nan_policy="raise")
    many = np.full((12, 3), np.nan)
    with pytest.raises(ValueError, match="row 9 first at position 0; and 2 more signals"):
        fourier.analyse(many, 2, nan_policy="raise")
    # Infinities are samples, not missing ones.
    assert fourier.analyse([np.inf, 1.0], 2, nan_policy="raise").cosines[0] == np.inf


@pytest.mark.parametrize("policy, message", [
    ("omit", "dropping a sample would break the equal spacing"),
    ("Raise", "nan_policy must be 'propagate' or 'raise', not 'Raise'"),
    (None, "not None"),
])
def test_unknown_nan_policies_are_refused(policy, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        fourier.analyse(SIGNAL, 4, nan_policy=policy)


def test_the_frequency_of_a_known_period():
    # 30 years of monthly samples with an 11-year cycle: harmonic i makes
    # i * 6.28 / (2 pi) cycles in 30 years, so the cycle is near harmonic 3.
    months = np.arange(360)
    samples = np.sin(2 * np.pi * months / 132)
    result = fourier.analyse(samples, 13)
    peak = result.amplitudes.argmax()
    assert result.harmonics[peak] == 3
    assert result.periods(interval=1 / 12)[peak] == pytest.approx(10.005, abs=1e-3)
    assert result.frequencies(interval=1 / 12)[peak] == pytest.approx(1 / 10.005, rel=1e-4)
    # Per sample by default: harmonic 100 of 628 samples is 6.28e2 / (2 pi 628).
    assert fourier.analyse(np.ones(628), 101).frequencies()[99] == 628 / (2 * np.pi * 628)
    np.testing.assert_allclose(result.frequencies(0.25) * result.periods(0.25), 1, rtol=1e-15)


@pytest.mark.parametrize("sample_count, limit, first_alias", [
    (10, 8, 5),    # 2i >= N: 5, 6, 7
    (9, 8, 5),     # N/2 = 4.5
    (2, 4, 1),
    (1, 3, 1),     # every harmonic of one sample
    (100, 50, None),
    (0, 3, 1),     # no samples: every harmonic (and NaN outputs)
])
def test_aliases_are_the_harmonics_at_or_above_half_the_samples(sample_count, limit, first_alias):
    result = fourier.analyse(np.ones(sample_count), limit)
    expected = np.zeros(limit - 1, dtype=bool)
    if first_alias is not None:
        expected[first_alias - 1:] = True
    assert result.aliases.dtype == bool
    np.testing.assert_array_equal(result.aliases, expected)


@pytest.mark.parametrize("interval, error", [
    (0, ValueError), (-1.0, ValueError), (np.nan, ValueError), (np.inf, ValueError),
    ("1", TypeError), (True, TypeError), (None, TypeError),
])
def test_bad_intervals_are_refused(interval, error):
    result = fourier.analyse(SIGNAL, 4)
    with pytest.raises(error, match="interval must be"):
        result.frequencies(interval)
    with pytest.raises(error, match="interval must be"):
        result.periods(interval)


def test_an_analysis_made_without_a_sample_count_has_no_frequencies():
    made = fourier.Analysis(np.arange(1, 3), *(np.zeros(2) for _ in range(3)))
    for use in (lambda: made.aliases, lambda: made.frequencies(), lambda: made.periods()):
        with pytest.raises(ValueError, match="no sample_count"):
            use()


def xarray_column():
    xr = pytest.importorskip("xarray")
    return xr.DataArray(np.ones((1860, 1)), dims=("time", "station"))


@pytest.mark.parametrize("make, axis, message", [
    (lambda: np.ones((1860, 1)), -1,
     "samples of shape (1860, 1) along axis -1 (the default) are 1860 signals of 1 sample "
     "each; for one signal of 1860 samples pass axis=0, or samples[:, 0]"),
    (lambda: np.ones((1860, 1)), 1, "along axis 1 are 1860 signals of 1 sample each"),
    (lambda: np.ones((1, 40)), 0, "40 signals of 1 sample each; for one signal of 40 samples "
                                  "pass axis=-1, the default, or samples[0]"),
    (lambda: np.ones((2, 1)).tolist(), -1, "pass axis=0"),
    (xarray_column, -1, "pass axis=0 (dimension 'time'), or samples[:, 0]"),
])
def test_signals_of_one_sample_beside_a_longer_axis_are_refused(make, axis, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        fourier.analyse(make(), 4, axis=axis)


@pytest.mark.parametrize("shape, axis", [((1860, 1), 0), ((1, 40), -1), ((1, 1), -1),
                                         ((3, 0), -1)])
def test_the_axis_that_makes_one_signal_of_a_column_or_row_is_analysed(shape, axis):
    samples = RNG.standard_normal(shape)
    result = fourier.analyse(samples, 4, axis=axis)
    if shape[axis] > 1:
        assert_same_bits(result, [o[:, None] if axis == 0 else o[None, :]
                                  for o in reference(samples.reshape(-1), 4)])
