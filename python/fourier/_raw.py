"""The library's call itself, on caller-owned numpy arrays."""
from __future__ import annotations

from typing import Optional

import numpy as np

from ._analysis import INT32_MAX, integer, library

INT32_MIN = -(2**31)


def _array(value: object, name: str, writeable: bool) -> np.ndarray:
    if not isinstance(value, np.ndarray) or value.dtype != np.float64:
        kind = f"an array of dtype {value.dtype}" if isinstance(value, np.ndarray) else repr(
            type(value).__name__)
        raise TypeError(f"{name} must be a numpy array of float64, not {kind}; "
                        f"np.ascontiguousarray({name}, dtype=np.float64) makes one")
    if value.ndim != 1 or not value.flags.c_contiguous or not value.flags.aligned:
        raise ValueError(f"{name} must be 1-D, contiguous and aligned (shape {value.shape}, "
                         f"strides {value.strides})")
    if writeable and not value.flags.writeable:
        raise ValueError(f"{name} is read-only")
    return value


def fourier(samples: np.ndarray, sines: np.ndarray, cosines: np.ndarray,
            amplitudes: np.ndarray, reserved: Optional[int], sample_count: int,
            harmonic_limit: int) -> int:
    """The library's call: harmonics 1 ... L-1 into caller-owned arrays.

    Exactly the C function ``fourier``: for each harmonic i = 1 ... L-1
    (L = `harmonic_limit`) it writes the sine and cosine coefficients and the
    amplitude at index i of `sines`, `cosines` and `amplitudes`, never
    touches index 0, and returns L when L >= 2, otherwise 1 with no array
    touched. `sample_count` <= 0 gives the library's defined results (NaN for
    0, zeros for negative counts) without reading `samples`. See
    :func:`fourier.analyse` for the arithmetic.

    Unlike the C call, the arrays are checked first, so that no call reads or
    writes outside them.

    Parameters
    ----------
    samples : numpy.ndarray
        float64, 1-D, contiguous; at least `sample_count` elements when
        `sample_count` > 0 and L >= 2. Only read.
    sines, cosines, amplitudes : numpy.ndarray
        float64, 1-D, contiguous, writeable, not overlapping one another or
        `samples`; at least L elements each when L >= 2.
    reserved : int or None
        Passed as the C call's ``reserved`` pointer, which it never reads.
    sample_count, harmonic_limit : int
        N and L, 32-bit signed integers.

    Returns
    -------
    int
        L when L >= 2 (one past the last index written), otherwise 1.

    Raises
    ------
    TypeError
        For arrays that are not float64 numpy arrays, or non-integer counts.
    ValueError
        For arrays that are too short, not 1-D and contiguous, read-only or
        overlapping, or counts outside the 32-bit range.

    Examples
    --------
    >>> import numpy as np, fourier
    >>> samples = np.array([1.0, 0.0, -1.0, 0.0])
    >>> sines, cosines, amplitudes = np.full(3, 7.0), np.full(3, 7.0), np.full(3, 7.0)
    >>> fourier.fourier(samples, sines, cosines, amplitudes, None, 4, 3)
    3
    >>> amplitudes
    array([7.00000000e+00, 9.99999683e-01, 1.59265292e-03])
    """
    n = integer(sample_count, "sample_count", INT32_MIN, INT32_MAX)
    limit = integer(harmonic_limit, "harmonic_limit", INT32_MIN, INT32_MAX)
    if reserved is not None and not isinstance(reserved, int):
        raise TypeError(f"reserved must be an integer or None, not {reserved!r}")
    arrays = [_array(samples, "samples", False)]
    for name, array in (("sines", sines), ("cosines", cosines), ("amplitudes", amplitudes)):
        arrays.append(_array(array, name, True))
    if limit >= 2:
        used = [arrays[0][:n] if n > 0 else arrays[0][:0]]
        if n > 0 and arrays[0].size < n:
            raise ValueError(f"samples holds {arrays[0].size} elements, fewer than "
                             f"sample_count = {n}")
        for name, array in zip(("sines", "cosines", "amplitudes"), arrays[1:]):
            if array.size < limit:
                raise ValueError(f"{name} holds {array.size} elements, fewer than "
                                 f"harmonic_limit = {limit}")
            used.append(array[1:limit])
        names = ("samples", "sines", "cosines", "amplitudes")
        for a in range(4):
            for b in range(a + 1, 4):
                if np.may_share_memory(used[a], used[b]):
                    raise ValueError(f"{names[a]} and {names[b]} overlap")
    return library().fourier(*(a.ctypes.data for a in arrays), reserved, n, limit)
