"""Shared fixtures: the case table of the C tests, read from its printer."""
import os
import subprocess
from dataclasses import dataclass

import numpy as np
import pytest


@dataclass(frozen=True)
class Case:
    name: str
    sample_count: int
    harmonic_limit: int
    reserved: int
    samples: np.ndarray  # the samples the call may read (at most 4096)
    expected: list  # print_cases' lines for this case


def _printer():
    program = os.environ.get("FOURIER_PRINT_CASES")
    if not program:
        pytest.fail("FOURIER_PRINT_CASES is not set (run these tests through ctest)")
    return program


def bits(array):
    """The bits of a float64 array, for comparisons that see -0.0 and NaNs."""
    return np.ascontiguousarray(array, dtype=np.float64).view(np.uint64)


@dataclass(frozen=True)
class CaseTable:
    sample_length: int  # of the samples array every call of the C table gets
    slot_length: int  # of each output array: slots 0 ... the largest limit
    cases: list


@pytest.fixture(scope="session")
def case_table(tmp_path_factory):
    """The C table's inputs (print_cases inputs FILE) and its outputs."""
    path = tmp_path_factory.mktemp("cases") / "case-inputs.txt"
    subprocess.run([_printer(), "inputs", str(path)], check=True)
    expected = {}
    name = None
    printed = subprocess.run([_printer()], check=True, capture_output=True, text=True).stdout
    for line in printed.splitlines():
        if line.startswith("case "):
            name = line.split()[1]
            expected[name] = []
        expected[name].append(line)
    lines = iter(path.read_text().splitlines())
    word, sample_length, slot_length = next(lines).split()
    assert word == "arrays"
    table = []
    for line in lines:
        word, name, n, limit, reserved, count = line.split()
        assert word == "case"
        hex_samples = [next(lines) for _ in range(int(count))]
        samples = np.array([int(h, 16) for h in hex_samples], dtype=np.uint64).view(np.float64)
        table.append(Case(name, int(n), int(limit), int(reserved), samples, expected[name]))
    assert len(table) == len(expected) > 20
    return CaseTable(int(sample_length), int(slot_length), table)


@pytest.fixture(scope="session")
def cases(case_table):
    return case_table.cases
