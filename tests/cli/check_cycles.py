#!/usr/bin/env python3
"""fourier-analyse on series of known cycles.

- Harmonic k's own cosine, cos(k * 6.28 * j / N): its strongest harmonic is
  k, and --interval DT gives it the frequency k * 6.28 / (2 pi N DT) and the
  period 2 pi N DT / (k * 6.28), computed here in Python's doubles in the
  same order and compared bit for bit in the exact, csv and json outputs.
- 20 years of monthly temperatures with an annual cycle: the default run
  shows every harmonic below N/2 and ranks harmonic 20 first.
- 10^5 samples: the default count stops at the term budget and says so.

    check_cycles.py --work DIR -- [EMULATOR] TOOL
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys


def run(tool, *args):
    result = subprocess.run(tool + list(args), capture_output=True, text=True)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"{' '.join(tool + list(args))}: exit {result.returncode}\n{result.stderr}")
    return result.stdout.replace("\r\n", "\n")


def write_samples(path, samples):
    with open(path, "w") as f:
        f.writelines(repr(x) + "\n" for x in samples)


def frequency(harmonic, n, interval):
    return harmonic * 6.28 / (2 * math.pi * n * interval)


def period(harmonic, n, interval):
    return 2 * math.pi * n * interval / (harmonic * 6.28)


def check(condition, message):
    if not condition:
        sys.exit("check_cycles: " + message)


def check_known_cycle(tool, work):
    n, k, interval = 240, 20, 1 / 12
    path = os.path.join(work, "harmonic_20.txt")
    write_samples(path, [math.cos(k * 6.28 * j / n) for j in range(n)])
    f = frequency(k, n, interval)
    p = period(k, n, interval)

    exact = run(tool, "--interval", "1/12", "--top", "1", "-f", "exact", path).splitlines()
    check(exact[0] == "# harmonic sine cosine amplitude frequency period, as C99 "
          "hexadecimal floating point", f"exact header: {exact[0]}")
    fields = exact[1].split()
    check(fields[0] == str(k), f"the strongest harmonic is not {k}: {exact[1]}")
    check(float.fromhex(fields[4]) == f, f"frequency {fields[4]}, not {f.hex()}")
    check(float.fromhex(fields[5]) == p, f"period {fields[5]}, not {p.hex()}")

    csv = run(tool, "--interval", "1/12", "-f", "csv", path).splitlines()
    check(csv[0] == "harmonic,sine,cosine,amplitude,frequency,period,alias", csv[0])
    for line in csv[1:]:
        i, _, _, _, fi, pi, _ = line.split(",")
        check(float(fi) == frequency(int(i), n, interval), f"csv frequency: {line}")
        check(float(pi) == period(int(i), n, interval), f"csv period: {line}")

    document = json.loads(run(tool, "--interval", "0.0833333333333333287", "-f", "json", path))
    check(document["interval"] == interval, f"json interval {document['interval']}")
    row = document["harmonics"][k - 1]
    check(row["harmonic"] == k and row["frequency"] == f and row["period"] == p, f"json: {row}")

    table = run(tool, "--interval", "1/12", "-n", "30", path)
    check(re.search(r"\nharmonic +frequency +period +sine +cosine +amplitude  rank\n", table),
          "no frequency column in the table:\n" + table)
    check(re.search(r"\n +20 +0\.999493 +1\.00051 +[^\n]* +1  #{32}\n", table),
          "harmonic 20 is not at 0.999493 cycles per year, 1.00051 years:\n" + table)
    check("frequency: cycles per unit of the interval DT = 0.0833333333333333" in table,
          "no line on the frequency:\n" + table)


def check_default_count(tool, work):
    months = 20 * 12
    path = os.path.join(work, "monthly_temperatures.txt")
    write_samples(path, [9.5 + 6.5 * math.cos(2 * math.pi * (m - 6.5) / 12)
                         + 0.8 * math.sin(m * m * 0.37) for m in range(months)])
    table = run(tool, path)
    check(f": {months} samples, harmonics 1 to 119\n" in table, "not every harmonic below N/2:\n"
          + table[:200])
    check(re.search(r"\n +20 +19\.9899 +12\.0061 +[^\n]* +1  #{32}\n", table),
          "harmonic 20 (12.0061 samples) is not ranked first:\n" + table)

    # The budget is 5e7 terms a job.
    n = 100000
    path = os.path.join(work, "long.txt")
    write_samples(path, [math.sin(j * 0.01) for j in range(n)])
    table = run(tool, "--jobs", "1", path)
    check(f": {n} samples, harmonics 1 to 500\n" in table, table[:200])
    check("\nHarmonics 1 to 500 of the 49999 below N/2: the default keeps N x COUNT near 5e7 "
          "terms; -n COUNT shows more.\n" in table, "no word on the count:\n" + table[-600:])
    table = run(tool, "--jobs", "3", path)
    check(f": {n} samples, harmonics 1 to 1500\n" in table, table[:200])
    check("\nHarmonics 1 to 1500 of the 49999 below N/2: the default keeps N x COUNT near 1.5e8 "
          "terms (5e7 a job, 3 jobs); -n COUNT shows more.\n" in table,
          "no word on the count:\n" + table[-600:])
    # From harmonic 49990 on: the ten below N/2, and none cut.
    table = run(tool, "--jobs", "1", "-n", "49990-", path)
    check(f": {n} samples, harmonics 49990 to 49999\n" in table, table[:200])


def work_and_tool():
    """The arguments of these checks: --work DIR -- [EMULATOR] TOOL."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("tool", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    return args


def main():
    args = work_and_tool()
    check_known_cycle(args.tool, args.work)
    check_default_count(args.tool, args.work)
    print("check_cycles: frequencies, periods and default counts as stated")


if __name__ == "__main__":
    main()
