#!/usr/bin/python3
"""Prints how fast fourier-analyse reads a file, against pandas and numpy.

    bench/read_speed.py [--build DIR] [--lines N] [--repetitions R] [--cpu C]
                        [--markdown]

Two files of N lines (default 10^6), written once into DIR/read_speed/ from a
fixed seed, of standard normal samples as Python's repr writes them (the
shortest text that reads back to the double: 17 significant digits about
half the time):

  one column:   one sample a line, 19.6 MB at 10^6 lines;
  four columns: a CSV with the header t,a,value,c, an integer and three
                samples a line, 65.8 MB; every reader takes the column
                "value" alone (pandas usecols, numpy.loadtxt usecols, the
                tool's --column value).

Measured, each repetition running every reader once in turn (interleaved),
the best of R repetitions (default 7), in MB/s of the file's size:

  CLI:       `fourier-analyse -n 1 -f csv FILE` as a whole process, its
             start-up, the read, one harmonic's analysis and the output;
  CLI read:  the same less a call of fourier() on as many samples at one
             harmonic, timed in this process through ctypes on the build's
             libfourier: the read with start-up and output, not the analysis;
  pandas:    pandas.read_csv (its C engine, its default float parser);
  pandas exact: the same with float_precision="round_trip", its correctly
             rounded parser;
  loadtxt:   numpy.loadtxt;
  and the ratios of the others' times to CLI read's, best of R, and for
  pandas and loadtxt the median of R too.

The last table says whether each reader gives the doubles that a correctly
rounded parser gives (Python's float(), like the tool's parse_number and
glibc's strtod): how many of the samples differ.

Needs the default build (build/default: the tool and libfourier; `cmake
--preset default && cmake --build build/default`) and Debian's
python3-numpy and python3-pandas for /usr/bin/python3 (scripts/install-test-deps
installs both). --cpu pins this process and the tool to one CPU (taskset's
effect); on a shared machine read the ratios of one run, not the figures.
Nothing here is a test: no figure is asserted anywhere.
"""
import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def write_files(folder, lines):
    """The two input files, written once for a line count."""
    import numpy as np

    folder.mkdir(parents=True, exist_ok=True)
    one, four = folder / f"one_column_{lines}.txt", folder / f"four_columns_{lines}.csv"
    rng = np.random.default_rng(20261231)
    if not one.exists():
        text = "\n".join(repr(float(v)) for v in rng.standard_normal(lines)) + "\n"
        one.write_text(text)
    if not four.exists():
        values = rng.standard_normal((lines, 3))
        rows = (f"{i},{a!r},{b!r},{c!r}" for i, (a, b, c) in enumerate(values.tolist()))
        four.write_text("t,a,value,c\n" + "\n".join(rows) + "\n")
    return one, four


def analysis_seconds(library, count):
    """One call of fourier() on count samples at one harmonic (L = 2)."""
    import numpy as np

    fourier = ctypes.CDLL(str(library)).fourier
    pointer = ctypes.POINTER(ctypes.c_double)
    fourier.argtypes = [pointer, pointer, pointer, pointer, ctypes.c_void_p, ctypes.c_int32,
                        ctypes.c_int32]
    fourier.restype = ctypes.c_int32
    samples = np.random.default_rng(1).standard_normal(count)
    sines, cosines, amplitudes = (np.zeros(2) for _ in range(3))

    def call():
        start = time.perf_counter()
        fourier(*(a.ctypes.data_as(pointer) for a in (samples, sines, cosines, amplitudes)),
                None, count, 2)
        return time.perf_counter() - start

    return call


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "default")
    parser.add_argument("--lines", type=int, default=10**6)
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--cpu", type=int, help="pin to this CPU")
    parser.add_argument("--markdown", action="store_true", help="also the table in Markdown")
    args = parser.parse_args()
    try:
        import numpy as np
        import pandas as pd
    except ImportError as error:
        sys.exit(f"read_speed.py: {error}: scripts/install-test-deps installs numpy and pandas "
                 "for /usr/bin/python3")
    tool = args.build / "bin" / "fourier-analyse"
    libraries = sorted((args.build).glob("libfourier.so*"))
    if not tool.exists() or not libraries:
        sys.exit(f"read_speed.py: no {tool} or libfourier in {args.build}: cmake --preset default "
                 "&& cmake --build build/default")
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})

    print(f"read_speed.py: writing the files ({args.lines} lines) if not there", flush=True)
    one, four = write_files(args.build / "read_speed", args.lines)
    analysis = analysis_seconds(libraries[0], args.lines)

    def run_tool(*arguments):
        def run():
            start = time.perf_counter()
            subprocess.run([str(tool), "-n", "1", "-f", "csv", *arguments], check=True,
                           stdout=subprocess.DEVNULL)
            return time.perf_counter() - start
        return run

    def timed(read):
        def run():
            start = time.perf_counter()
            read()
            return time.perf_counter() - start
        return run

    shapes = {
        "one column": (one, {
            "CLI": run_tool(str(one)),
            "pandas": timed(lambda: pd.read_csv(one, header=None)),
            "pandas exact": timed(lambda: pd.read_csv(one, header=None,
                                                      float_precision="round_trip")),
            "loadtxt": timed(lambda: np.loadtxt(one)),
        }),
        "four columns, one used": (four, {
            "CLI": run_tool("--column", "value", str(four)),
            "pandas": timed(lambda: pd.read_csv(four, usecols=["value"])),
            "pandas exact": timed(lambda: pd.read_csv(four, usecols=["value"],
                                                      float_precision="round_trip")),
            "loadtxt": timed(lambda: np.loadtxt(four, delimiter=",", skiprows=1, usecols=2)),
        }),
    }
    times = {(shape, name): [] for shape, (_, readers) in shapes.items() for name in readers}
    analysis_times = []
    print(f"read_speed.py: {args.repetitions} repetitions", flush=True)
    for _ in range(args.repetitions):
        analysis_times.append(analysis())
        for shape, (_, readers) in shapes.items():
            for name, read in readers.items():
                times[(shape, name)].append(read())

    best_analysis = min(analysis_times)
    columns = ["CLI", "CLI read", "pandas", "pandas exact", "loadtxt", "read/pandas",
               "read/pandas exact", "read/loadtxt", "median read/pandas", "median read/loadtxt"]
    rows = []
    for shape, (path, readers) in shapes.items():
        megabytes = path.stat().st_size / 1e6
        cli = times[(shape, "CLI")]
        read = [t - best_analysis for t in cli]
        pandas_times, loadtxt_times = times[(shape, "pandas")], times[(shape, "loadtxt")]
        exact_times = times[(shape, "pandas exact")]
        rows.append([f"{shape} ({megabytes:.1f} MB)",
                     f"{megabytes / min(cli):.0f}", f"{megabytes / min(read):.0f}",
                     f"{megabytes / min(pandas_times):.0f}", f"{megabytes / min(exact_times):.0f}",
                     f"{megabytes / min(loadtxt_times):.0f}",
                     f"{min(pandas_times) / min(read):.2f}", f"{min(exact_times) / min(read):.2f}",
                     f"{min(loadtxt_times) / min(read):.2f}",
                     f"{statistics.median(pandas_times) / statistics.median(read):.2f}",
                     f"{statistics.median(loadtxt_times) / statistics.median(read):.2f}"])
    print(f"\nMB/s, best of {args.repetitions}; fourier() at one harmonic on {args.lines} "
          f"samples: {best_analysis * 1e3:.1f} ms (taken off 'CLI read')")
    width = max(len(r[0]) for r in rows)
    print(f"{'file':<{width}}  " + "  ".join(f"{c:>{max(len(c), 5)}}" for c in columns))
    for r in rows:
        print(f"{r[0]:<{width}}  " + "  ".join(f"{v:>{max(len(c), 5)}}"
                                              for v, c in zip(r[1:], columns)))
    if args.markdown:
        print("\n| file | " + " | ".join(columns) + " |")
        print("|---|" + "---:|" * len(columns))
        for r in rows:
            print("| " + " | ".join(r) + " |")

    # The doubles each reader gives, against correctly rounded ones.
    exact = np.array([float(line) for line in one.read_text().split()])
    differing = {
        "pandas": int(np.count_nonzero(pd.read_csv(one, header=None)[0].to_numpy() != exact)),
        "pandas exact": int(np.count_nonzero(
            pd.read_csv(one, header=None, float_precision="round_trip")[0].to_numpy() != exact)),
        "loadtxt": int(np.count_nonzero(np.loadtxt(one) != exact)),
    }
    print(f"\nsamples of the one-column file that differ from the correctly rounded doubles: "
          + ", ".join(f"{name} {count} of {len(exact)}" for name, count in differing.items())
          + "; the CLI: none (its parser is strtod's, bit for bit, by its tests)")


if __name__ == "__main__":
    main()
