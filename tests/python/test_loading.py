"""Where the package finds the library, and which ctypes loader it takes;
the version."""
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import fourier
from fourier import _native
from fourier._native import Candidate, candidates, library_file_name, load_first, loader_name


@pytest.mark.parametrize("platform, pointer_bits, name, loader", [
    ("win32", 32, "fourier.dll", "WinDLL"),  # the stdcall export
    ("win32", 64, "fourier.dll", "CDLL"),    # one calling convention on x64
    ("linux", 64, "libfourier.so.1", "CDLL"),
    ("linux", 32, "libfourier.so.1", "CDLL"),
])
def test_library_name_and_loader_per_platform(platform, pointer_bits, name, loader):
    assert library_file_name(platform) == name
    assert loader_name(platform, pointer_bits) == loader


PACKAGE = Path("/opt/site/fourier")


@pytest.mark.parametrize("platform, environ, installed, expected", [
    ("linux", {}, None, [
        ("inside the package", "/opt/site/fourier/libfourier.so.1"),
        ("the system's library search", "libfourier.so.1")]),
    ("linux", {"FOURIER_LIBRARY": "/x/libfourier.so.1"}, "../../../libfourier.so.1", [
        ("inside the package", "/opt/site/fourier/libfourier.so.1"),
        ("FOURIER_LIBRARY", "/x/libfourier.so.1"),
        ("the installed prefix", "/opt/site/fourier/../../../libfourier.so.1"),
        ("the system's library search", "libfourier.so.1")]),
    ("linux", {"FOURIER_LIBRARY": ""}, "/usr/lib/libfourier.so.1", [
        ("inside the package", "/opt/site/fourier/libfourier.so.1"),
        ("the installed prefix", "/usr/lib/libfourier.so.1"),
        ("the system's library search", "libfourier.so.1")]),
    ("win32", {"FOURIER_LIBRARY": r"C:\lib\fourier.dll"}, None, [
        ("inside the package", "/opt/site/fourier/fourier.dll"),
        ("FOURIER_LIBRARY", r"C:\lib\fourier.dll"),
        ("the system's library search", "fourier.dll")]),
])
def test_candidates_in_order(platform, environ, installed, expected):
    found = candidates(PACKAGE, environ, platform, installed)
    assert [(c.source, c.location) for c in found] == expected


def fake_loader(loaded, failing=()):
    def load(location):
        if location in failing:
            raise OSError(f"cannot open {location}")
        loaded.append(location)
        return f"handle of {location}"
    return load


FOUND = [Candidate("inside the package", "/pkg/lib.so"),
         Candidate("FOURIER_LIBRARY", "/env/lib.so", required=True),
         Candidate("the installed prefix", "/prefix/lib.so"),
         Candidate("the system's library search", "lib.so", by_name=True)]


@pytest.mark.parametrize("existing, failing, loaded, error", [
    ({"/pkg/lib.so", "/env/lib.so"}, (), "/pkg/lib.so", None),
    ({"/env/lib.so", "/prefix/lib.so"}, (), "/env/lib.so", None),
    # A named library that is missing is an error, not a reason to take another.
    ({"/prefix/lib.so"}, (), None, r"FOURIER_LIBRARY: /env/lib.so \(no such file\)"),
    # One that exists but does not load: the loader's reason, nothing else tried.
    ({"/pkg/lib.so", "/env/lib.so"}, ("/pkg/lib.so",), None, "cannot open /pkg/lib.so"),
])
def test_the_first_existing_candidate_is_loaded(existing, failing, loaded, error):
    done = []
    load = fake_loader(done, failing)
    if error is None:
        assert load_first(FOUND, load, existing.__contains__)[1].location == loaded
        assert done == [loaded]
    else:
        with pytest.raises(ImportError, match=error):
            load_first(FOUND, load, existing.__contains__)
        assert done == []


def test_without_any_library_every_place_is_named():
    found = [c for c in FOUND if not c.required]
    with pytest.raises(ImportError) as caught:
        load_first(found, fake_loader([], failing=("lib.so",)), lambda path: False)
    message = str(caught.value)
    for expected in ("inside the package: /pkg/lib.so (no such file)",
                     "the installed prefix: /prefix/lib.so (no such file)",
                     "the system's library search: lib.so (cannot open lib.so)",
                     "Set FOURIER_LIBRARY"):
        assert expected in message


def test_these_tests_run_the_library_inside_the_package():
    assert Path(fourier.library_path()).parent == Path(fourier.__file__).parent
    assert fourier._analysis.library().fourier_range is not None or sys.platform == "win32"


def test_version_is_the_projects():
    assert fourier.__version__ == os.environ["FOURIER_PROJECT_VERSION"]


def manifest_version(path):
    text = path.read_text()
    if path.name == "package.json":
        return json.loads(text)["version"]
    return re.search(r"^Version: (\S+)$", text, re.M).group(1)


@pytest.mark.parametrize("manifest", ["js/package.json", "r/DESCRIPTION"])
def test_the_other_packages_have_the_projects_version(manifest):
    # CMakeLists.txt's project(VERSION) is the one definition; the npm
    # package's manifest and the R package's DESCRIPTION state it too, and
    # must agree.
    path = Path(__file__).resolve().parents[2] / manifest
    version = manifest_version(path)
    assert version == os.environ["FOURIER_PROJECT_VERSION"], (
        f"{path} says version {version!r}, CMakeLists.txt's project() "
        f"{os.environ['FOURIER_PROJECT_VERSION']!r}")


def run_copy(tmp_path, environ, with_library):
    """Imports a copy of the package, with or without its library, elsewhere."""
    package = Path(fourier.__file__).parent
    copy = tmp_path / "site" / "fourier"
    shutil.copytree(package, copy, ignore=shutil.ignore_patterns(
        "__pycache__", *([] if with_library else [library_file_name(sys.platform)])))
    env = {k: v for k, v in os.environ.items() if k not in ("FOURIER_LIBRARY", "LD_LIBRARY_PATH")}
    env.update(environ, PYTHONPATH=str(copy.parent))
    code = "import fourier; print(fourier.library_path()); print(fourier.analyse([1, 0, -1, 0], 3).sines)"
    return subprocess.run([sys.executable, "-c", code], env=env, cwd=tmp_path,
                          capture_output=True, text=True)


def test_fourier_library_is_used_when_the_package_has_none(tmp_path):
    library = tmp_path / "elsewhere" / "libfourier.so.1"
    library.parent.mkdir()
    shutil.copy(fourier.library_path(), library)
    run = run_copy(tmp_path, {"FOURIER_LIBRARY": str(library)}, with_library=False)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == [str(library), "[-0.00079633  0.00159265]"]


def test_a_package_without_a_library_fails_to_import_naming_the_places(tmp_path):
    run = run_copy(tmp_path, {"FOURIER_LIBRARY": str(tmp_path / "none.so")}, with_library=False)
    assert run.returncode != 0
    assert "ImportError: cannot load the fourier library; tried" in run.stderr
    assert f"inside the package: {tmp_path}/site/fourier/libfourier.so.1 (no such file)" in run.stderr
    assert f"FOURIER_LIBRARY: {tmp_path}/none.so (no such file)" in run.stderr


def test_the_library_inside_the_package_comes_before_fourier_library(tmp_path):
    run = run_copy(tmp_path, {"FOURIER_LIBRARY": str(tmp_path / "none.so")}, with_library=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines()[0] == f"{tmp_path}/site/fourier/{library_file_name(sys.platform)}"
