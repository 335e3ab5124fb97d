"""fourier.fourier: the C call's contract on numpy arrays, and the checks that
keep it inside them."""
import numpy as np
import pytest

import fourier
from conftest import bits

SAMPLES = np.array([1.0, 0.0, -1.0, 0.0])
MARK = -12345.678


def outputs(size=4):
    return [np.full(size, MARK) for _ in range(3)]


@pytest.mark.parametrize("limit, result, written", [
    (3, 3, [1, 2]),
    (2, 2, [1]),
    (1, 1, []),
    (0, 1, []),
    (-7, 1, []),
    (-2**31, 1, []),
])
def test_result_and_the_slots_written(limit, result, written):
    arrays = outputs()
    assert fourier.fourier(SAMPLES, *arrays, None, 4, limit) == result
    for array in arrays:
        untouched = [i for i in range(4) if i not in written]
        assert (array[untouched] == MARK).all()  # index 0 and the slots past L - 1
        assert (array[written] != MARK).all()


def test_same_bits_as_analyse_and_reserved_is_never_read():
    signal = np.random.default_rng(5).standard_normal(999)
    arrays = outputs(40)
    assert fourier.fourier(signal, *arrays, 0xDEADBEEF, 999, 40) == 40
    result = fourier.analyse(signal, 40)
    for got, want in zip(arrays, (result.sines, result.cosines, result.amplitudes)):
        assert np.array_equal(bits(got[1:]), bits(want))


@pytest.mark.parametrize("count, sines, amplitudes", [
    (0, np.nan, np.nan),  # 0/0
    (-3, -0.0, 0.0),      # zero sums over a negative count
])
def test_counts_below_one_do_not_read_the_samples(count, sines, amplitudes):
    arrays = outputs()
    assert fourier.fourier(np.empty(0), *arrays, None, count, 4) == 4
    for got, want in ((arrays[0], sines), (arrays[1], sines), (arrays[2], amplitudes)):
        np.testing.assert_array_equal(got[1:], np.full(3, want))
        if want == 0.0:
            np.testing.assert_array_equal(np.signbit(got[1:]), np.signbit(want))


def test_short_arrays_are_fine_when_nothing_is_touched():
    assert fourier.fourier(np.empty(0), np.empty(0), np.empty(0), np.empty(0), None, 10**6, 1) == 1
    assert fourier.fourier(np.empty(0), *outputs(2), None, 0, 2) == 2


def fresh_arguments():
    return [SAMPLES.copy(), *outputs()]


@pytest.mark.parametrize("position, value, error, message", [
    (0, SAMPLES.tolist(), TypeError, "samples must be a numpy array of float64, not 'list'"),
    (0, SAMPLES.astype(np.float32), TypeError, "not an array of dtype float32"),
    (1, np.zeros(4, dtype=np.float32), TypeError, "sines must be a numpy array of float64"),
    (2, np.zeros(4, dtype=">f8"), TypeError, "cosines .* dtype >f8"),
    (3, None, TypeError, "amplitudes .* not 'NoneType'"),
    (0, np.zeros(8)[::2], ValueError, r"samples must be 1-D, contiguous and aligned \(shape \(4,\), strides \(16,\)\)"),
    (1, np.zeros((2, 4)), ValueError, r"sines must be 1-D"),
    (0, np.zeros(3), ValueError, "samples holds 3 elements, fewer than sample_count = 4"),
    (3, np.zeros(2), ValueError, "amplitudes holds 2 elements, fewer than harmonic_limit = 3"),
])
def test_wrong_arrays_are_refused_before_the_call(position, value, error, message):
    arrays = fresh_arguments()
    arrays[position] = value
    with pytest.raises(error, match=message):
        fourier.fourier(*arrays, None, 4, 3)


def test_read_only_and_overlapping_outputs_are_refused():
    sines, cosines, amplitudes = outputs()
    sines.flags.writeable = False
    with pytest.raises(ValueError, match="sines is read-only"):
        fourier.fourier(SAMPLES, sines, cosines, amplitudes, None, 4, 3)
    shared = np.zeros(8)
    with pytest.raises(ValueError, match="sines and cosines overlap"):
        fourier.fourier(SAMPLES, shared[:4], shared[1:5], amplitudes, None, 4, 3)
    with pytest.raises(ValueError, match="samples and amplitudes overlap"):
        samples = np.zeros(8)
        fourier.fourier(samples[:4], *outputs()[:2], samples[2:6], None, 4, 3)
    # Only the slots used count: index 0 of one array may be the last of another.
    fourier.fourier(SAMPLES, shared[:3], shared[2:5], amplitudes, None, 4, 3)


@pytest.mark.parametrize("arguments, error, message", [
    ((None, 2**31, 3), ValueError, r"sample_count must be in \[-2147483648, 2147483647\], not 2147483648"),
    ((None, 4, -2**31 - 1), ValueError, "harmonic_limit .* not -2147483649"),
    ((None, 4.0, 3), TypeError, "sample_count must be an integer, not 4.0"),
    ((None, 4, "3"), TypeError, "harmonic_limit must be an integer, not '3'"),
    (("0", 4, 3), TypeError, "reserved must be an integer or None, not '0'"),
])
def test_bad_counts_are_refused(arguments, error, message):
    with pytest.raises(error, match=message):
        fourier.fourier(SAMPLES, *outputs(), *arguments)
