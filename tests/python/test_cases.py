"""The shared case table of the C tests through Python: every output the same
bits as the C library's (print_cases), through the raw call and through
analyse() in every form."""
import numpy as np
import pytest

import fourier
from conftest import bits

CANARY = np.array([0xC0C81CD6C8B43958], dtype=np.uint64).view(np.float64)[0]  # as the C table


def print_like_c(case, result, sines, cosines, amplitudes):
    lines = [f"case {case.name} result {result}"]
    for i in range(max(case.harmonic_limit, 2) + 1):
        lines.append(f"{i} {bits(sines[i:i+1])[0]:016x} {bits(cosines[i:i+1])[0]:016x} "
                     f"{bits(amplitudes[i:i+1])[0]:016x}")
    return lines


def test_raw_call_prints_what_the_c_library_prints(case_table):
    for case in case_table.cases:
        samples = np.full(case_table.sample_length, CANARY)
        samples[:case.samples.size] = case.samples
        outputs = [np.full(case_table.slot_length, CANARY) for _ in range(3)]
        result = fourier.fourier(samples, *outputs, case.reserved or None, case.sample_count,
                                 case.harmonic_limit)
        assert print_like_c(case, result, *outputs) == case.expected, case.name


def expected_slots(case):
    """print_cases' outputs of harmonics 1 ... L-1 as three uint64 arrays."""
    rows = [line.split()[1:] for line in case.expected[2:case.harmonic_limit + 1]]
    return [np.array([int(row[k], 16) for row in rows], dtype=np.uint64).reshape(-1)
            for k in range(3)]


def analysable(cases):
    """The cases analyse() can express: a signal of N >= 0 samples, L >= 1."""
    return [c for c in cases if c.sample_count >= 0 and c.harmonic_limit >= 1
            and c.samples.size == c.sample_count]


@pytest.mark.parametrize("workers", [1, 2, 3, 7, None])
def test_analyse_gives_the_c_library_bits(cases, workers):
    chosen = analysable(cases)
    assert len(chosen) >= 20
    for case in chosen:
        result = fourier.analyse(case.samples, case.harmonic_limit, workers=workers)
        want = expected_slots(case)
        np.testing.assert_array_equal(result.harmonics, np.arange(1, case.harmonic_limit))
        for got, expected in zip((result.sines, result.cosines, result.amplitudes), want):
            assert np.array_equal(bits(got), expected), case.name


@pytest.mark.parametrize("workers", [1, 4])
def test_a_batch_gives_each_row_the_c_library_bits(cases, workers):
    # Every case of one sample count and limit becomes a row of one batch.
    for case in analysable(cases):
        if case.sample_count < 2:
            continue
        rows = [case.samples, case.samples[::-1], -case.samples]
        batch = fourier.analyse(np.stack(rows), case.harmonic_limit, workers=workers)
        assert batch.sines.shape == (3, case.harmonic_limit - 1)
        for k, row in enumerate(rows):
            single = fourier.analyse(row, case.harmonic_limit)
            for name in ("sines", "cosines", "amplitudes"):
                assert np.array_equal(bits(getattr(batch, name)[k]),
                                      bits(getattr(single, name))), (case.name, k, name)
        for got, expected in zip((batch.sines[0], batch.cosines[0], batch.amplitudes[0]),
                                 expected_slots(case)):
            assert np.array_equal(bits(got), expected), case.name
