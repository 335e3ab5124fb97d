#!/usr/bin/env python3
"""Looks at fourier-analyse's SVG picture as a person would.

The tool draws the spectrum of a 64-sample signal over 40 harmonics, so the
picture holds bars and aliases (from harmonic 32 on). The SVG must be
well-formed XML with a title and both axis labels; headless Chromium then
renders it to a PNG, and the screenshot must show the bars in their
colour, the aliases in theirs on their grey ground, and dark text: not a
blank or broken page.

    render_svg.py --tool fourier-analyse --chromium chromium --work DIR
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
WIDTH, HEIGHT = 720, 420
# Colours of write_svg.c, and how many pixels of each a correct picture has
# at the least (the bars of this signal cover some thousands of pixels).
BAR = (0x1F, 0x5F, 0xA8)
ALIAS = (0x8D, 0x99, 0xA6)
ALIAS_GROUND = (0xEE, 0xF0, 0xF3)
AT_LEAST = {"bars": 2000, "alias bars": 300, "alias ground": 20000, "dark text": 300}


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: unexpected PNG format {header}")
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b, c = previous[x], previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x : x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows


def near(pixel, colour, tolerance=10):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def count_pixels(rows):
    counts = dict.fromkeys(AT_LEAST, 0)
    counts["not white"] = 0
    for row in rows:
        for pixel in row:
            if pixel != (255, 255, 255):
                counts["not white"] += 1
            if near(pixel, BAR):
                counts["bars"] += 1
            elif near(pixel, ALIAS):
                counts["alias bars"] += 1
            elif near(pixel, ALIAS_GROUND, 3):
                counts["alias ground"] += 1
            elif max(pixel) < 90:
                counts["dark text"] += 1
    return counts


def check_svg(svg):
    root = ET.parse(svg).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    texts = [t.text or "" for t in root.iter(ns + "text")]
    title = root.find(ns + "title")
    problems = []
    if title is None or "Amplitude spectrum" not in (title.text or ""):
        problems.append("no <title>")
    for label in ("harmonic", "amplitude"):
        if label not in texts:
            problems.append(f"no axis label '{label}'")
    if not any("signal.txt" in t for t in texts):
        problems.append("the heading does not name the input")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--chromium", default="")
    parser.add_argument("--work", required=True, type=Path)
    args = parser.parse_args()
    if not args.chromium or args.chromium.endswith("NOTFOUND"):
        sys.exit("render_svg: chromium not found (scripts/install-test-deps installs it)")

    shutil.rmtree(args.work, ignore_errors=True)
    args.work.mkdir(parents=True)
    svg, png = args.work / "spectrum.svg", args.work / "spectrum.png"
    subprocess.run([args.tool, "-n", "40", "--svg", str(svg), str(HERE / "data" / "signal.txt")],
                   check=True, stdout=subprocess.DEVNULL)
    problems = check_svg(svg)

    command = [args.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={args.work / 'profile'}", "--hide-scrollbars",
               f"--window-size={WIDTH},{HEIGHT}", f"--screenshot={png}", svg.as_uri()]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
    run = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         timeout=120)
    if run.returncode != 0 or not png.exists():
        sys.exit(f"render_svg: chromium failed ({run.returncode}):\n{run.stderr}")

    width, height, rows = read_png(png)
    counts = count_pixels(rows)
    print(f"{png}: {width} x {height}, pixels: {counts}")
    if (width, height) != (WIDTH, HEIGHT):
        problems.append(f"the screenshot is {width} x {height}")
    for what, least in AT_LEAST.items():
        if counts[what] < least:
            problems.append(f"{counts[what]} pixels of {what}, want at least {least}")
    if counts["not white"] > 0.6 * width * height:
        problems.append(f"{counts['not white']} of {width * height} pixels are not white")
    if problems:
        sys.exit("render_svg: " + "; ".join(problems))


if __name__ == "__main__":
    main()
