"""The package's build: setuptools, with the native library built by CMake.

pyproject.toml beside this file holds the package's metadata, once; this
file serves the two directories it is copied into:

- the top of the source tree (the package in python/fourier): `pip install .`
  (or a wheel or an sdist built from it) runs `cmake --preset default`, the
  documented Release build with the flags of cmake/FourierFlags.cmake, into a
  directory of its own, builds the shared library alone and puts it inside
  the package as libfourier.so.1;
- the package that a CMake build stages in build/<preset>/python-package
  (fourier/ beside this file), the library already inside it, or none when
  FOURIER_LIBRARY names the library to load at run time.

The version is the project's, defined once in CMakeLists.txt: read from
there, or from the fourier/_version.py that the CMake build writes into the
staged package. The wheel holds a native library, so it is tagged for this
platform; the package calls the library through ctypes and so serves every
Python 3 (py3-none).

CMake comes from PATH, or from the variable CMAKE; CMAKE_BUILD_PARALLEL_LEVEL
sets the jobs (default: up to 4, which build the library's few sources as
fast as more do).
"""
import os
import re
import shutil
import subprocess
from pathlib import Path

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from wheel.bdist_wheel import bdist_wheel

SOURCE = Path(__file__).resolve().parent
LIBRARY = "libfourier.so.1"
LIBRARIES = (LIBRARY, "fourier.dll")
# The sources build the library; a staged package has it already.
FROM_SOURCES = (SOURCE / "CMakeLists.txt").is_file()
PACKAGE_ROOT = SOURCE / "python" if FROM_SOURCES else SOURCE
VERSION_FILE = '__version__ = "{}"  # the project(VERSION) of CMakeLists.txt\n'


def project_version() -> str:
    """The version of CMakeLists.txt's project(), or of the staged package."""
    if FROM_SOURCES:
        text = (SOURCE / "CMakeLists.txt").read_text()
        found = re.search(r"^project\(\s*fourier\s+VERSION\s+([0-9][0-9.]*)", text, re.M)
        if not found:
            raise SystemExit(f"{SOURCE / 'CMakeLists.txt'}: no project(fourier VERSION ...)")
        return found.group(1)
    staged = (PACKAGE_ROOT / "fourier" / "_version.py").read_text()
    return re.search(r'__version__ = "([^"]+)"', staged).group(1)


class build_py_and_library(build_py):
    """Copies the package; from the sources, builds the library into it and
    writes its version."""

    def run(self) -> None:
        super().run()
        if not FROM_SOURCES:
            return
        package = Path(self.build_lib) / "fourier"
        (package / "_version.py").write_text(VERSION_FILE.format(project_version()))
        build = self.get_finalized_command("build")
        native = Path(build.build_temp).resolve() / "native"
        cmake = os.environ.get("CMAKE", "cmake")
        subprocess.run([cmake, "-S", str(SOURCE), "-B", str(native), "--preset", "default",
                        "-DFOURIER_BUILD_TESTS=OFF", "-DFOURIER_BUILD_CLI=OFF",
                        "-DFOURIER_BUILD_PYTHON=OFF"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(4, os.cpu_count() or 1))
        subprocess.run([cmake, "--build", str(native), "--target", "fourier", "--parallel", jobs],
                       check=True)
        target = package / LIBRARY
        shutil.copyfile(native / LIBRARY, target)  # the file itself, not the link
        target.chmod(0o755)


class PlatformDistribution(Distribution):
    """A distribution with a native library: installed as platform files."""

    def has_ext_modules(self) -> bool:
        return True


class bdist_wheel_for_platform(bdist_wheel):
    """A wheel for this platform (it holds the library), any Python 3."""

    def get_tag(self) -> tuple:
        return ("py3", "none", super().get_tag()[2])


if not FROM_SOURCES and not os.environ.get("FOURIER_LIBRARY") and not any(
        (PACKAGE_ROOT / "fourier" / name).is_file() for name in LIBRARIES):
    raise SystemExit(f"{PACKAGE_ROOT / 'fourier'} holds no native library (libfourier.so.1 or "
                     "fourier.dll): install from the top of the source tree (pip install .), "
                     "which builds it, or from a CMake build's build/<preset>/python-package "
                     "(or set FOURIER_LIBRARY to the library the package is to load)")

setup(version=project_version(),
      package_dir={"": os.path.relpath(PACKAGE_ROOT, SOURCE)},
      distclass=PlatformDistribution,
      cmdclass={"build_py": build_py_and_library, "bdist_wheel": bdist_wheel_for_platform},
      options={"build": {"build_base": "build/python"}})
