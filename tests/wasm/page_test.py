#!/usr/bin/python3
"""The page in headless Chromium, against the native fourier-analyse, and
the shared case table in Chromium, against the native library.

    page_test.py PACKAGE_DIR FOURIER_ANALYSE CHROMIUM WORK_DIR PRINT_CASES

Serves a copy of the staged package and the test files (tests/wasm/data) on
127.0.0.1 only, opens page/index.html?src=... in headless Chromium and reads
the page back as Chromium left it (--dump-dom):

  - the exact, CSV and JSON downloads must be byte for byte what
    fourier-analyse writes for the same file, column and harmonic count
    (-f exact, csv, json): the page's bits are the native library's;
  - every table row must hold the tool's CSV numbers;
  - the picture must have its bars and the aliases' shaded band;
  - a file with a missing value must give the error that names its line;
  - the shared case table, run through each module by cases.html, must print
    what the native case printer (PRINT_CASES) prints, every bit.

It also takes a screenshot of the page (WORK_DIR/page.png), to look at.
"""
import functools
import html.parser
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATA = HERE / "data"
SIGNAL, COLUMN, HARMONICS = "page-signal.csv", "value", 150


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


class Page(html.parser.HTMLParser):
    """The parts of the dumped page the test reads."""

    def __init__(self):
        super().__init__()
        self.links, self.rows, self.svg, self.status = {}, [], [], ""
        self._cell = self._in_status = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "a" and attrs.get("id", "").startswith("download-"):
            self.links[attrs["id"]] = attrs.get("href", "")
        elif tag == "tr" and self._cell is None:
            self.rows.append([])
        elif tag == "td":
            self._cell = ""
        elif tag in ("rect", "path"):
            self.svg.append(attrs.get("class"))
        elif attrs.get("id") == "status":
            self._in_status = True

    def handle_endtag(self, tag):
        if tag == "td":
            self.rows[-1].append(self._cell)
            self._cell = None
        elif tag == "p":
            self._in_status = False

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._in_status:
            self.status += data


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def data_url_text(url):
    head, _, body = url.partition(",")
    if not head.startswith("data:"):
        raise AssertionError(f"not a data: URL: {url[:60]}")
    return urllib.parse.unquote(body)


def chromium(binary, url, *extra):
    """Runs a fresh headless Chromium on url; its stdout. Each run has a profile
    of its own, so that no run waits for, or hands its page to, an earlier
    one still closing its profile."""
    with tempfile.TemporaryDirectory() as profile:
        flags = ["--headless", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 f"--user-data-dir={profile}", "--virtual-time-budget=30000"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        done = subprocess.run([binary, *flags, *extra, url], capture_output=True, text=True,
                              timeout=300)
    if done.returncode != 0:
        raise AssertionError(f"chromium failed ({done.returncode}):\n{done.stderr}")
    return done.stdout


def dump_finished(binary, url, parser, finished):
    """Feeds Chromium's --dump-dom of url to a fresh parser() until finished(parser)
    says the page had done its work when Chromium dumped it. The virtual time
    budget can run out while the module is still being fetched and compiled on
    a busy machine (the dump then holds the page as loaded, with no result):
    that is a run cut short, tried again up to three times, never a result."""
    for attempt in range(1, 4):
        page = parser()
        page.feed(chromium(binary, url, "--dump-dom"))
        if finished(page):
            return page
        print(f"{url}: not finished when Chromium dumped it (run {attempt} of 3)",
              file=sys.stderr)
    raise AssertionError(f"{url}: the page did not finish in three runs of Chromium")


def main():
    package, tool, binary, work, printer = sys.argv[1:6]
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
    site = work / "site"
    shutil.copytree(package, site, ignore=shutil.ignore_patterns("test"))
    shutil.copytree(DATA, site / "data")
    (site / "cases").mkdir()
    for name in ("cases.html", "case_table.mjs"):
        shutil.copy(HERE / name, site / "cases" / name)
    subprocess.run([printer, "inputs", site / "cases" / "case-inputs.txt"], check=True)
    native_cases = subprocess.run([printer], check=True, capture_output=True, text=True).stdout

    expected = {}
    for form in ("exact", "csv", "json"):
        expected[form] = subprocess.run(
            [tool, "-c", COLUMN, "-n", str(HARMONICS), "-f", form, SIGNAL], cwd=site / "data",
            check=True, capture_output=True, text=True).stdout

    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/page/index.html"
    failures = []
    try:
        url = f"{base}?src=../data/{SIGNAL}&column={COLUMN}&harmonics={HARMONICS}"
        page = dump_finished(binary, url, Page,
                             lambda p: p.links.get("download-exact", "").startswith("data:"))
        print(page.status.strip())
        for form in ("exact", "csv", "json"):
            got = data_url_text(page.links.get(f"download-{form}", "missing"))
            if got != expected[form]:
                failures.append(f"the page's {form} download differs from fourier-analyse's")
                (work / f"page.{form}").write_text(got)
                (work / f"tool.{form}").write_text(expected[form])
        table = [row for row in page.rows if row]
        tool_rows = [line.split(",") for line in expected["csv"].splitlines()[1:]]
        if len(table) != HARMONICS:
            failures.append(f"the table has {len(table)} rows, not {HARMONICS}")
        for row, want in zip(table, tool_rows):
            if row[:4] != want[:4] or (row[4] == "alias") != (want[4] == "1"):
                failures.append(f"table row {row} is not the tool's {want}")
                break
        for part in ("aliases", "bars", "alias-bars"):
            if part not in page.svg:
                failures.append(f"the picture has no {part}")
        if "SIMD128 module" not in page.status:
            failures.append(f"the page did not run the SIMD128 module: {page.status!r}")

        page = dump_finished(binary, f"{base}?src=../data/page-missing.csv&column=2", Page,
                             lambda p: p.status.strip().startswith("page-missing.csv"))
        print(page.status.strip())
        if page.status.strip() != 'page-missing.csv:4: column 2 is missing ("NA")':
            failures.append(f"the missing value gave {page.status!r}")

        for simd in ("1", "0"):
            cases = f"{base.replace('page/index', 'cases/cases')}?simd={simd}"
            pre = dump_finished(binary, cases, Pre, lambda p: bool(p.text))
            form = "SIMD128" if simd == "1" else "scalar"
            lines = native_cases.count("\n")
            if pre.text == native_cases:
                print(f"case table, {form} module in Chromium: {lines} lines identical")
            else:
                (work / f"cases-{form}.txt").write_text(pre.text)
                (work / "cases-native.txt").write_text(native_cases)
                failures.append(f"the case table through the {form} module in Chromium "
                                f"differs from the native library's (see {work})")

        chromium(binary, url, f"--screenshot={work / 'page.png'}",
                 "--window-size=1000,1500", "--hide-scrollbars")
        print(f"screenshot: {work / 'page.png'}")
    finally:
        server.shutdown()
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
