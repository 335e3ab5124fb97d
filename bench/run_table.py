#!/usr/bin/python3
"""Builds the benchmarks, runs them and prints the kernel and analysis tables.

    bench/run_table.py [--min-time S] [--repetitions R] [--no-build]
                       [--win32-tree DIR | --no-wine] [--markdown] [--quick]

Builds with the `bench` CMake preset (build/bench, Release), runs
kernel_bench and analysis_bench (Google Benchmark, JSON output), then
numpy_direct.py with /usr/bin/python3, and prints two tables:

  kernel:   ns per (sin, cos) pair for each kernel, throughput and latency,
            on angles in analysis order and in random order, and glibc's time
            divided by the kernel's (above 1: faster than glibc);
  analysis: ns per term for each shape (N, L) and each implementation, and
            the plain glibc loop's time divided by each one's (the speed-up);
  what-if:  the experiments of bench/whatif.h on the same shapes;
  limits:   ns per term against L = 2 ... 40,000 at N = 1024 and 10^5 for
            every variant and fourier() (bench/limit_scan.py: one
            repetition, a few minutes; --quick stops N = 10^5 at L = 1,000
            and repeats it R times, half a minute each);
  and with --markdown the README's two tables, from the same run.

Every figure is the best of R repetitions (interleaved at random across the
benchmarks, so that a slow spell of the machine does not hit one column
alone); all figures of a table come from the same run, and only their ratios
mean much on a shared machine. The raw JSON is kept in build/bench/results/.

The Windows columns time the 32-bit fourier.dll against a plain loop over
MinGW's libm in one Windows process under Wine (bench/windows/): the DLL is
built with the `win32` preset of --win32-tree (default: this checkout; the
columns read TODO when it has no such preset), the host with that tree's
MinGW toolchain file, both in build/bench-win32 with a Wine prefix of their
own.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import limit_scan  # noqa: E402  (beside this script)

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "bench"
RESULTS = BUILD / "results"
SHAPES = [(4096, 1025), (256, 129), (64, 33), (65536, 16), (16, 4097)]
YARDSTICKS = ["plain_glibc", "libmvec", "libmvec_avx512", "sleef4", "sleef8", "numpy"]
# The yardsticks' headings in the README's table.
YARDSTICK_TITLES = {"plain_glibc": "plain glibc loop", "libmvec": "libmvec AVX2 loop (inexact)",
                    "libmvec_avx512": "libmvec AVX-512 loop (inexact)",
                    "sleef4": "SLEEF u10 4 lanes (inexact)",
                    "sleef8": "SLEEF u10 8 lanes (inexact)", "numpy": "numpy"}
# The inexact vector kernels of other libraries, with their misrounded shares.
REFERENCE_KERNELS = ["libmvec4", "libmvec8", "sleef4", "sleef8"]

WIN32_BUILD = ROOT / "build" / "bench-win32"


SYSTEM_PYTHON = "/usr/bin/python3"  # the one Debian's python3-numpy is installed for
# Build jobs: CMake's own variable when set, else every CPU.
JOBS = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 2)
INSTALL_HINT = "scripts/install-test-deps --bench installs what the benchmarks need"


class StepFailed(Exception):
    pass


def step(title):
    """Says what starts now, and roughly for how long, before it starts."""
    print("== " + title, file=sys.stderr, flush=True)


def run(cmd, **kw):
    """Runs cmd with its stderr on ours, so that its own error shows; raises
    StepFailed, naming the command, when it fails."""
    print("+", " ".join(str(c) for c in cmd), file=sys.stderr, flush=True)
    try:
        return subprocess.run(cmd, check=True, **kw)
    except FileNotFoundError as e:
        raise StepFailed("%s: not found (%s)" % (cmd[0], INSTALL_HINT)) from e
    except subprocess.CalledProcessError as e:
        raise StepFailed("%s exited with status %d (its error is above)" % (
            Path(str(cmd[0])).name, e.returncode)) from e


def check_tools(wine):
    """Fails at once, not minutes later, when a tool is missing."""
    missing = []
    probe = subprocess.run([SYSTEM_PYTHON, "-c", "import numpy"], capture_output=True, text=True) \
        if Path(SYSTEM_PYTHON).exists() else None
    if probe is None or probe.returncode != 0:
        missing.append("numpy for %s (Debian's python3-numpy)%s" % (
            SYSTEM_PYTHON, ": " + probe.stderr.strip().splitlines()[-1] if probe else ""))
    for tool in ["cmake"] + (["wine", "wineserver"] if wine else []):
        if shutil.which(tool) is None:
            missing.append(tool)
    if missing:
        raise StepFailed("missing: %s; %s" % ("; ".join(missing), INSTALL_HINT))


def benchmark_count(program):
    listed = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True,
                            text=True)
    return len(listed.stdout.split()) if listed.returncode == 0 else 0


def build():
    step("building the bench preset into %s (a minute or two from scratch)" % BUILD)
    run(["cmake", "--preset", "bench"], cwd=ROOT, stdout=subprocess.DEVNULL)
    run(["cmake", "--build", "--preset", "bench", "-j", JOBS], cwd=ROOT,
        stdout=subprocess.DEVNULL)


def run_benchmark(program, min_time, repetitions):
    out = RESULTS / (program + ".json")
    if not (BUILD / "bench" / program).exists():
        raise StepFailed("%s is not built (run without --no-build)" % (BUILD / "bench" / program))
    count = benchmark_count(BUILD / "bench" / program)
    step("%s: %d benchmarks x %d repetitions of at least %g s: at least %.0f s" % (
        program, count, repetitions, min_time, count * repetitions * min_time))
    # Google Benchmark 1.7 takes the minimum time as plain seconds.
    run([BUILD / "bench" / program, "--benchmark_format=json",
         "--benchmark_min_time=%g" % min_time,
         "--benchmark_repetitions=%d" % repetitions,
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_out_format=json", "--benchmark_out=%s" % out],
        stdout=subprocess.DEVNULL)
    data = json.loads(out.read_text())
    best = {}   # name -> best ns per pair or per term
    extra = {}  # name -> {"label": ..., "tier3_share": ...}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            sys.exit("%s: %s" % (b["name"], b.get("error_message")))
        name = b.get("run_name", b["name"])
        value = next(b[k] for k in ("ns_per_pair", "ns_per_term", "ns_per_call",
                                    "ns_per_cycle") if k in b)
        best[name] = min(best.get(name, float("inf")), value)
        extra[name] = {k: b[k] for k in ("label", "tier3_share", "misrounded_share") if k in b}
    return best, extra, data["context"]


def kernels_here():
    """The kernels kernel_bench times on this CPU, in its order (its list is
    the one source of their names)."""
    out = subprocess.run([BUILD / "bench" / "kernel_bench", "--list-kernels"], check=True,
                         capture_output=True, text=True).stdout
    return out.split()


def variants_here():
    """The library's variants this CPU runs, baseline first (analysis_bench
    lists them best first)."""
    out = subprocess.run([BUILD / "bench" / "analysis_bench", "--list-variants"], check=True,
                         capture_output=True, text=True).stdout
    return out.split()[::-1]


def run_numpy(min_time, repetitions):
    step("numpy_direct.py: %d shapes x %d passes of at least %g s: at least %.0f s" % (
        len(SHAPES), repetitions, min_time, len(SHAPES) * repetitions * min_time))
    out = run([SYSTEM_PYTHON, str(ROOT / "bench" / "numpy_direct.py"),
               "--min-time", str(min_time), "--repetitions", str(repetitions)],
              stdout=subprocess.PIPE, text=True).stdout
    (RESULTS / "numpy_direct.json").write_text(out)
    data = json.loads(out)
    return {(r["n"], r["limit"]): r["ns_per_term"] for r in data["results"]}, data["numpy_version"]


def has_win32_preset(tree):
    presets = tree / "CMakePresets.json"
    if not presets.exists():
        return False
    data = json.loads(presets.read_text())
    return any(p.get("name") == "win32" for p in data.get("configurePresets", []))


def run_windows(tree, min_time, repetitions):
    """The 32-bit DLL of `tree` (built with its win32 preset) against the plain
    loop over MinGW's libm, in one Windows process under Wine. Returns
    ({(n, limit): result}, description), or (None, reason)."""
    if not has_win32_preset(tree):
        return None, ("not measured: %s has no win32 preset (pass --win32-tree with a "
                      "checkout that has one)" % tree)
    step("the 32-bit DLL and its Wine host, built into %s" % WIN32_BUILD)
    dll_build = WIN32_BUILD / "dll"
    host_build = WIN32_BUILD / "host"
    run(["cmake", "-S", tree, "-B", dll_build, "--preset", "win32",
         "-DFOURIER_BUILD_TESTS=OFF", "-DFOURIER_BUILD_EXAMPLES=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", dll_build, "-j", JOBS],
        stdout=subprocess.DEVNULL)
    run(["cmake", "-S", ROOT / "bench" / "windows", "-B", host_build,
         "-DCMAKE_TOOLCHAIN_FILE=%s" % (tree / "cmake" / "toolchain-i686-w64-mingw32.cmake"),
         "-DFOURIER_INCLUDE_DIR=%s" % (tree / "include"), "-DCMAKE_BUILD_TYPE=Release"],
        stdout=subprocess.DEVNULL)
    run(["cmake", "--build", host_build], stdout=subprocess.DEVNULL)
    dll = next(dll_build.rglob("fourier.dll"))
    env = dict(os.environ, WINEPREFIX=str(WIN32_BUILD / "wineprefix"), WINEDEBUG="-all")
    if not (WIN32_BUILD / "wineprefix").exists():
        run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    step("wine_bench.exe under Wine: %d shapes x %d repetitions x 2 loops of at least %g s: "
         "at least %.0f s" % (len(SHAPES), repetitions, min_time,
                              2 * len(SHAPES) * repetitions * min_time))
    out = run(["wine", str(host_build / "wine_bench.exe"), str(dll), str(min_time),
               str(repetitions)], env=env, stdout=subprocess.PIPE, text=True).stdout
    # Let this prefix's wineserver finish before the next measurement.
    subprocess.run(["wineserver", "-w"], env=env, check=False)
    (RESULTS / "wine_bench.json").write_text(out)
    data = json.loads(out)
    commit = subprocess.run(["git", "-C", str(tree), "describe", "--always", "--dirty"],
                            capture_output=True, text=True).stdout.strip()
    return ({(r["n"], r["limit"]): r for r in data["results"]},
            "fourier.dll (32-bit, %s at %s) and the plain loop over MinGW-w64's libm "
            "(-O2 -ffp-contract=off -msse2 -mfpmath=sse; GCC merges sin and cos into "
            "libmingwex's sincos, the x87 fsincos), one process under %s" % (
                tree, commit or "?", wine_version()))


def wine_version():
    res = subprocess.run(["wine", "--version"], capture_output=True, text=True)
    return res.stdout.strip() or "wine"


def fmt(v, width, digits=2):
    return ("%.*f" % (digits, v)).rjust(width) if v is not None else "-".rjust(width)


def ratio(a, b):
    return a / b if a is not None and b else None


def kernel_table(best, extra, kernels):
    cycle = best.get("calibration/cycle")
    lines = ["Kernel: ns per (sin, cos) pair (best of the repetitions); "
             "ratio = glibc's time / this kernel's; cyc = clock cycles per pair",
             "%-15s %-10s %10s %10s %6s %10s %10s %6s" % ("kernel", "mode", "analysis", "ratio",
                                                         "cyc", "random", "ratio", "cyc")]
    for mode in ("throughput", "latency"):
        for k in kernels:
            row = []
            for order in ("analysis", "random"):
                v = best.get("kernel/%s/%s/%s" % (mode, k, order))
                g = best.get("kernel/%s/glibc/%s" % (mode, order))
                row += [v, ratio(g, v) if k != "glibc" else None]
            if all(x is None for x in row[::2]):
                continue
            lines.append("%-15s %-10s %s %s %s %s %s %s" % (
                k, mode, fmt(row[0], 10, 1), fmt(row[1], 10, 3), fmt(ratio(row[0], cycle), 6, 0),
                fmt(row[2], 10, 1), fmt(row[3], 10, 3), fmt(ratio(row[2], cycle), 6, 0)))
    if cycle:
        lines.append("clock: %.3f ns per cycle (%.2f GHz), from a chain of dependent integer "
                     "adds" % (cycle, 1.0 / cycle))
    for order in ("analysis", "random"):
        share = extra.get("kernel/throughput/scalar/%s" % order, {}).get("tier3_share")
        if share is not None:
            lines.append("tier-3 share of the 4096 %s angles: %.3g" % (order, share))
    for k in ["glibc"] + REFERENCE_KERNELS:
        shares = [extra.get("kernel/throughput/%s/%s" % (k, order), {}).get("misrounded_share")
                  for order in ("analysis", "random")]
        if all(s is not None for s in shares):
            lines.append("%s: %.2f %% (analysis order), %.2f %% (random) of the sines and "
                         "cosines misrounded (not the correctly rounded kernel's bits)" % (
                             k, 100 * shares[0], 100 * shares[1]))
    lines.append("libmvec4/8: glibc's _ZGVdN4v_sin/cos (AVX2), _ZGVeN8v_sin/cos (AVX-512); "
                 "sleef4/8: Sleef_sincosd4_u10avx2, Sleef_sincosd8_u10avx512f.")
    lines.append("throughput: independent angles; latency: each angle waits for the "
                 "previous result. Vector kernels per value (lane), told 0 <= x < 2^18; "
                 "whatif_avx2_xW: W AVX2 vectors in lockstep (src/math/simd_wide.h).")
    return "\n".join(lines)


def analysis_table(best, extra, numpy_ns, wine, wine_note, variants):
    columns = YARDSTICKS + variants + ["fourier"]
    head = ["shape"] + columns + ["->"] + \
        ["x" + c for c in columns if c != "plain_glibc"] + \
        ["|", "w32 plain", "w32 dll", "x w32"]
    widths = [12] + [11] * len(columns) + [2] + \
        [9] * (len(columns) - 1) + [1, 10, 8, 6]
    lines = ["Analysis: ns per term (best of the repetitions); x<impl> = plain_glibc's "
             "time / <impl>'s (the speed-up over the plain loop)",
             " ".join(h.rjust(w) for h, w in zip(head, widths))]
    for n, limit in SHAPES:
        ns = {}
        for c in columns:
            ns[c] = numpy_ns.get((n, limit)) if c == "numpy" else \
                best.get("analysis/%s/%d/%d" % (c, n, limit))
        cells = ["(%d,%d)" % (n, limit)]
        for c in columns:
            cell = fmt(ns[c], 0)
            if c == "fourier":
                cell += "[%s]" % extra.get("analysis/fourier/%d/%d" % (n, limit), {}).get(
                    "label", "?")
            cells.append(cell)
        cells.append("|")
        cells += [fmt(ratio(ns["plain_glibc"], ns[c]), 0) for c in columns
                  if c != "plain_glibc"]
        w = (wine or {}).get((n, limit))
        cells.append("|")
        if w:
            cells += [fmt(w["plain_mingw_ns_per_term"], 0), fmt(w["dll_ns_per_term"], 0),
                      fmt(ratio(w["plain_mingw_ns_per_term"], w["dll_ns_per_term"]), 0)]
        else:
            cells += ["TODO", "TODO", "-"]
        lines.append(" ".join(c.rjust(w) for c, w in zip(cells, widths)))
    lines.append("plain_glibc: glibc sin/cos (one sincos call), -O2 -ffp-contract=off; "
                 "libmvec: -O3 -ffast-math -mavx2 -mfma (inexact, reordered); libmvec_avx512: "
                 "the same with -mavx512f (8 lanes); sleef4/sleef8: SLEEF's u10 sincos on 4 "
                 "(AVX2) and 8 (AVX-512) lanes, sums split over the lanes (inexact); numpy: "
                 "np.sin/np.cos on blocks of angles; %s: the variants this CPU runs; "
                 "fourier: the exported routine [the variant it dispatched to]." %
                 "/".join(variants))
    lines.append("w32 plain / w32 dll / x w32: " + wine_note)
    for name in sorted(k for k in best if k.startswith("dispatch/")):
        lines.append("%s: %.1f ns per call [%s]" % (name, best[name],
                                                   extra.get(name, {}).get("label", "?")))
    return "\n".join(lines)


def whatif_columns(best, variants):
    """Each variant, followed by the experiments of its instruction set (their
    names start with the variant's)."""
    experiments = sorted({k.split("/")[1] for k in best if k.startswith("whatif/")})
    columns = []
    for v in variants:
        own = ["whatif/" + e for e in experiments if e.split("_")[0] == v]
        if own:
            columns += [v] + own
    return columns


def whatif_table(best, variants):
    columns = whatif_columns(best, variants)
    lines = ["What-if (bench/whatif.h; not the library): ns per term, and x = plain_glibc's "
             "time / this one's",
             "%-12s" % "shape" + "".join("%19s" % c.replace("whatif/", "") for c in columns)]
    for n, limit in SHAPES:
        plain = best.get("analysis/plain_glibc/%d/%d" % (n, limit))
        cells = []
        for c in columns:
            name = ("%s/%d/%d" % (c, n, limit)) if c.startswith("whatif/") else \
                ("analysis/%s/%d/%d" % (c, n, limit))
            v = best.get(name)
            cells.append(("%.2f (x%.2f)" % (v, plain / v)) if v and plain else "-")
        lines.append("%-12s" % ("(%d,%d)" % (n, limit)) + "".join("%19s" % c for c in cells))
    lines.append("_before: the variant as it was before tier 1 (sincos_tier2 on every "
                 "angle, 4 SSE2 or 3 AVX2 vectors in lockstep); _xW: W vectors in lockstep "
                 "(WideOps); avx2_sched: the AVX2 variant's blocking scheduled by GCC before "
                 "register allocation (-fschedule-insns -fsched-pressure). All are checked bit "
                 "for bit against the scalar variant before timing.")
    return "\n".join(lines)


def kernel_title(kernel):
    """The README's column title of a kernel_bench kernel."""
    if kernel == "glibc":
        return "glibc sin + cos"
    if kernel == "tier3_only":
        return "tier 3"
    isa, _, tier = kernel.partition("_tier")
    if not tier:
        return kernel
    return "%s tier %s%s" % (isa.upper(), tier, " (per lane)" if tier == "2" else "")


def markdown_tables(kbest, kextra, abest, numpy_ns, wine, variants, kernels):
    """The README's tables, from this run."""
    def ns(v):
        """Two decimals below 10 ns, where the fast variants' figures lie."""
        return ("%.2f" % v if v < 10 else "%.1f" % v) if v is not None else "-"

    def times(a, b):
        r = ratio(a, b)
        return "%.2f" % r if r is not None else "-"

    def title(variant):
        return {"scalar": "scalar", "avx512": "AVX-512"}.get(variant, variant.upper())

    columns = YARDSTICKS + variants + ["fourier"]
    sped_up = [c for c in variants if c != "scalar"] + ["fourier"]
    head = ["(N, L)"] + [YARDSTICK_TITLES[c] for c in YARDSTICKS] + \
        [title(c) for c in variants] + ["fourier()"] + \
        ["x " + (title(c) if c != "fourier" else "fourier()") for c in sped_up] + \
        ["32-bit DLL under Wine vs MinGW loop"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for n, limit in SHAPES:
        v = {c: abest.get("analysis/%s/%d/%d" % (c, n, limit)) for c in columns if c != "numpy"}
        v["numpy"] = numpy_ns.get((n, limit))
        w = (wine or {}).get((n, limit))
        windows = ("%s vs %s: x%s" % (ns(w["dll_ns_per_term"]), ns(w["plain_mingw_ns_per_term"]),
                                      times(w["plain_mingw_ns_per_term"], w["dll_ns_per_term"]))
                   if w else "not measured")
        cells = ["(%d, %d)" % (n, limit)] + [ns(v[c]) for c in columns] + \
            [times(v["plain_glibc"], v[c]) for c in sped_up] + [windows]
        lines.append("| " + " | ".join(cells) + " |")
    lines += ["", "| (N, L) | SSE2 before | SSE2 | gain | AVX2 before | AVX2 | gain |",
              "|" + "---|" * 7]
    for n, limit in SHAPES:
        cells = []
        for k in ("sse2", "avx2"):
            before = abest.get("whatif/%s_before/%d/%d" % (k, n, limit))
            now = abest.get("analysis/%s/%d/%d" % (k, n, limit))
            cells += [ns(before), ns(now), times(before, now)]
        lines.append("| (%d, %d) | %s |" % (n, limit, " | ".join(cells)))
    shown = [k for k in kernels if not k.startswith("whatif_") and k not in REFERENCE_KERNELS]
    lines += ["", "| | " + " | ".join(kernel_title(k) for k in shown) + " |",
              "|" + "---|" * (len(shown) + 1)]
    for order, title in (("analysis", "arguments in analysis order"),
                         ("random", "random arguments in [0, 6500]")):
        cells = []
        for k in shown:
            v = kbest.get("kernel/throughput/%s/%s" % (k, order))
            cells.append("{:,.0f}".format(v) if k == "tier3_only" and v is not None else ns(v))
        lines.append("| %s | %s |" % (title, " | ".join(cells)))
    if "avx512" in variants:
        lines += ["", "| (N, L) | AVX-512 | AVX2 | AVX-512 vs AVX2 | libmvec AVX-512 loop "
                  "| AVX-512 vs libmvec AVX-512 |", "|" + "---|" * 6]
        for n, limit in SHAPES:
            v = {c: abest.get("analysis/%s/%d/%d" % (c, n, limit))
                 for c in ("avx512", "avx2", "libmvec_avx512")}
            lines.append("| (%d, %d) | %s | %s | %s | %s | %s |" % (
                n, limit, ns(v["avx512"]), ns(v["avx2"]), times(v["avx2"], v["avx512"]),
                ns(v["libmvec_avx512"]), times(v["libmvec_avx512"], v["avx512"])))
    reference = [k for k in REFERENCE_KERNELS if k in kernels]
    if reference:
        lines += ["", "| inexact kernel | ns per pair, analysis order | misrounded, analysis "
                  "order | ns per pair, random | misrounded, random |", "|" + "---|" * 5]
        for k in reference:
            cells = []
            for order in ("analysis", "random"):
                name = "kernel/throughput/%s/%s" % (k, order)
                share = kextra.get(name, {}).get("misrounded_share")
                cells += [ns(kbest.get(name)),
                          "%.2f %%" % (100 * share) if share is not None else "-"]
            lines.append("| %s | %s |" % (k, " | ".join(cells)))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--min-time", type=float, default=0.1,
                        help="minimum seconds per benchmark and repetition (default 0.1)")
    parser.add_argument("--repetitions", type=int, default=5,
                        help="repetitions of every benchmark; the best is shown (default 5)")
    parser.add_argument("--no-build", action="store_true", help="use the existing build")
    parser.add_argument("--win32-tree", type=Path, default=ROOT,
                        help="checkout whose win32 preset builds the 32-bit DLL for the Wine "
                        "columns (default: this one)")
    parser.add_argument("--no-wine", action="store_true", help="skip the Wine columns")
    parser.add_argument("--markdown", action="store_true",
                        help="print the README's two tables (Markdown) after the others")
    parser.add_argument("--quick", action="store_true",
                        help="the limit scan stops N = 10^5 at L = %d (seconds, not minutes)" %
                        limit_scan.QUICK_LIMIT)
    args = parser.parse_args()

    try:
        tables(args)
    except StepFailed as e:
        sys.exit("bench/run_table.py: %s" % e)


def tables(args):
    check_tools(wine=not args.no_wine)
    if not args.no_build:
        build()
    RESULTS.mkdir(parents=True, exist_ok=True)
    kbest, kextra, context = run_benchmark("kernel_bench", args.min_time, args.repetitions)
    abest, aextra, _ = run_benchmark("analysis_bench", args.min_time, args.repetitions)
    # The full scan once (minutes a repetition), the quick one as often as
    # the other benchmarks.
    scan, scan_columns = limit_scan.measure(
        BUILD / "bench" / "analysis_bench", args.quick, limit_scan.MIN_TIME,
        args.repetitions if args.quick else limit_scan.REPETITIONS)
    numpy_ns, numpy_version = run_numpy(args.min_time, args.repetitions)
    if args.no_wine:
        wine, wine_note = None, "not measured (--no-wine)"
    else:
        wine, wine_note = run_windows(args.win32_tree.resolve(), args.min_time,
                                      args.repetitions)

    print("Host: %d CPUs at %s MHz, load average %s; numpy %s" % (
        context.get("num_cpus", 0), context.get("mhz_per_cpu", "?"),
        " ".join("%.1f" % x for x in context.get("load_avg", [])), numpy_version))
    print("Command: bench/run_table.py " + " ".join(sys.argv[1:]))
    print()
    kernels = kernels_here()
    print(kernel_table(kbest, kextra, kernels))
    print()
    variants = variants_here()
    print(analysis_table(abest, aextra, numpy_ns, wine, wine_note, variants))
    print()
    print(whatif_table(abest, variants))
    print()
    print(limit_scan.table(scan, scan_columns))
    if args.markdown:
        print()
        print(markdown_tables(kbest, kextra, abest, numpy_ns, wine, variants, kernels))
        print()
        print(limit_scan.table(scan, scan_columns, markdown=True))


if __name__ == "__main__":
    main()
