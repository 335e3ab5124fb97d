"""The build of this directory as a package: it must hold the native library
already, as the copy that a CMake build stages in build/<preset>/python-package
does. The sources' own python/ does not: there the top of the source tree is
the one to install (`pip install .`), which builds the library. With
FOURIER_LIBRARY set, the package is built without a library, to load that
one at run time."""
import os
from pathlib import Path

from setuptools import setup

PACKAGE = Path(__file__).resolve().parent / "fourier"

LIBRARIES = ("libfourier.so.1", "fourier.dll")

if not os.environ.get("FOURIER_LIBRARY") and not any((PACKAGE / n).is_file() for n in LIBRARIES):
    raise SystemExit(f"{PACKAGE} holds no native library (libfourier.so.1 or fourier.dll): "
                     "install from the top of the source tree (pip install .), which builds "
                     "it, or from a CMake build's build/<preset>/python-package (or set "
                     "FOURIER_LIBRARY to the library the package is to load)")
setup()
