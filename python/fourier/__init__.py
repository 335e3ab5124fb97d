"""Harmonic analysis of sampled signals, bit for bit as the native library computes it.

``analyse`` takes numpy arrays (one signal or a batch of signals along an
axis) or pandas objects (a Series, or a DataFrame of one signal per column)
and returns the sine and cosine coefficients and the amplitudes of the
harmonics 1 ... L-1, with their frequencies, periods and aliases; the work
may be spread over threads, shows progress and stops on Ctrl-C, and takes
out the mean or a line first when asked (``detrend``, also on its own).
``fourier`` is the library's own in-place call.

>>> import fourier
>>> fourier.analyse([1.0, 0.0, -1.0, 0.0], 3).sines
array([-0.00079633,  0.00159265])
"""
from ._analysis import Analysis, MeanLeakageWarning, analyse, detrend
from ._raw import fourier
from ._version import __version__  # written by the build from CMakeLists.txt

__all__ = ["Analysis", "MeanLeakageWarning", "analyse", "detrend", "fourier", "library_path"]


def library_path() -> str:
    """The path of the native library in use."""
    from ._analysis import library

    return library().path
