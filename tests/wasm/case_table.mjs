// The shared case table through the package's raw fourier(), printed as the
// native case printer prints it (tests/cases/fourier_cases.c), in node
// (run_cases.mjs) and in Chromium (cases.html) alike.
//   runCases(engine, inputs): engine is what the package's load() gives;
//   inputs the text of the native printer's `inputs` file.

const CANARY = 0xC0C81CD6C8B43958n;  // -12345.678, as the native table fills its slots
const bits = new BigUint64Array(1), value = new Float64Array(bits.buffer);
const fromBits = (b) => { bits[0] = b; return value[0]; };
const hex = (x) => { value[0] = x; return bits[0].toString(16).padStart(16, "0"); };

export function runCases(engine, inputs) {
  const lines = inputs.split("\n");
  const out = [];
  // arrays SAMPLES SLOTS: the lengths every call's arrays have
  const [first, sampleLength, slotLength] = lines[0].split(" ");
  if (first !== "arrays") throw new Error(`inputs line 1: expected the arrays, read ${first}`);
  const samples = new Float64Array(Number(sampleLength));
  const [sines, cosines, amplitudes] = [0, 1, 2].map(() => new Float64Array(Number(slotLength)));
  for (let at = 1; at < lines.length && lines[at] !== "";) {
    const [word, name, n, l, reserved, count] = lines[at++].split(" ");
    if (word !== "case") throw new Error(`inputs line ${at}: expected a case, read ${word}`);
    const sampleCount = Number(n), limit = Number(l);
    samples.fill(fromBits(CANARY));
    for (let j = 0; j < Number(count); ++j) samples[j] = fromBits(BigInt("0x" + lines[at++]));
    for (const a of [sines, cosines, amplitudes]) a.fill(fromBits(CANARY));
    const result = engine.fourier(samples, sines, cosines, amplitudes, Number(reserved),
                                  sampleCount, limit);
    out.push(`case ${name} result ${result}`);
    const slots = Math.max(limit, 2) + 1;
    for (let i = 0; i < slots; ++i)
      out.push(`${i} ${hex(sines[i])} ${hex(cosines[i])} ${hex(amplitudes[i])}`);
  }
  out.push("");
  return out.join("\n");
}
