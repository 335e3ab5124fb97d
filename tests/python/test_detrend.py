"""detrend= and fourier.detrend: the library's fourier_detrend, the same
doubles as its stated operations, and the warning when the mean's leakage
outweighs the harmonics."""
import dataclasses
import math
import re
import struct
import warnings

import numpy as np
import pytest

import fourier
from conftest import bits

RNG = np.random.default_rng(20261231)
QUIET_NAN = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000000000))[0]


def stated(samples, mode):
    """The operations of fourier_detrend, one Python float operation each
    (every one rounded to double, none fused)."""
    s = [float(x) for x in samples]
    n = len(s)
    if mode == "none" or n == 0:
        return np.array(s)
    total = 0.0
    for x in s:
        total = total + x
    mean = total / n
    centre = (n - 1.0) / 2.0
    slope = 0.0
    if mode == "linear":
        tt = ts = 0.0
        for j, x in enumerate(s):
            t = j - centre
            tt = t * t + tt
            ts = t * x + ts
        if tt > 0.0:
            slope = ts / tt
    out = [(x - mean) - slope * (j - centre) if mode == "linear" else x - mean
           for j, x in enumerate(s)]
    return np.array([QUIET_NAN if math.isnan(v) else v for v in out])


T = np.arange(500.0)
CYCLE = np.sin(2 * np.pi * T / 25)  # near harmonic 20 of 500 samples
SIGNALS = {
    "constant": np.full(97, 579.25),
    "line": 3.0 + 0.125 * T,
    "line and cycle": 40.0 + 0.5 * T + CYCLE,
    "lake": 579.0 + 1.3 * RNG.standard_normal(98),
    "noise": RNG.standard_normal(1001) * 1e-3 + 1e6,
    "one sample": np.array([-2.5]),
    "two samples": np.array([1.0, 4.0]),
    "with a NaN": np.array([1.0, np.nan, 3.0, 4.0]),
    "with an infinity": np.array([1.0, np.inf, 3.0]),
    "overflowing sum": np.array([1.7e308, 1.7e308, -1.0]),
}


@pytest.mark.parametrize("mode", ["mean", "linear", "none"])
@pytest.mark.parametrize("name", SIGNALS)
def test_detrend_is_the_stated_operations_bit_for_bit(name, mode):
    samples = SIGNALS[name]
    expected = stated(samples, mode)
    assert np.array_equal(bits(fourier.detrend(samples, mode)), bits(expected))
    result = fourier.analyse(samples, 30, detrend=mode)
    plain = fourier.analyse(expected, 30, detrend="none")
    for field in ("sines", "cosines", "amplitudes"):
        assert np.array_equal(bits(getattr(result, field)), bits(getattr(plain, field)))


@pytest.mark.parametrize("workers", [1, 4])
def test_a_batch_is_detrended_signal_by_signal_along_its_axis(workers):
    batch = np.stack([SIGNALS["line and cycle"], 7 - 2 * T, CYCLE])
    for samples, axis in ((batch, -1), (batch.T, 0)):
        detrended = fourier.detrend(samples, "linear", axis=axis)
        assert detrended.shape == samples.shape
        rows = detrended if axis == -1 else detrended.T
        for row, original in zip(rows, batch):
            assert np.array_equal(bits(row), bits(stated(original, "linear")))
        result = fourier.analyse(samples, 40, axis=axis, detrend="linear", workers=workers)
        alone = fourier.analyse(stated(batch[1], "linear"), 40)
        one = result.amplitudes[1] if axis == -1 else result.amplitudes[:, 1]
        assert np.array_equal(bits(one), bits(alone.amplitudes))


def test_the_input_is_never_changed():
    samples = SIGNALS["lake"].copy()
    fourier.analyse(samples, 10, detrend="mean")
    fourier.detrend(samples)
    assert np.array_equal(bits(samples), bits(SIGNALS["lake"]))


def test_the_cycle_ranks_first_once_the_line_is_out():
    samples = SIGNALS["line and cycle"]
    peak = fourier.analyse(samples, 60, detrend="linear").amplitudes.argmax() + 1
    assert peak == 20
    assert fourier.analyse(samples, 60, detrend="none").amplitudes.argmax() + 1 != 20


def test_pandas_objects_keep_their_labels():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"a": SIGNALS["line"], "b": CYCLE},
                         index=pd.date_range("2026-01-01", periods=500, freq="h"))
    detrended = fourier.detrend(frame, "linear")
    assert detrended.index.equals(frame.index) and list(detrended.columns) == ["a", "b"]
    assert np.array_equal(bits(detrended["a"]), bits(stated(frame["a"], "linear")))
    series = fourier.detrend(frame["b"])
    assert series.name == "b" and np.array_equal(bits(series), bits(stated(CYCLE, "mean")))


@pytest.mark.parametrize("mode", ["Mean", "", "constant", 1, True])
def test_unknown_modes_are_refused(mode):
    with pytest.raises(ValueError, match=re.escape(
            f"detrend must be 'none', 'mean' or 'linear', not {mode!r}")):
        fourier.analyse(CYCLE, 4, detrend=mode)
    with pytest.raises(ValueError, match="detrend must be"):
        fourier.detrend(CYCLE, mode)


def test_a_library_without_fourier_detrend_says_so(monkeypatch):
    # As the Windows DLLs, which export fourier alone.
    without = dataclasses.replace(fourier._analysis.library(), fourier_detrend=None)
    monkeypatch.setattr(fourier._analysis, "_LIBRARY", without)
    with pytest.raises(ValueError, match="has no fourier_detrend"):
        fourier.analyse(CYCLE, 4, detrend="mean")
    assert fourier.analyse(CYCLE, 4, detrend="none").amplitudes.shape == (3,)


# A lake's level: a mean of 579 ft and cycles of a foot or so.
LAKE = 579.0 + 0.8 * np.sin(2 * np.pi * np.arange(98) / 9.8) + 0.3 * RNG.standard_normal(98)


def test_the_default_warns_when_the_mean_outweighs_a_ranked_harmonic():
    with pytest.warns(fourier.MeanLeakageWarning) as caught:
        result = fourier.analyse(LAKE, 49)
    (warning,) = caught
    message = str(warning.message)
    assert re.match(r"the mean, 57[89]\.[0-9]+, alone gives harmonic 48 an amplitude of "
                    r"0\.9[0-9]*, against [0-9.]+ for the smallest of the 5 largest: "
                    r"detrend='mean' takes it out", message)
    assert warning.filename == __file__  # points at the caller's line
    ranked = np.argsort(-result.amplitudes)[:5] + 1
    less_mean = np.argsort(-fourier.analyse(LAKE, 49, detrend="mean").amplitudes)[:5] + 1
    assert less_mean[0] == 10 and set(ranked) != set(less_mean)


def test_a_batch_warns_once_naming_the_first_signal():
    batch = np.stack([LAKE - LAKE.mean(), LAKE, LAKE + 10])
    with pytest.warns(fourier.MeanLeakageWarning, match=r"the mean of row 1, 57[89]\.[0-9]+, "
                                                        r".*\(and in 1 more signals\)"):
        fourier.analyse(batch, 49)


@pytest.mark.parametrize("samples, limit", [
    (np.full(50, 579.0), 49),         # a constant: nothing but its leakage
    (LAKE, 3),                        # fewer harmonics than ranks: all of them
    (np.array([-2.5]), 5),            # one sample: every harmonic is 2 s[0]
])
def test_the_warning_where_the_mean_is_all_there_is(samples, limit):
    with pytest.warns(fourier.MeanLeakageWarning, match="detrend='mean' takes it out"):
        fourier.analyse(samples, limit)


@pytest.mark.parametrize("samples, detrend", [
    (LAKE, "none"),                  # the samples as given, said so
    (LAKE, "mean"),
    (LAKE, "linear"),
    (LAKE - LAKE.mean(), None),      # a mean near zero
    (np.sin(np.arange(1000) * 0.1) + 0.01, None),
    (np.zeros(50), None),            # no mean at all
    (np.array([], dtype=float), None),
    (np.array([np.nan, 1.0, 2.0]), None),
])
def test_no_warning_where_the_mean_hides_nothing_or_was_chosen(samples, detrend):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        fourier.analyse(samples, 49, detrend=detrend)
