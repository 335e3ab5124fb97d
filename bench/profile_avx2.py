#!/usr/bin/python3
"""Where the instructions of a variant go, counted by valgrind's callgrind.

    bench/profile_avx2.py [--variant avx2] [--n 4096] [--limit 1025]

Runs build/bench/bench/analysis_once (build it first: bench/run_table.py, or
the `bench` preset) under `valgrind --tool=callgrind --dump-instr=yes` and
prints, per term of the shape:
  - the instructions of the variant in all (inclusive),
  - how they split between tier 2 with the loop around it (the
    variant's own code) and the fall-backs (finish_tier1_lanes and
    finish_tier2_lanes, and what they call), and how many terms took tier 3,
  - the mix of tier 2's executed instructions by mnemonic, grouped
    into the kinds of execution unit they need.
Instruction counts are exact; time shares need the benchmark figures (the
tier 3's ns per call is kernel/throughput/tier3_only in
kernel_bench). Perf counters are not needed.
"""
import argparse
import collections
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PROGRAM = ROOT / "build" / "bench" / "bench" / "analysis_once"

GROUPS = [
    ("fp add/sub/min/cmp", r"^v?(add|sub|min|max|cmp[a-z_]*)[ps]d$"),
    ("fp mul", r"^v?mul[ps]d$"),
    ("fma", r"^vf(n)?m(add|sub)\d+[ps]d$"),
    ("fp div/sqrt", r"^v?(div|sqrt)[ps]d$"),
    ("fp logic", r"^v?(and|andn|or|xor)p[sd]$|^vp(and|andn|or|xor)$"),
    ("int vector", r"^vp(add|sub|sll|srl|sra|cmp)[a-z]*$"),
    ("shuffle/blend/insert", r"^v(unpck|perm|shuf|insert|extract|blend|broadcast)[a-z0-9]*$"),
    ("vector<->gpr", r"^v?(movd|movq|pextr[dq]|pinsr[dq]|movmskpd|cvtsi2sd)$"),
    ("load/store/move", r"^v?mov(apd|upd|dqa|dqu|sd|aps|ups)$"),
]


def run_callgrind(variant, n, limit, out):
    cmd = ["valgrind", "-q", "--tool=callgrind", "--dump-instr=yes", "--dump-line=no",
           "--callgrind-out-file=%s" % out, str(PROGRAM), variant, str(n), str(limit)]
    if shutil.which("valgrind") is None:
        sys.exit("profile_avx2.py: valgrind not found; scripts/install-test-deps --bench "
                 "installs it")
    if not PROGRAM.exists():
        sys.exit("profile_avx2.py: %s is not built (bench/run_table.py builds it)" % PROGRAM)
    print("+", " ".join(cmd), file=sys.stderr, flush=True)
    # valgrind's own messages go to our stderr, where a failure shows.
    res = subprocess.run(cmd, stdout=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit("profile_avx2.py: valgrind exited with status %d (its error is above)"
                 % res.returncode)
    m = re.search(r"terms (\d+) tier3 (\d+)", res.stdout)
    return int(m.group(1)), int(m.group(2))


def parse(path):
    """Self cost per instruction address, and inclusive cost and call counts of
    the calls made, per function name."""
    names = {}
    self_cost = collections.defaultdict(lambda: collections.Counter())
    calls_from = collections.defaultdict(lambda: collections.Counter())
    call_counts = collections.Counter()
    fn = None
    addr = 0
    pending_call = None  # (target, count): the next cost line is the call's cost
    for line in open(path):
        line = line.rstrip("\n")
        m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
        if m:
            if m.group(3):
                names[m.group(2)] = m.group(3)
            if m.group(1) == "fn":
                fn = names[m.group(2)]
            else:
                pending_call = [names[m.group(2)], 0]
            continue
        m = re.match(r"^calls=(\d+) ", line)
        if m:
            pending_call[1] = int(m.group(1))
            continue
        m = re.match(r"^(0x[0-9a-f]+|[+-]\d+|\*)\s+(\d+)$", line)
        if not m or fn is None:
            continue
        pos = m.group(1)
        if pos.startswith("0x"):
            addr = int(pos, 16)
        elif pos != "*":
            addr += int(pos)
        cost = int(m.group(2))
        if pending_call and pending_call[1]:
            calls_from[fn][pending_call[0]] += cost
            call_counts[pending_call[0]] += pending_call[1]
            pending_call = None
        else:
            self_cost[fn][addr] += cost
    return self_cost, calls_from, call_counts


def mnemonics(program):
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", str(program)], check=True,
                         capture_output=True, text=True).stdout
    table = {}
    for line in out.splitlines():
        m = re.match(r"^\s+([0-9a-f]+):\s+(\S+)", line)
        if m:
            table[int(m.group(1), 16)] = m.group(2)
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--variant", default="avx2")
    parser.add_argument("--n", type=int, default=4096)
    parser.add_argument("--limit", type=int, default=1025)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "callgrind.out"
        terms, tier3 = run_callgrind(args.variant, args.n, args.limit, out)
        self_cost, calls_from, call_counts = parse(out)

    def find(pattern):
        hits = [f for f in self_cost if re.search(pattern, f)]
        return hits[0] if hits else None

    variant_fn = find(r"(analyse_%s|whatif_%s)\(" % (args.variant, args.variant))
    if args.variant == "fourier":
        variant_fn = find(r"^fourier$|analyse_avx2\(")
    finish_fn = [f for f in calls_from.get(variant_fn, {})
                 if "finish_tier2_lanes" in f or "finish_tier1_lanes" in f]
    own = sum(self_cost[variant_fn].values())
    finish = sum(calls_from[variant_fn][f] for f in finish_fn)
    others = sum(calls_from[variant_fn].values()) - finish
    total = own + finish + others
    tier3_calls = sum(v for f, v in call_counts.items() if "sincos_tier3" in f)

    print("Shape (%d, %d), %s variant: %d terms, %d of them (%.3g) on tier 3" % (
        args.n, args.limit, args.variant, terms, tier3, tier3 / terms))
    print("instructions per term: %.2f in all" % (total / terms))
    print("  tier 2 and loop (%s): %.2f (%.1f %%)" % (
        variant_fn.split("(")[0], own / terms, 100.0 * own / total))
    print("  fall-backs (finish_tier1_lanes, finish_tier2_lanes): %.2f (%.1f %%); %d calls of "
          "sincos_tier3, %.0f instructions each" % (
              finish / terms, 100.0 * finish / total, tier3_calls,
              finish / max(tier3_calls, 1)))
    if others:
        print("  other calls: %.2f" % (others / terms))

    table = mnemonics(PROGRAM)
    mix = collections.Counter()
    for a, c in self_cost[variant_fn].items():
        mix[table.get(a, "?")] += c
    grouped = collections.Counter()
    for mnem, c in mix.items():
        for name, pattern in GROUPS:
            if re.match(pattern, mnem):
                grouped[name] += c
                break
        else:
            grouped["scalar integer/branch/other"] += c
    lanes = {"avx2": 4, "sse2": 2, "scalar": 1}.get(args.variant.split("_")[0], 1)
    print("tier 2 mix, executed instructions per term (x %d = per vector of %d lanes):" % (
        lanes, lanes))
    for name, c in grouped.most_common():
        print("  %-28s %6.2f  (%6.1f per vector)" % (name, c / terms, c * lanes / terms))
    print("top mnemonics per term: " + ", ".join(
        "%s %.2f" % (m, c / terms) for m, c in mix.most_common(12)))


if __name__ == "__main__":
    main()
