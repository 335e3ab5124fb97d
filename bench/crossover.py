#!/usr/bin/python3
"""Where a variant's tail of harmonics should run across the samples.

    bench/crossover.py [--min-time S] [--repetitions R] [--counts N,N]

The experiment behind the crossovers of src/analysis/analyse.h (kAvx512Across,
kAvx2Across, kSse2Across). Runs analysis_bench of the `bench` preset
(build/bench; build it first) with --shapes on L = 2 ... 34 (tails of 1 ...
33 harmonics after the whole vectors) at each count, and for each SIMD
variant this CPU runs times three analyses: the variant itself,
whatif/<variant>_lanes (every harmonic in a lane of its own) and
whatif/<variant>_across (every tail of up to 64 harmonics across the
samples). Prints ns per term of each, which of lanes and across is faster,
and the largest tail R = L - 1 up to which across wins at every R: the
crossover that measurement suggests, next to the variant's own (what
the variant's column shows it does).
"""
import argparse
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import limit_scan  # noqa: E402  (beside this script)

ROOT = Path(__file__).resolve().parent.parent
BENCH = ROOT / "build" / "bench" / "bench" / "analysis_bench"
LIMITS = list(range(2, 35))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--min-time", type=float, default=0.05)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--counts", default="4096,100000",
                        help="sample counts, comma-separated (default 4096,100000)")
    args = parser.parse_args()
    if not BENCH.exists():
        sys.exit("%s is missing: build the bench preset first" % BENCH)
    counts = [int(c) for c in args.counts.split(",")]
    listed = subprocess.run([BENCH, "--list-variants"], check=True, capture_output=True,
                            text=True).stdout.split()
    simd = [v for v in listed if v != "scalar"]
    names = "|".join(simd)
    print("== crossover: %d shapes x %d analyses x %d repetitions" % (
        len(counts) * len(LIMITS), 3 * len(simd), args.repetitions), file=sys.stderr, flush=True)
    best = limit_scan.best_per_term(
        BENCH, "^(analysis/(%s)|whatif/(%s)_(lanes|across))/" % (names, names), args.min_time,
        args.repetitions, [(n, limit) for n in counts for limit in LIMITS])
    for variant in simd:
        for n in counts:
            print("\n%s, N = %d: ns per term" % (variant, n))
            print("%6s %6s %9s %9s %9s  %s" % ("L", "tail", "lanes", "across", variant, "faster"))
            suggested, broken = 0, False
            for limit in LIMITS:
                lanes = best.get(("%s_lanes" % variant, n, limit))
                across = best.get(("%s_across" % variant, n, limit))
                own = best.get((variant, n, limit))
                if lanes is None or across is None or own is None:
                    continue
                faster = "across" if across < lanes else "lanes"
                if faster == "across" and not broken:
                    suggested = limit - 1
                elif faster == "lanes":
                    broken = True
                print("%6d %6d %9.3f %9.3f %9.3f  %s" % (limit, limit - 1, lanes, across, own,
                                                         faster))
            print("across wins at every tail up to %d harmonics" % suggested)


if __name__ == "__main__":
    main()
