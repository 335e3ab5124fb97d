#!/usr/bin/env python3
"""The page in headless Chromium on 1, 2 and 4 workers, in one run:

    bench/js_page.py PACKAGE_DIR [CHROMIUM] [REPETITIONS]

PACKAGE_DIR is the staged package of a wasm32 build (build/wasm32/package).
The page opens generated files through its ?src= query, driven by
tests/wasm/page_harness.html in real time: 10^5 samples with harmonics
1 ... 4000 on 1, 2 and 4 workers (each against one worker), and 10^6
samples with 2,000 harmonics on 4 workers. Prints a Markdown table: when
the file was open (fetched, its first lines shown, the columns offered)
and read (the analysis starting), from the page's navigation; the
analysis's time, as the page states it; the progress values the bar showed;
and the longest pause of the page's thread while it ran (what a person
clicking would wait). The best of REPETITIONS (default 2) by analysis time.
"""
import http.server
import json
import re
import shutil
import sys
import tempfile
import threading
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "wasm"))
import page_test  # noqa: E402  (the harness runner and the test server)


def write_signal(path, n):
    with open(path, "w") as out:
        out.write("time,value\n")
        for j in range(n):
            out.write(f"{j / 5000:.4f},{((j * 7919) % 2001 - 1000) / 997:.5f}\n")


def main():
    package = Path(sys.argv[1])
    binary = sys.argv[2] if len(sys.argv) > 2 else "chromium"
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    with tempfile.TemporaryDirectory() as work:
        site = Path(work) / "site"
        shutil.copytree(package, site, ignore=shutil.ignore_patterns("test"))
        (site / "data").mkdir()
        (site / "tests").mkdir()
        for name in ("page_harness.html", "page_harness.mjs"):
            shutil.copy(ROOT / "tests" / "wasm" / name, site / "tests" / name)
        write_signal(site / "data" / "e5.csv", 10**5)
        write_signal(site / "data" / "e6.csv", 10**6)
        shapes = [("e5.csv", 10**5, 4000, k) for k in (1, 2, 4)] + [("e6.csv", 10**6, 2000, 4)]
        scenarios = [{"kind": "progress",
                      "query": f"src=../data/{f}&column=value&harmonics={h}&workers={k}"}
                     for _ in range(repetitions) for f, _, h, k in shapes]
        (site / "tests" / "scenarios.json").write_text(json.dumps(scenarios))
        results = {"event": threading.Event(), "release": threading.Event()}
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 page_test.handler_class(site, results))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            seen = page_test.harness(
                binary, f"http://127.0.0.1:{server.server_address[1]}/tests/page_harness.html",
                results, timeout=1800)
        finally:
            server.shutdown()
    best = {}
    for k, run in enumerate(seen):
        shape = shapes[k % len(shapes)]
        found = re.search(r"analysed in (\d+) ms", run["status"])
        run["analysisMs"] = float(found.group(1)) if found else float("nan")
        if shape not in best or run["analysisMs"] < best[shape]["analysisMs"]:
            best[shape] = run
    one = best[shapes[0]]["analysisMs"]
    print("| samples | harmonics | workers | opened at ms | read by ms | analysis ms | speed-up over 1 "
          "| progress values | longest pause ms |")
    print("|---|---|---|---|---|---|---|---|---|")
    for shape in shapes:
        _, n, h, k = shape
        r = best[shape]
        speedup = f"{one / r['analysisMs']:.2f}" if n == 10**5 else ""
        print(f"| {n} | {h} | {k} | {r['openMs']:.0f} | {r['readMs']:.0f} | {r['analysisMs']:.0f} "
              f"| {speedup} | {r['progressValues']} | {r['longestPauseMs']:.0f} |")


if __name__ == "__main__":
    main()
