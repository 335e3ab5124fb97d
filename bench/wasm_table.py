#!/usr/bin/python3
"""The WebAssembly modules against the native variants they come from.

    bench/wasm_table.py [--min-time S] [--repetitions R] [--markdown]

Runs, one after the other in one run, analysis_bench of the `bench` preset
(build/bench: analysis/scalar and analysis/sse2) and bench/wasm_bench.mjs
under node on the package staged by the `wasm32` preset (build/wasm32/
package: the scalar and the SIMD128 module), at (4096, 1025) and (256, 129),
and prints ns per term and each module's time divided by its native
counterpart's (wasm scalar / native scalar, wasm SIMD128 / native SSE2).
Every figure is the best of R repetitions, native and wasm runs alternating.
Build both presets first.
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import limit_scan  # noqa: E402  (beside this script)

ROOT = Path(__file__).resolve().parent.parent
BENCH = ROOT / "build" / "bench" / "bench" / "analysis_bench"
PACKAGE = ROOT / "build" / "wasm32" / "package"
SHAPES = [(4096, 1025), (256, 129)]
PAIRS = [("scalar", "scalar"), ("simd", "sse2")]


def native(min_time, repetitions):
    names = "|".join(f"analysis/{variant}/{n}/{l}" for _, variant in PAIRS for n, l in SHAPES)
    best = limit_scan.best_per_term(BENCH, f"^({names})$", min_time, repetitions)
    return {f"{variant}/{n}/{l}": ns for (variant, n, l), ns in best.items()}


def wasm(min_time, repetitions):
    out = subprocess.run(["node", "--no-experimental-fetch", ROOT / "bench" / "wasm_bench.mjs",
                          PACKAGE, str(min_time), str(repetitions)],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--min-time", type=float, default=0.5)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--markdown", action="store_true")
    args = parser.parse_args()
    for path in (BENCH, PACKAGE / "fourier.js"):
        if not path.exists():
            sys.exit(f"{path} is missing: build the bench and wasm32 presets first")
    # Native and wasm runs alternate, so that a slow spell of the machine
    # does not hit one side alone; each figure is its best.
    n, w = {}, {}
    for _ in range(args.repetitions):
        for best, measure in ((n, native), (w, wasm)):
            for key, value in measure(args.min_time, 1).items():
                best[key] = min(best.get(key, float("inf")), value)
    rows = []
    for n_, l in SHAPES:
        row = [f"({n_}, {l})"]
        for module, variant in PAIRS:
            mine, theirs = w[f"{module}/{n_}/{l}"], n[f"{variant}/{n_}/{l}"]
            row += [f"{theirs:.1f}", f"{mine:.1f}", f"{mine / theirs:.2f}"]
        rows.append(row)
    header = ["(N, L)", "native scalar", "wasm scalar", "ratio", "native SSE2", "wasm SIMD128",
              "ratio"]
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row in rows:
            print("| " + " | ".join(row) + " |")
    else:
        print("ns per term; ratio = wasm / native")
        for row in [header] + rows:
            print("".join(f"{cell:>15}" for cell in row))


if __name__ == "__main__":
    main()
