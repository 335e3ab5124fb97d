"""Not a package to install: the package's metadata and build are at the top
of the source tree (`pip install .` there builds the native library), and a
CMake build stages an installable copy in build/<preset>/python-package."""
from pathlib import Path

raise SystemExit(f"{Path(__file__).resolve().parent / 'fourier'} holds no native library "
                 "(libfourier.so.1 or fourier.dll): install from the top of the source tree "
                 "(pip install .), which builds it, or from a CMake build's "
                 "build/<preset>/python-package")
