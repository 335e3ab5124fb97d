"""The package installed as users install it, then imported from elsewhere
with nothing of the source or build tree in sight: pip from a fresh clone of
the source (the README's command, which builds the library with CMake), from
an sdist made of it and from the staged package, into fresh venvs (offline,
with Debian's setuptools), and cmake --install into a prefix that is then
moved and used as Python's user base (as ~/.local is).

The clones hold what is committed: a change to the working tree is seen here
once it is committed."""
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import zipfile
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
    """The probe's analysis as the C call computes it."""
    samples = np.sin(np.arange(500) * 0.37)
    outputs = [np.zeros(60) for _ in range(3)]
    fourier.fourier(samples, *outputs, None, 500, 60)
    return " ".join(str(v) for v in bits(np.concatenate([o[1:] for o in outputs])))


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


def venv_python(directory):
    run([sys.executable, "-m", "venv", "--system-site-packages", directory])
    return directory / "bin" / "python"


def clone(destination):
    source = os.environ.get("FOURIER_SOURCE_DIR", "")
    if not (Path(source) / ".git").exists():
        pytest.skip(f"the source {source!r} is not a git checkout to clone")
    run(["git", "clone", "--quiet", "--no-hardlinks", source, destination])
    return destination


def readme_install_command():
    """The pip command of the README's Python section, as a list of words."""
    readme = (Path(__file__).resolve().parent.parent.parent / "README.md").read_text()
    section = readme[readme.index("\n## Python\n"):]
    command = re.search(r"^\.venv/bin/pip (install .*)$", section, re.M).group(1)
    return command.split()


def assert_installed_package_works(python, env, cwd):
    package, library, outputs = run([python, "-c", PROBE], env=env, cwd=cwd).splitlines()
    site = run([python, "-c", "import sysconfig; print(sysconfig.get_path('platlib'))"], env=env)
    assert Path(package).parent == Path(site.strip()) / "fourier"
    assert Path(library) == Path(package).parent / "libfourier.so.1"
    assert outputs == expected_bits()


def test_pip_builds_the_library_from_a_fresh_clone(work):
    source = clone(work / "clone")
    python = venv_python(work / "venv-source")
    env = clean_environment(PYTHONNOUSERSITE="1")
    command = readme_install_command()
    assert command == ["install", "--no-index", "--no-build-isolation", "."]
    # The package's folder alone has no library to ship, and says so.
    refused = subprocess.run([str(python), "-m", "pip", "install", "--no-index",
                              "--no-build-isolation", "./python"],
                             capture_output=True, text=True, env=env, cwd=source)
    assert refused.returncode != 0
    assert "holds no native library" in refused.stdout + refused.stderr
    run([python, "-m", "pip", *command], env=env, cwd=source)
    shutil.rmtree(source)  # the installed package needs nothing of it
    assert_installed_package_works(python, env, work)


def test_an_sdist_builds_a_wheel_for_this_platform_with_the_library(work):
    source = clone(work / "clone-for-sdist")
    python = venv_python(work / "venv-sdist")
    env = clean_environment(PYTHONNOUSERSITE="1")
    run([python, "setup.py", "-q", "sdist", "-d", work / "sdist"], env=env, cwd=source)
    shutil.rmtree(source)
    (sdist,) = (work / "sdist").glob("fourier-*.tar.gz")
    run([python, "-m", "pip", "wheel", "--no-index", "--no-build-isolation", "--no-deps",
         "-w", work / "wheels", sdist], env=env, cwd=work)
    (wheel,) = (work / "wheels").glob("*.whl")
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    assert wheel.name == f"fourier-{fourier.__version__}-py3-none-{platform}.whl"
    with zipfile.ZipFile(wheel) as archive:
        library = archive.read("fourier/libfourier.so.1")
    if os.environ.get("FOURIER_BUILD_FLAGS_ARE_DEFAULT") == "1":
        # The same compiler, flags and sources as this build: the same file.
        assert library == Path(os.environ["FOURIER_LIBRARY_FILE"]).read_bytes()
    run([python, "-m", "pip", "install", "--no-index", "--no-deps", wheel], env=env, cwd=work)
    assert_installed_package_works(python, env, work)


def test_pip_installs_the_staged_package_into_a_venv(work):
    source = work / "source"
    shutil.copytree(Path(fourier.__file__).parent.parent, source,
                    ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    venv = work / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", venv])
    python = venv / "bin" / "python"
    env = clean_environment(PYTHONNOUSERSITE="1")
    run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", source], env=env)
    shutil.rmtree(source)  # the installed package needs nothing of it
    assert_installed_package_works(python, env, work)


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
