#!/usr/bin/env python3
"""fourier-analyse on a file whose name is not UTF-8 (Latin-1 "café.txt"):
the JSON and the SVG stay valid, the name's odd byte written as \\xE9.

  check_file_names.py --tool fourier-analyse --work DIR
"""
import argparse
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    work = os.fsencode(os.path.abspath(args.work))
    path = os.path.join(work, b"caf\xe9.txt")
    with open(path, "wb") as f:
        f.write(b"1\n0\n-1\n0\n")
    svg = os.path.join(work, b"spectrum.svg")
    done = subprocess.run([os.fsencode(args.tool), b"-f", b"json", b"--svg", svg, path],
                          capture_output=True, check=True)
    source = json.loads(done.stdout.decode("utf-8"))["source"]
    if not source.endswith("caf\\xE9.txt"):
        sys.exit("the JSON names the file %r" % source)
    with open(svg, "rb") as f:
        title = ElementTree.fromstring(f.read()).find("{http://www.w3.org/2000/svg}title").text
    if not title.endswith("caf\\xE9.txt"):
        sys.exit("the SVG names the file %r" % title)
    print("JSON source %r, SVG title %r" % (source, title))


if __name__ == "__main__":
    main()
