#!/usr/bin/env python3
"""Keeps the code and the output shown in the documentation true.

A fenced block in a Markdown file may follow one of two markers:

  <!-- check: NAME -->           the block is NAME, which a test extracts
                                 (to compile it) or compares with a
                                 program's output;
  <!-- excerpt of: PATH -->      the block occurs, verbatim, in the file PATH
                                 of the repository (so the guide shows the
                                 code that the tests build and run).

  check_docs.py extract DOC NAME OUT      write block NAME of DOC to OUT
  check_docs.py output DOC NAME CMD...    run CMD; its stdout must be block NAME
  check_docs.py excerpts ROOT DOC...      every excerpt in the DOCs is in its file
  check_docs.py links DOC...              every relative link of the DOCs leads to
                                          a file, and its #anchor to a heading

Exit status 0 when all holds; otherwise 1, with the first difference.
"""
import difflib
import re
import subprocess
import sys
from pathlib import Path

LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```$", re.M | re.S)
MARKER = re.compile(r"^<!-- (check|excerpt of): (\S+) -->\n```[^\n]*\n(.*?)^```$", re.M | re.S)


def blocks(doc):
    """(kind, name, text) for every marked block of doc, in order."""
    return [(m.group(1), m.group(2), m.group(3)) for m in MARKER.finditer(Path(doc).read_text())]


def block(doc, name):
    found = [text for kind, n, text in blocks(doc) if kind == "check" and n == name]
    if len(found) != 1:
        sys.exit(f"{doc}: {len(found)} blocks marked 'check: {name}', want one")
    return found[0]


def anchors(doc):
    """The anchors GitHub gives the headings of doc."""
    text = FENCE.sub("", Path(doc).read_text())
    return {re.sub(r"[^\w\- ]", "", h.strip().lower()).replace(" ", "-")
            for h in re.findall(r"^#+ (.*)$", text, re.M)}


def broken_links(doc):
    """The relative links of doc, outside code, that lead nowhere."""
    broken = []
    for target in LINK.findall(FENCE.sub("", Path(doc).read_text())):
        if re.match(r"^[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        destination = (Path(doc).parent / path) if path else Path(doc)
        if not destination.exists():
            broken.append(target)
        elif anchor and (destination.suffix != ".md" or anchor not in anchors(destination)):
            broken.append(target)
    return broken


def differ(what, want, got):
    diff = difflib.unified_diff(want.splitlines(True), got.splitlines(True), what, "actual")
    sys.stdout.writelines(diff)
    return 1


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "extract" and len(argv) == 5:
        Path(argv[4]).write_text(block(argv[2], argv[3]))
        return 0
    if command == "output" and len(argv) > 4:
        want = block(argv[2], argv[3])
        run = subprocess.run(argv[4:], capture_output=True, text=True)
        if run.returncode != 0:
            sys.stdout.write(run.stdout + run.stderr)
            print(f"{argv[4]} exited with status {run.returncode}")
            return 1
        if run.stdout != want:
            return differ(f"{argv[2]}, block {argv[3]}", want, run.stdout)
        print(f"{argv[2]}, block {argv[3]}: the output is as shown")
        return 0
    if command == "excerpts" and len(argv) > 3:
        root, failures, count = Path(argv[2]), 0, 0
        for doc in argv[3:]:
            for kind, path, text in blocks(doc):
                if kind != "excerpt of":
                    continue
                count += 1
                source = root / path
                if not source.is_file():
                    print(f"{doc}: the excerpt's file {path} does not exist")
                    failures += 1
                elif text not in source.read_text():
                    print(f"{doc}: this block is not in {path}:\n{text}")
                    failures += 1
        print(f"{count} excerpts checked, {failures} not found")
        return 1 if failures or count == 0 else 0
    if command == "links" and len(argv) > 2:
        failures = [(doc, target) for doc in argv[2:] for target in broken_links(doc)]
        for doc, target in failures:
            print(f"{doc}: the link {target} leads nowhere")
        print(f"links of {len(argv) - 2} files checked, {len(failures)} broken")
        return 1 if failures else 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
