#!/usr/bin/env python3
"""Looks at fourier-analyse's SVG picture as a person would.

The tool draws the spectrum of a 64-sample signal over 40 harmonics, so the
picture holds bars and aliases (from harmonic 32 on). The SVG must be
well-formed XML with a title and both axis labels; headless Chromium then
renders it to a PNG, and the screenshot must show the bars in their
colour, the aliases in theirs on their grey ground, and dark text: not a
blank or broken page.

Then the axes as Chromium lays them out, read back from its DOM (each
label's text and box): with --interval the horizontal axis is the
frequency, labelled at round frequencies, evenly spaced, each at its
frequency's place (the 50 Hz line's bar under the label 50); with --log
the amplitude axis is labelled at successive powers of ten, evenly spaced,
largest at the top.

    render_svg.py --tool fourier-analyse --chromium chromium --work DIR
"""
import argparse
import html
import json
import math
import os
import re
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


def chromium_command(chromium, work, *what):
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={work / 'profile'}", "--hide-scrollbars",
               f"--window-size={WIDTH},{HEIGHT}", *what]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
    return command


# A page that shows the picture and writes each label's text and box, as
# laid out, into its own DOM, which --dump-dom prints.
LABELS_PAGE = """<!DOCTYPE html><html><body style="margin:0">{svg}
<pre id="labels"></pre><script>
const labels = [...document.querySelectorAll("svg text")].map(t => {{
  const box = t.getBoundingClientRect();
  return {{text: t.textContent, x: box.x + box.width / 2, y: box.y + box.height / 2}};
}});
const bars = [...document.querySelectorAll("svg path[stroke-width]")].map(p => p.getAttribute("d"));
document.getElementById("labels").textContent = JSON.stringify({{labels, bars}});
</script></body></html>"""


def laid_out(chromium, work, svg):
    """The labels (text, centre x, centre y) and bar paths Chromium shows."""
    page = work / (svg.stem + ".html")
    page.write_text(LABELS_PAGE.format(svg=svg.read_text()))
    run = subprocess.run(chromium_command(chromium, work, "--dump-dom", page.as_uri()),
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    found = re.search(r'<pre id="labels">(.*?)</pre>', run.stdout, re.S)
    if run.returncode != 0 or not found:
        sys.exit(f"render_svg: chromium failed on {page} ({run.returncode}):\n{run.stderr}")
    return json.loads(html.unescape(found.group(1)))


def evenly_spaced(values):
    gaps = [b - a for a, b in zip(values, values[1:])]
    return len(gaps) >= 2 and max(gaps) - min(gaps) < 1.5 and min(gaps) > 0


def check_frequency_axis(tool, chromium, work):
    """Two seconds at 1 kHz with lines at 50 and 150 Hz, 0 to 300 Hz."""
    samples = work / "lines.txt"
    samples.write_text("".join(f"{math.sin(2 * math.pi * 50 * j / 1000) + 0.4 * math.sin(2 * math.pi * 150 * j / 1000)!r}\n"
                               for j in range(2000)))
    svg = work / "frequency.svg"
    subprocess.run([tool, "--interval", "1/1000", "--frequencies", "0-300", "--svg", str(svg),
                    str(samples)], check=True, stdout=subprocess.DEVNULL)
    shown = laid_out(chromium, work, svg)
    # Below the plot (its bottom is at 364), above the axis title.
    bottom = [l for l in shown["labels"]
              if re.fullmatch(r"[0-9.]+", l["text"]) and 370 < l["y"] < HEIGHT - 30]
    problems = []
    values = [float(l["text"]) for l in bottom]
    if values != [50.0, 100.0, 150.0, 200.0, 250.0, 300.0]:
        problems.append(f"frequency labels {values}, want 50, 100, ... 300")
    if not evenly_spaced([l["x"] for l in bottom]):
        problems.append(f"frequency labels not at round, evenly spaced places: {bottom}")
    if not any(l["text"].startswith("frequency (cycles per unit of the interval DT = 0.001")
               for l in shown["labels"]):
        problems.append("no frequency axis title")
    # The tallest bar (50 Hz) under the label 50.
    strokes = [tuple(map(float, m)) for d in shown["bars"]
               for m in re.findall(r"M([0-9.]+) ([0-9.]+)V([0-9.]+)", d)]
    tallest_x = min(strokes, key=lambda s: s[2])[0]
    label_50 = next(l["x"] for l in bottom if l["text"] == "50")
    if abs(tallest_x - label_50) > 2:
        problems.append(f"the 50 Hz bar is at x = {tallest_x}, the label 50 at {label_50}")
    print(f"frequency axis: {[(l['text'], round(l['x'], 1)) for l in bottom]}, "
          f"50 Hz bar at {tallest_x}")
    return problems


def check_log_axis(tool, chromium, work):
    svg = work / "log.svg"
    subprocess.run([tool, "-n", "40", "--log", "--svg", str(svg), str(HERE / "data" / "signal.txt")],
                   check=True, stdout=subprocess.DEVNULL)
    shown = laid_out(chromium, work, svg)
    left = sorted((l for l in shown["labels"] if l["x"] < 80 and re.fullmatch(r"[0-9e.+-]+", l["text"])),
                  key=lambda l: l["y"])
    values = [float(l["text"]) for l in left]
    exponents = [round(math.log10(v)) for v in values]
    problems = []
    if len(values) < 2 or any(abs(v / 10.0**e - 1) > 1e-12 for v, e in zip(values, exponents)):
        problems.append(f"log labels {values}, want powers of ten")
    elif any(b != a - 1 for a, b in zip(exponents, exponents[1:])) and \
            any(b != a - 2 for a, b in zip(exponents, exponents[1:])):
        problems.append(f"log labels {values}, want successive powers of ten, largest on top")
    if not evenly_spaced([l["y"] for l in left]):
        problems.append(f"log labels not evenly spaced: {left}")
    if not any(l["text"] == "amplitude (logarithmic)" for l in shown["labels"]):
        problems.append("no logarithmic axis title")
    print(f"log axis: {[(l['text'], round(l['y'], 1)) for l in left]}")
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

    command = chromium_command(args.chromium, args.work, f"--screenshot={png}", svg.as_uri())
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
    problems += check_frequency_axis(args.tool, args.chromium, args.work)
    problems += check_log_axis(args.tool, args.chromium, args.work)
    if problems:
        sys.exit("render_svg: " + "; ".join(problems))


if __name__ == "__main__":
    main()
