#!/usr/bin/python3
"""The page in headless Chromium, against the native fourier-analyse; the
tool's reading corpus and the shared case table through the package in
Chromium.

    page_test.py PACKAGE_DIR FOURIER_ANALYSE CHROMIUM WORK_DIR PRINT_CASES NODE CLI_TESTS

Serves a copy of the staged package and the test files (tests/wasm/data) on
127.0.0.1 only. page_harness.html drives the page in an iframe as a person
would and posts what it saw:

  - files of several shapes (a date first column chosen by name and by
    number, R's write.csv, pandas' index, a band with an interval and a
    log plot): the exact, CSV, JSON and SVG outputs byte for byte what
    fourier-analyse writes with the same options, the table the tool's CSV;
  - a missing value and an unknown column: the tool's error line;
  - 2,000 harmonics of 10^6 samples: progress shown while it runs, and the
    figures (open, read, analysis, the page's longest pause) printed;
  - Cancel during that run: the page is idle at once and runs again;
  - the tool's reading corpus (written by reading_corpus.mjs under node,
    with the tool's results) through the package in Chromium;
  - the shared case table through each library module, against the native
    library's printer (PRINT_CASES).

It also takes a screenshot of the page (WORK_DIR/page.png), to look at.
"""
import functools
import html.parser
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATA = HERE / "data"
BIG_SAMPLES, BIG_HARMONICS = 10**6, 2000


class Pre(html.parser.HTMLParser):
    """The text of the page's <pre id="out">."""

    def __init__(self):
        super().__init__()
        self.text, self._in = "", False

    def handle_starttag(self, tag, attrs):
        self._in = self._in or (tag == "pre" and dict(attrs).get("id") == "out")

    def handle_endtag(self, tag):
        if tag == "pre":
            self._in = False

    def handle_data(self, data):
        if self._in:
            self.text += data


def handler_class(site, results):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=str(site), **kwargs)

        def log_message(self, *args):
            pass

        def do_GET(self):
            if self.path in ("/hold", "/done"):  # screenshot.html's image, and its release
                if self.path == "/done":
                    results["release"].set()
                results["release"].wait(60)
                self.send_response(204)
                self.end_headers()
                return
            super().do_GET()

        def do_POST(self):
            body = self.rfile.read(int(self.headers["Content-Length"]))
            self.send_response(204)
            self.end_headers()
            results["posted"] = json.loads(body)
            results["event"].set()

    return Handler


def chromium_flags(profile):
    flags = ["--headless", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return flags


def chromium(binary, url, *extra):
    """Runs a fresh headless Chromium on url under a virtual time budget; its
    stdout. Each run has a profile of its own."""
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        done = subprocess.run([binary, *chromium_flags(profile), "--virtual-time-budget=60000",
                               *extra, url],
                              capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise AssertionError(f"chromium failed ({done.returncode}):\n{done.stderr}")
    return done.stdout


def dump_finished(binary, url, parser, finished):
    """Chromium's --dump-dom of url, fed to a fresh parser() until finished(parser)
    says the page had done its work: a budget that ran out while the modules
    were still compiling on a busy machine is a run cut short, tried again up to
    three times, never a result."""
    for attempt in range(1, 4):
        page = parser()
        page.feed(chromium(binary, url, "--dump-dom"))
        if finished(page):
            return page
        print(f"{url}: not finished when Chromium dumped it (run {attempt} of 3)",
              file=sys.stderr)
    raise AssertionError(f"{url}: the page did not finish in three runs of Chromium")


def harness(binary, url, results, timeout=600):
    """The harness page in real time, until it posts its results."""
    results["event"].clear()
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        browser = subprocess.Popen([binary, *chromium_flags(profile), url],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not results["event"].wait(timeout):
                raise AssertionError("the harness posted no results")
        finally:
            browser.terminate()
            browser.wait(30)
    return results["posted"]


def tool_run(tool, cwd, args):
    done = subprocess.run([tool, *args], cwd=cwd, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def main():
    package, tool, binary, work, printer, node, cli_tests = sys.argv[1:8]
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
    site = work / "site"
    shutil.copytree(package, site, ignore=shutil.ignore_patterns("test"))
    shutil.copytree(DATA, site / "data")
    tests = site / "tests"
    tests.mkdir()
    for name in ("cases.html", "case_table.mjs", "corpus.html", "corpus_case.mjs",
                 "page_harness.html", "page_harness.mjs", "screenshot.html"):
        shutil.copy(HERE / name, tests / name)
    subprocess.run([printer, "inputs", tests / "case-inputs.txt"], check=True)
    native_cases = subprocess.run([printer], check=True, capture_output=True, text=True).stdout
    corpus = subprocess.run([node, HERE / "reading_corpus.mjs", package, tool, cli_tests,
                             tests / "corpus.json"], capture_output=True, text=True)
    print(corpus.stdout.strip())
    failures = [] if corpus.returncode == 0 else ["the reading corpus differs under node"]

    # 10^6 samples of a cycle and noise, as a recorder writes them.
    with open(site / "data" / "page-big.csv", "w") as big:
        big.write("time,value\n")
        for j in range(BIG_SAMPLES):
            big.write(f"{j / 5000:.4f},{((j * 7919) % 2001 - 1000) / 997:.5f}\n")

    data = site / "data"
    # (query, the tool's arguments on the same file), or (query, None) for a
    # run whose error line the tool's own refusal gives.
    runs = [
        ("src=../data/page-signal.csv&column=value&harmonics=150",
         ["-c", "value", "-n", "150", "page-signal.csv"]),
        ("src=../data/page-dates.csv&column=value&harmonics=20",
         ["-c", "value", "-n", "20", "page-dates.csv"]),
        ("src=../data/page-dates.csv&column=2&harmonics=20",
         ["-c", "2", "-n", "20", "page-dates.csv"]),
        ("src=../data/page-r.csv&column=x&harmonics=20", ["-c", "x", "-n", "20", "page-r.csv"]),
        ("src=../data/page-pandas.csv&column=value&harmonics=20",
         ["-c", "value", "-n", "20", "page-pandas.csv"]),
        ("src=../data/page-dates.csv&column=value&interval=1/12&frequencies=1-4&log=1&detrend=mean",
         ["-c", "value", "--interval", "1/12", "--frequencies", "1-4", "--detrend", "mean",
          "page-dates.csv"]),
        ("src=../data/page-pandas.csv&column=value", ["-c", "value", "page-pandas.csv"]),
        ("src=../data/page-missing.csv&column=2", ["-c", "2", "page-missing.csv"]),
        # A large mean and a small cycle: the tool's hint to take the mean out.
        ("src=../data/page-lake.csv&column=level&harmonics=49",
         ["-c", "level", "-n", "49", "page-lake.csv"]),
        # The default count on 2 workers stops short of N/2, with the tool's note.
        ("src=../data/page-big.csv&column=value&workers=2",
         ["-c", "value", "--jobs", "2", "page-big.csv"]),
        ("src=../data/page-dates.csv&column=nope", ["-c", "nope", "page-dates.csv"]),
        # No column asked for in a file of several: the page takes none (not
        # the date column first) and gives the tool's refusal.
        ("src=../data/page-dates.csv&harmonics=20", ["-n", "20", "page-dates.csv"]),
        # R's write.table of a year x month matrix, read row by row.
        ("src=../data/page-matrix.txt&column=--all-fields", ["--all-fields", "page-matrix.txt"]),
    ]
    big_query = f"src=../data/page-big.csv&column=value&harmonics={BIG_HARMONICS}&workers=4"
    scenarios = [{"kind": "run", "query": q} for q, _ in runs]
    scenarios += [{"kind": "progress", "query": big_query}, {"kind": "cancel", "query": big_query},
                  {"kind": "run", "query": "src=../data/page-big.csv&column=value&harmonics=1000000"}]
    (tests / "scenarios.json").write_text(json.dumps(scenarios))

    results = {"event": threading.Event(), "release": threading.Event()}
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_class(site, results))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        seen = harness(binary, f"{base}/tests/page_harness.html", results)
        for (query, args), got in zip(runs, seen):
            status, _, stderr = tool_run(tool, data, args + ["-f", "exact"])
            print(f"{query}: {got['state']}: {got['status']}")
            if status != 0:
                want = stderr.strip().removeprefix("fourier-analyse: ")
                if got["state"] != "error" or got["status"] != want:
                    failures.append(f"{query}: the page shows {got['status']!r}, the tool {want!r}")
                continue
            svg = work / "tool.svg"
            for form in ("exact", "csv", "json"):
                extra = ["--svg", str(svg)] + (["--log"] if "log=1" in query else [])
                _, want, _ = tool_run(tool, data, args + ["-f", form] + extra)
                if got[form] != want:
                    failures.append(f"{query}: the page's {form} differs from fourier-analyse's")
                    (work / f"page.{form}").write_text(got[form])
                    (work / f"tool.{form}").write_text(want)
            if got["svg"] != svg.read_text() or not got["plotted"]:
                failures.append(f"{query}: the page's picture differs from the tool's SVG")
                (work / "page.svg").write_text(got["svg"])
            # The table is the CSV, its alias column (1 or 0) shown as "alias" or nothing.
            _, _, table_stderr = tool_run(tool, data, args)
            hints = [line.removeprefix("fourier-analyse: ") for line in table_stderr.splitlines()
                     if line.startswith("fourier-analyse: hint: ")]
            if [m for m in got["messages"] if m.startswith("hint: ")] != hints:
                failures.append(f"{query}: the page's hints {got['messages']} are not the tool's {hints}")
            if "lake" in query and not hints:
                failures.append(f"{query}: the tool gave no hint for a large mean")
            csv_rows = [line.split(",") for line in got["csv"].splitlines()]
            shown = [[*row[:-1], "alias" if row[-1] == "1" else ""] for row in csv_rows[1:]]
            if got["head"] != [*csv_rows[0][:-1], ""] or got["rows"] != shown[:len(got["rows"])]:
                failures.append(f"{query}: the table is not the tool's CSV")
        matrix = seen[[q for q, _ in runs].index("src=../data/page-matrix.txt&column=--all-fields")]
        if ["--all-fields", "every field, line by line", True] not in matrix["columns"]:
            failures.append(f"a table with a header offers no reading of every field: {matrix['columns']}")
        default_count = seen[[q for q, _ in runs].index("src=../data/page-big.csv&column=value&workers=2")]
        print(f"default count: {default_count['notes']}")
        if "Harmonics 1 to 100 of the 499999 below N/2" not in default_count["notes"]:
            failures.append(f"the default count's note is missing: {default_count['notes']!r}")
        progress, cancelled, refused = seen[len(runs):]
        print(f"10^6 samples, {BIG_HARMONICS} harmonics on 4 workers: opened in "
              f"{progress['openMs']:.0f} ms, read by {progress['readMs']:.0f} ms, done at "
              f"{progress['doneMs']:.0f} ms; {progress['progressValues']} progress values shown; "
              f"the page's longest pause {progress['longestPauseMs']:.0f} ms "
              f"(the text box: {progress['preview']} lines; {progress['fileNote']})")
        if progress["state"] != "done" or progress["progressValues"] < 2:
            failures.append(f"the large run showed no progress: {progress}")
        if progress["preview"] > 201:
            failures.append(f"the text box holds {progress['preview']} lines of the large file")
        print(f"cancel: {cancelled}")
        if not (cancelled["state"] == "cancelled" and cancelled["stillCancelled"] and
                cancelled["analyseEnabled"] and cancelled["progressHidden"] and
                cancelled["againState"] == "done"):
            failures.append(f"cancel: {cancelled}")
        print(f"too large: {refused['status']}")
        if refused["state"] != "refused" or "harmonics (fourier-analyse" not in refused["status"]:
            failures.append(f"a run of 10^12 terms was not refused: {refused}")

        pre = dump_finished(binary, f"{base}/tests/corpus.html", Pre, lambda p: bool(p.text))
        corpus_cases = json.loads((tests / "corpus.json").read_text())
        browser = json.loads(pre.text)
        differ = 0
        for case, got in zip(corpus_cases, browser):
            want = case["expect"]
            same = got["status"] == want["status"] and (
                got.get("stdout") == want.get("stdout") and got.get("warnings") == want.get("warnings")
                if want["status"] == 0 else got.get("error") == want.get("error"))
            if not same:
                differ += 1
                failures.append(f"corpus {case['label']} in Chromium: {got} against the tool's {want}")
        print(f"reading corpus in Chromium: {len(browser)} readings, {differ} differ from the tool")

        for simd in ("1", "0"):
            pre = dump_finished(binary, f"{base}/tests/cases.html?simd={simd}", Pre,
                                lambda p: bool(p.text))
            form = "SIMD128" if simd == "1" else "scalar"
            if pre.text == native_cases:
                print(f"case table, {form} module in Chromium: "
                      f"{native_cases.count(chr(10))} lines identical")
            else:
                (work / f"cases-{form}.txt").write_text(pre.text)
                (work / "cases-native.txt").write_text(native_cases)
                failures.append(f"the case table through the {form} module in Chromium "
                                f"differs from the native library's (see {work})")

        shot = f"{base}/tests/screenshot.html?src=../data/page-dates.csv&column=value&interval=1/12"
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
            subprocess.run([binary, *chromium_flags(profile), f"--screenshot={work / 'page.png'}",
                            "--window-size=1000,1700", "--hide-scrollbars", shot],
                           capture_output=True, timeout=120, check=True)
        print(f"screenshot: {work / 'page.png'}")
    finally:
        results["release"].set()
        server.shutdown()
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
