"""Shared fixtures: the case table of the C tests, read from its two printers."""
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


def _run(variable):
    program = os.environ.get(variable)
    if not program:
        pytest.fail(f"{variable} is not set (run these tests through ctest)")
    return subprocess.run([program], check=True, capture_output=True, text=True).stdout


def bits(array):
    """The bits of a float64 array, for comparisons that see -0.0 and NaNs."""
    return np.ascontiguousarray(array, dtype=np.float64).view(np.uint64)


@pytest.fixture(scope="session")
def cases():
    inputs = _run("FOURIER_CASE_INPUTS").splitlines()
    expected = {}
    name = None
    for line in _run("FOURIER_PRINT_CASES").splitlines():
        if line.startswith("case "):
            name = line.split()[1]
            expected[name] = []
        expected[name].append(line)
    table = []
    for line in inputs:
        name, n, limit, reserved, *hex_samples = line.split()
        samples = np.array([int(h, 16) for h in hex_samples], dtype=np.uint64).view(np.float64)
        table.append(Case(name, int(n), int(limit), int(reserved), samples, expected[name]))
    assert len(table) == len(expected) > 20
    return table
