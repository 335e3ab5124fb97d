"""Finding, loading and declaring the native library.

The library is looked for, in this order:

1. inside this package (``libfourier.so.1``, or ``fourier.dll`` on Windows),
   where a wheel or a staged build puts it;
2. the path in the environment variable ``FOURIER_LIBRARY``;
3. the library of the prefix that ``cmake --install`` put this package in,
   recorded at installation as a path relative to the package;
4. the system's own search by name (``LD_LIBRARY_PATH``, the ``ldconfig``
   cache, or Windows' DLL search order).

The first candidate that exists is loaded, and a failure to load it is an
error, not a reason to try the next one: a broken or foreign library must not
be replaced silently by another. ``FOURIER_LIBRARY`` names the one library
wanted, so a missing file there is an error too. When nothing is found, the
``ImportError`` lists every place tried.
"""
from __future__ import annotations

import ctypes
import os
import struct
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Mapping, Optional, Sequence

ENVIRONMENT_VARIABLE = "FOURIER_LIBRARY"
PACKAGE_DIR = Path(__file__).resolve().parent


def library_file_name(platform: str) -> str:
    """The library's file name on ``platform`` (a ``sys.platform`` value)."""
    return "fourier.dll" if platform == "win32" else "libfourier.so.1"


def loader_name(platform: str, pointer_bits: int) -> str:
    """The ctypes loader that matches the library's calling convention.

    The 32-bit Windows DLL exports ``fourier`` as stdcall, which is what
    ``ctypes.WinDLL`` calls; the 64-bit DLL and every other platform have one
    C calling convention, which ``ctypes.CDLL`` calls. Both loaders release
    the GIL for the duration of a call.
    """
    return "WinDLL" if platform == "win32" and pointer_bits == 32 else "CDLL"


@dataclass(frozen=True)
class Candidate:
    """One place the library may be: a path, or a bare name for the system."""

    source: str
    location: str
    by_name: bool = False
    required: bool = False


def candidates(package_dir: Path, environ: Mapping[str, str], platform: str,
               installed: Optional[str]) -> list[Candidate]:
    """The places to look, in order (see the module's description).

    ``installed`` is the path recorded by ``cmake --install``, relative to
    ``package_dir`` (or absolute), or None for a package installed otherwise.
    """
    name = library_file_name(platform)
    found = [Candidate("inside the package", str(package_dir / name))]
    from_environment = environ.get(ENVIRONMENT_VARIABLE, "")
    if from_environment:
        found.append(Candidate(ENVIRONMENT_VARIABLE, from_environment, required=True))
    if installed:
        found.append(Candidate("the installed prefix", str(package_dir / installed)))
    found.append(Candidate("the system's library search", name, by_name=True))
    return found


def load_first(found: Sequence[Candidate], load: Callable[[str], ctypes.CDLL],
               exists: Callable[[str], bool] = os.path.isfile) -> tuple[ctypes.CDLL, Candidate]:
    """Loads the first candidate that exists; ImportError naming all tried."""
    tried = []
    for candidate in found:
        if not candidate.by_name and not exists(candidate.location):
            tried.append(f"{candidate.source}: {candidate.location} (no such file)")
            if candidate.required:
                break
            continue
        try:
            return load(candidate.location), candidate
        except OSError as error:
            tried.append(f"{candidate.source}: {candidate.location} ({error})")
            if not candidate.by_name:
                break
    raise ImportError("cannot load the fourier library; tried\n  " + "\n  ".join(tried)
                      + f"\nSet {ENVIRONMENT_VARIABLE} to the path of "
                      f"{library_file_name(sys.platform)} to choose one.")


# Every array argument is passed as an address (a Python int): the cheapest
# conversion ctypes has, and the wrappers have checked the arrays already.
_ADDRESS = ctypes.c_void_p
_INT32 = ctypes.c_int32


@dataclass(frozen=True)
class Library:
    """The loaded library and its entries.

    ``fourier_range`` and ``fourier_detrend`` are None for a library without
    them (the Windows DLLs export ``fourier`` alone).
    """

    path: str
    source: str
    fourier: Callable[..., int]
    fourier_range: Optional[Callable[..., int]]
    fourier_detrend: Optional[Callable[..., int]] = None


def _entry(handle: ctypes.CDLL, name: str, addresses: int,
           integers: int) -> Optional[Callable[..., int]]:
    try:
        function = getattr(handle, name)
    except AttributeError:
        return None
    function.restype = _INT32
    function.argtypes = [_ADDRESS] * addresses + [_INT32] * integers
    return function


def declare(handle: ctypes.CDLL) -> tuple[Callable[..., int], Optional[Callable[..., int]],
                                          Optional[Callable[..., int]]]:
    """Sets the prototypes of ``fourier`` and, where exported, of
    ``fourier_range`` and ``fourier_detrend``."""
    whole = _entry(handle, "fourier", 5, 2)
    if whole is None:
        raise AttributeError(f"{handle} has no function fourier")
    return whole, _entry(handle, "fourier_range", 4, 3), _entry(handle, "fourier_detrend", 2, 2)


def _installed_location() -> Optional[str]:
    try:
        from ._installed import LIBRARY  # written by cmake --install
    except ImportError:
        return None
    return LIBRARY


def load_library() -> Library:
    """Finds and loads the library for this interpreter's platform."""
    loader = getattr(ctypes, loader_name(sys.platform, 8 * struct.calcsize("P")))
    found = candidates(PACKAGE_DIR, os.environ, sys.platform, _installed_location())
    handle, candidate = load_first(found, loader)
    whole, ranged, detrend = declare(handle)
    path = candidate.location if candidate.by_name else os.path.abspath(candidate.location)
    return Library(path, candidate.source, whole, ranged, detrend)
