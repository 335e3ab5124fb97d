"""The package installed as users install it, then imported from elsewhere
with nothing of the build tree in sight: pip into a fresh venv (offline, with
Debian's setuptools), and cmake --install into a prefix that is then moved
and used as Python's user base (as ~/.local is)."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

import fourier
from conftest import bits

BUILD = Path(os.environ.get("FOURIER_BUILD_DIR", ""))
WORK = Path(os.environ.get("FOURIER_WORK_DIR", ""))

# Prints where the library came from and the bits of one analysis.
PROBE = """
import fourier, numpy as np
result = fourier.analyse(np.sin(np.arange(500) * 0.37), 60, workers=3)
print(fourier.__file__)
print(fourier.library_path())
print(' '.join(str(v) for v in np.concatenate(
    [result.sines, result.cosines, result.amplitudes]).view(np.uint64)))
"""


@pytest.fixture(scope="module")
def work():
    if not os.environ.get("FOURIER_BUILD_DIR"):
        pytest.fail("FOURIER_BUILD_DIR is not set (run these tests through ctest)")
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    return WORK


def expected_bits():
    result = fourier.analyse(np.sin(np.arange(500) * 0.37), 60)
    return " ".join(str(v) for v in bits(np.concatenate(
        [result.sines, result.cosines, result.amplitudes])))


def clean_environment(**extra):
    """No PYTHONPATH, library path or user site of the test run."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("PYTHONPATH", "FOURIER_LIBRARY", "LD_LIBRARY_PATH", "PYTHONNOUSERSITE",
                        "PYTHONUSERBASE")}
    env.update(extra)
    return env


def run(command, **kwargs):
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True, **kwargs)
    assert done.returncode == 0, f"{command}\n{done.stdout}\n{done.stderr}"
    return done.stdout


def test_pip_installs_a_self_contained_package_into_a_venv(work):
    source = work / "source"
    shutil.copytree(Path(fourier.__file__).parent.parent, source,
                    ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    venv = work / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", venv])
    python = venv / "bin" / "python"
    env = clean_environment(PYTHONNOUSERSITE="1")
    run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", source], env=env)
    shutil.rmtree(source)  # the installed package needs nothing of it
    package, library, outputs = run([python, "-c", PROBE], env=env, cwd=work).splitlines()
    site = run([python, "-c", "import sysconfig; print(sysconfig.get_path('purelib'))"], env=env)
    assert Path(package).parent == Path(site.strip()) / "fourier"
    assert Path(library) == Path(package).parent / "libfourier.so.1"
    assert outputs == expected_bits()


def test_cmake_install_places_the_package_beside_the_library(work):
    staged, prefix = work / "staged", work / "prefix"
    command = [os.environ["FOURIER_CMAKE"], "--install", BUILD, "--prefix", staged]
    if os.environ.get("FOURIER_BUILD_CONFIG"):
        command += ["--config", os.environ["FOURIER_BUILD_CONFIG"]]
    run(command)
    staged.rename(prefix)  # the installed tree must not remember where it was put
    site = prefix / os.environ["FOURIER_PYTHON_INSTALL_DIR"]
    assert not (site / "fourier" / "libfourier.so.1").exists()
    env = clean_environment(PYTHONUSERBASE=str(prefix))
    package, library, outputs = run([sys.executable, "-c", PROBE], env=env,
                                    cwd=work).splitlines()
    assert Path(package) == site / "fourier" / "__init__.py"
    assert Path(library) == prefix / os.environ["FOURIER_INSTALL_LIBDIR"] / "libfourier.so.1"
    assert outputs == expected_bits()
