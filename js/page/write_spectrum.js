// The page's outputs, written as fourier-analyse writes them, byte for byte:
// exact (the bits as C99 hexadecimal floating point), csv and json (each
// double in the fewest of 15, 16 or 17 significant digits that read back as
// that double), and the SVG picture of the amplitudes with the aliases
// shaded.
//
// A spectrum is { source, sampleCount, sines, cosines, amplitudes }, entry k
// of each array harmonic k + 1.

const bits = new BigUint64Array(1);
const value = new Float64Array(bits.buffer);

function nonFinite(v) {
  if (Number.isNaN(v)) return "nan";
  if (v === Infinity) return "inf";
  if (v === -Infinity) return "-inf";
  return null;
}

/** printf's "%.{precision}g" of a finite v. */
export function formatG(v, precision) {
  if (v === 0) return Object.is(v, -0) ? "-0" : "0";
  const [mantissa, exponentText] = v.toExponential(precision - 1).split("e");
  const exponent = Number(exponentText);
  const sign = mantissa.startsWith("-") ? "-" : "";
  const digits = mantissa.replace("-", "").replace(".", "");
  if (exponent < -4 || exponent >= precision) {
    const fraction = digits.slice(1).replace(/0+$/, "");
    const e = Math.abs(exponent);
    return `${sign}${digits[0]}${fraction ? "." + fraction : ""}e${exponent < 0 ? "-" : "+"}` +
           `${e < 10 ? "0" : ""}${e}`;
  }
  const whole = exponent >= 0 ? digits.slice(0, exponent + 1) : "0";
  const fraction = (exponent >= 0 ? digits.slice(exponent + 1)
                                  : "0".repeat(-exponent - 1) + digits).replace(/0+$/, "");
  return `${sign}${whole}${fraction ? "." + fraction : ""}`;
}

const sameBits = (a, b) => Object.is(a, b);

/** The fewest of 15, 16 or 17 significant digits that read back as v. */
export function formatDecimal(v) {
  const special = nonFinite(v);
  if (special) return special;
  for (let digits = 15; digits < 17; ++digits) {
    const text = formatG(v, digits);
    if (sameBits(Number(text), v)) return text;
  }
  return formatG(v, 17);
}

/** v as C99 hexadecimal floating point, normalised: -0x1.8p+1. */
export function formatHex(v) {
  value[0] = v;
  const mask = (1n << 52n) - 1n;
  let fraction = bits[0] & mask;
  let biased = Number((bits[0] >> 52n) & 0x7ffn);
  const negative = bits[0] >> 63n === 1n;
  if (biased === 0x7ff) return fraction === 0n ? nonFinite(v) : negative ? "-nan" : "nan";
  let text = negative ? "-" : "";
  if (biased === 0 && fraction === 0n) return text + "0x0p+0";
  if (biased === 0) {  // subnormal: the leading 1 shifted to bit 52
    biased = 1;
    while ((fraction & (1n << 52n)) === 0n) {
      fraction <<= 1n;
      --biased;
    }
    fraction &= mask;
  }
  text += "0x1";
  if (fraction !== 0n) {
    let digits = 13;
    while ((fraction & 0xfn) === 0n) {
      fraction >>= 4n;
      --digits;
    }
    text += "." + fraction.toString(16).padStart(digits, "0");
  }
  const exponent = biased - 1023;
  return `${text}p${exponent >= 0 ? "+" : ""}${exponent}`;
}

export const isAlias = (spectrum, harmonic) => 2 * harmonic >= spectrum.sampleCount;

export function writeExact(spectrum) {
  let out = "# harmonic sine cosine amplitude, as C99 hexadecimal floating point\n";
  for (let k = 0; k < spectrum.amplitudes.length; ++k)
    out += `${k + 1} ${formatHex(spectrum.sines[k])} ${formatHex(spectrum.cosines[k])} ` +
           `${formatHex(spectrum.amplitudes[k])}\n`;
  return out;
}

export function writeCsv(spectrum) {
  let out = "harmonic,sine,cosine,amplitude,alias\n";
  for (let k = 0; k < spectrum.amplitudes.length; ++k)
    out += `${k + 1},${formatDecimal(spectrum.sines[k])},${formatDecimal(spectrum.cosines[k])},` +
           `${formatDecimal(spectrum.amplitudes[k])},${isAlias(spectrum, k + 1) ? 1 : 0}\n`;
  return out;
}

// As the tool writes a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
function jsonString(text) {
  return '"' + text.replace(/["\\\u0000-\u001f]/g, (c) =>
    c === '"' || c === "\\" ? "\\" + c : "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0")) + '"';
}

function jsonNumber(name, v) {
  return nonFinite(v) ? `, "${name}": "${nonFinite(v)}"` : `, "${name}": ${formatDecimal(v)}`;
}

export function writeJson(spectrum) {
  let out = `{\n  "source": ${jsonString(spectrum.source)},\n  "samples": ${spectrum.sampleCount},\n` +
            `  "harmonics": [`;
  for (let k = 0; k < spectrum.amplitudes.length; ++k) {
    out += `${k > 0 ? "," : ""}\n    {"harmonic": ${k + 1}` + jsonNumber("sine", spectrum.sines[k]) +
           jsonNumber("cosine", spectrum.cosines[k]) + jsonNumber("amplitude", spectrum.amplitudes[k]) +
           `, "alias": ${isAlias(spectrum, k + 1)}}`;
  }
  return out + "\n  ]\n}\n";
}

// The picture, laid out as the tool's --svg draws it.
const WIDTH = 720, HEIGHT = 420, LEFT = 80, RIGHT = WIDTH - 24, TOP = 48, BOTTOM = HEIGHT - 56;
const BAR = "#1f5fa8", ALIAS = "#8d99a6", TEXT = "#222222";

// The smallest of 1, 2 and 5 times a power of ten that is at least x > 0.
function roundStep(x) {
  let power = 1;
  while (power * 10 <= x) power *= 10;
  while (power > x) power /= 10;
  if (x <= power) return power;
  if (x <= 2 * power) return 2 * power;
  if (x <= 5 * power) return 5 * power;
  return 10 * power;
}

const xml = (text) => text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c])
                          .replace(/[\u0000-\u001f]/g, "?");
const f2 = (v) => v.toFixed(2);
const finite = (a) => a <= Number.MAX_VALUE;

export function writeSvg(spectrum) {
  const harmonics = spectrum.amplitudes.length;
  const width = RIGHT - LEFT, height = BOTTOM - TOP, band = width / harmonics;
  let largest = 0;
  for (const a of spectrum.amplitudes) if (finite(a) && a > largest) largest = a;
  let yStep = roundStep(largest > 0 ? largest / 5 : 0.2);
  let top = yStep * Math.ceil((largest > 0 ? largest : 1) / yStep);
  if (!(yStep > 0 && top <= Number.MAX_VALUE)) yStep = top = largest;
  const xStep = roundStep(harmonics > 10 ? harmonics / 10 : 1);
  let firstAlias = 0;
  for (let i = harmonics; i >= 1 && isAlias(spectrum, i); --i) firstAlias = i;
  const notFinite = spectrum.amplitudes.filter((a) => !finite(a)).length;
  const n = spectrum.sampleCount;
  const parts = [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${WIDTH}" height="${HEIGHT}" viewBox="0 0 ${WIDTH} ${HEIGHT}" font-family="sans-serif" fill="${TEXT}">`,
    `<title>Amplitude spectrum: ${xml(spectrum.source)}</title>`,
    `<rect width="${WIDTH}" height="${HEIGHT}" fill="#ffffff"/>`,
    `<text x="${f2(WIDTH / 2)}" y="28" font-size="16" text-anchor="middle">Amplitude spectrum of ${xml(spectrum.source)}, ${n} samples</text>`,
  ];
  if (firstAlias) {
    const left = LEFT + (firstAlias - 1) * band;
    parts.push(`<rect class="aliases" x="${f2(left)}" y="${f2(TOP)}" width="${f2(RIGHT - left)}" height="${f2(height)}" fill="#eef0f3"/>`,
               `<text x="${f2(RIGHT - 4)}" y="${f2(TOP + 14)}" font-size="11" text-anchor="end" fill="${ALIAS}">aliases: at or above N/2 = ${Math.floor(n / 2)}${n % 2 ? ".5" : ""}</text>`);
  }
  for (let k = 0; k <= 10 && k * yStep <= top * (1 + 1e-9); ++k) {
    const y = BOTTOM - height * ((k * yStep) / top);
    parts.push(`<line x1="${f2(LEFT)}" y1="${f2(y)}" x2="${f2(RIGHT)}" y2="${f2(y)}" stroke="#dddddd"/>`,
               `<text x="${f2(LEFT - 6)}" y="${f2(y + 4)}" font-size="12" text-anchor="end">${formatG(k * yStep, 6)}</text>`);
  }
  for (let k = xStep; k <= harmonics; k += xStep) {
    const x = LEFT + (k - 0.5) * band;
    parts.push(`<line x1="${f2(x)}" y1="${f2(BOTTOM)}" x2="${f2(x)}" y2="${f2(BOTTOM + 5)}" stroke="#333333"/>`,
               `<text x="${f2(x)}" y="${f2(BOTTOM + 19)}" font-size="12" text-anchor="middle">${k}</text>`);
  }
  const stroke = Math.min(24, Math.max(1, band * 0.7));
  for (const alias of [false, true]) {
    let d = "";
    for (let i = 1; i <= harmonics; ++i) {
      const a = spectrum.amplitudes[i - 1];
      if (isAlias(spectrum, i) !== alias || !finite(a) || a === 0) continue;
      d += `M${f2(LEFT + (i - 0.5) * band)} ${f2(BOTTOM)}V${f2(BOTTOM - height * (a / top))}`;
    }
    if (d) parts.push(`<path class="${alias ? "alias-bars" : "bars"}" stroke="${alias ? ALIAS : BAR}" stroke-width="${f2(stroke)}" fill="none" d="${d}"/>`);
  }
  parts.push(`<path stroke="#333333" fill="none" d="M${f2(LEFT)} ${f2(TOP)}V${f2(BOTTOM)}H${f2(RIGHT)}"/>`,
             `<text x="${f2(LEFT + width / 2)}" y="${f2(HEIGHT - 14)}" font-size="13" text-anchor="middle">harmonic</text>`,
             `<text x="20" y="${f2(TOP + height / 2)}" font-size="13" text-anchor="middle" transform="rotate(-90 20 ${f2(TOP + height / 2)})">amplitude</text>`);
  if (notFinite)
    parts.push(`<text x="${f2(LEFT + 6)}" y="${f2(TOP + 14)}" font-size="11" fill="#b22222">${notFinite} amplitude${notFinite === 1 ? "" : "s"} not finite, not drawn</text>`);
  parts.push("</svg>");
  return parts.join("\n") + "\n";
}
