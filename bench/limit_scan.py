#!/usr/bin/python3
"""The cost per term against the harmonic limit L, for every variant.

    bench/limit_scan.py [--quick] [--min-time S] [--repetitions R] [--markdown]

Runs analysis_bench of the `bench` preset (build/bench; build it first, or
run bench/run_table.py, which builds it and prints this table too) with
--shapes on N = 1024 and N = 10^5 samples and L = 2 ... 40,000 (1-2-5
steps), every variant this CPU runs and fourier(), and prints ns per term
for each (N, L), then each figure divided by the same variant's at
(4096, 1025), the shape of the analysis table's first row. One
repetition of the whole scan takes a few minutes, most of it the scalar
and SSE2 variants at N = 10^5 and large L (a call of (10^5, 40,000) takes
4 * 10^9 terms); --quick stops N = 10^5 at L = 1,000 and takes seconds.
Shapes above 2^27 terms are timed without analysis_bench's check of their
bits (the tests check every variant against the reference).
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BENCH = ROOT / "build" / "bench" / "bench" / "analysis_bench"
COUNTS = [1024, 100000]
LIMITS = [2, 3, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000]
QUICK_LIMIT = 1000  # the largest L at N = 10^5 with --quick
REFERENCE = (4096, 1025)
# The large shapes run one call per repetition whatever the minimum time.
MIN_TIME = 0.05
REPETITIONS = 1


def best_per_term(bench, filter_regex, min_time, repetitions, shape_list=None):
    """Runs analysis_bench (on shape_list's shapes, or its own five) and
    returns {(name, n, limit): best ns per term}, name the benchmark's
    second part (a variant or an experiment). Also for crossover.py and
    wasm_table.py."""
    command = [bench, "--benchmark_filter=" + filter_regex, "--benchmark_format=json",
               "--benchmark_min_time=%g" % min_time, "--benchmark_repetitions=%d" % repetitions,
               "--benchmark_enable_random_interleaving=true"]
    if shape_list:
        command.append("--shapes=" + ",".join("%d:%d" % s for s in shape_list))
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    best = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        if run.get("error_occurred"):
            sys.exit("%s: %s" % (run["name"], run.get("error_message")))
        _, name, n, limit = run["run_name"].split("/")
        key = (name, int(n), int(limit))
        best[key] = min(best.get(key, float("inf")), run["ns_per_term"])
    return best


def shapes(quick):
    out = [REFERENCE]
    for n in COUNTS:
        out += [(n, limit) for limit in LIMITS if not (quick and n > 1024 and limit > QUICK_LIMIT)]
    return out


def variants(bench):
    """The variants this CPU runs, baseline first, and fourier()."""
    listed = subprocess.run([bench, "--list-variants"], check=True, capture_output=True,
                            text=True).stdout.split()
    return listed[::-1] + ["fourier"]


def measure(bench, quick, min_time, repetitions):
    """{(n, limit): {variant: best ns per term}} and the column names."""
    columns = variants(bench)
    shape_list = shapes(quick)
    print("== limit scan: %d shapes x %d analyses x %d repetitions%s" % (
        len(shape_list), len(columns), repetitions,
        " (seconds)" if quick else " (minutes: the scalar and SSE2 variants at N = 10^5)"),
        file=sys.stderr, flush=True)
    best = {}
    for (variant, n, limit), ns in best_per_term(bench, "^analysis/(%s)/" % "|".join(columns),
                                                 min_time, repetitions, shape_list).items():
        best.setdefault((n, limit), {})[variant] = ns
    return best, columns


def table(best, columns, markdown=False):
    """ns per term against L for each count, then the ratios to the
    variants' own REFERENCE figure."""
    ref = best.get(REFERENCE, {})
    lines = []
    for title, value in (
            ("ns per term", lambda cell, c: cell.get(c)),
            ("ns per term / the same variant's at (%d, %d)" % REFERENCE,
             lambda cell, c: cell.get(c) / ref[c] if cell.get(c) and ref.get(c) else None)):
        for n in COUNTS:
            rows = [(n, limit) for limit in LIMITS if (n, limit) in best]
            if not rows:
                continue
            heading = "Cost against L at N = %d: %s" % (n, title)
            cells = [["L"] + columns]
            for shape in rows:
                cells.append([str(shape[1])] + [
                    "%.2f" % v if v is not None else "-"
                    for v in (value(best[shape], c) for c in columns)])
            if markdown:
                lines += ["", "**%s**" % heading, "",
                          "| " + " | ".join(cells[0]) + " |", "|" + "---|" * len(columns + [0])]
                lines += ["| " + " | ".join(row) + " |" for row in cells[1:]]
            else:
                lines += ["", heading]
                lines += ["".join(cell.rjust(9) for cell in row) for row in cells]
    if ref:
        lines += ["", "(%d, %d): %s ns per term" % (
            REFERENCE + (", ".join("%s %.2f" % (c, ref[c]) for c in columns if c in ref),))]
    return "\n".join(lines).lstrip("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true",
                        help="N = 10^5 up to L = %d only (seconds, not minutes)" % QUICK_LIMIT)
    parser.add_argument("--min-time", type=float, default=MIN_TIME,
                        help="minimum seconds per benchmark and repetition (default %g; "
                        "the large shapes run one call)" % MIN_TIME)
    parser.add_argument("--repetitions", type=int, default=REPETITIONS,
                        help="repetitions; the best is shown (default %d)" % REPETITIONS)
    parser.add_argument("--markdown", action="store_true", help="Markdown tables")
    args = parser.parse_args()
    if not BENCH.exists():
        sys.exit("%s is missing: build the bench preset first (or run bench/run_table.py)" % BENCH)
    best, columns = measure(BENCH, args.quick, args.min_time, args.repetitions)
    print(table(best, columns, args.markdown))


if __name__ == "__main__":
    main()
