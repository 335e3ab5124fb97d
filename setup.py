"""The package's build: setuptools, with the native library built by CMake.

`pip install .` (or a wheel or an sdist built from this directory) runs
`cmake --preset default`, the documented Release build with the flags of
cmake/FourierFlags.cmake, into a directory of its own, builds the shared
library alone and puts it inside the package as libfourier.so.1. The wheel
then holds a native library, so it is tagged for this platform; the package
calls the library through ctypes and so serves every Python 3 (py3-none).

CMake comes from PATH, or from the variable CMAKE; CMAKE_BUILD_PARALLEL_LEVEL
sets the jobs (default: up to 4, which build the library's few sources as
fast as more do).
"""
import os
import shutil
import subprocess
from pathlib import Path

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from wheel.bdist_wheel import bdist_wheel

SOURCE = Path(__file__).resolve().parent
LIBRARY = "libfourier.so.1"


class build_py_and_library(build_py):
    """Copies the package, then builds the library into it."""

    def run(self) -> None:
        super().run()
        build = self.get_finalized_command("build")
        native = Path(build.build_temp).resolve() / "native"
        cmake = os.environ.get("CMAKE", "cmake")
        subprocess.run([cmake, "-S", str(SOURCE), "-B", str(native), "--preset", "default",
                        "-DFOURIER_BUILD_TESTS=OFF", "-DFOURIER_BUILD_CLI=OFF",
                        "-DFOURIER_BUILD_PYTHON=OFF"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(4, os.cpu_count() or 1))
        subprocess.run([cmake, "--build", str(native), "--target", "fourier", "--parallel", jobs],
                       check=True)
        target = Path(self.build_lib) / "fourier" / LIBRARY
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


setup(distclass=PlatformDistribution,
      cmdclass={"build_py": build_py_and_library, "bdist_wheel": bdist_wheel_for_platform},
      options={"build": {"build_base": "build/python"}})
