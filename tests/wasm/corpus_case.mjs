// One case of the reading corpus through the package (under node, and in
// Chromium by corpus.html): the bytes read by readSamples() with the
// case's reading options, then harmonics 1 to 3 written by the tool's exact
// writer, or the refusal's line. fourier-analyse ... -n 3 -f exact must
// print the same text, or exit 1 with the same line (reading_corpus.mjs).

/** { status, stdout, error, warnings } of one case: { name, options, bytes }. */
export function runCase(pkg, c) {
  let read;
  try {
    read = pkg.readSamples(c.bytes, { ...c.options, name: c.name });
  } catch (error) {
    if (error.name !== "ReadError") throw error;
    return { status: error.status, error: error.message };
  }
  const analysis = pkg.analyse(read.samples, 4);
  const writers = pkg.spectrumWriters({ source: c.name, sampleCount: read.samples.length, first: 1,
                                        last: 3, ...analysis });
  return { status: 0, stdout: writers.text("exact"), warnings: read.warnings };
}

/** The bytes of a base64 text. */
export function fromBase64(text) {
  const binary = atob(text);
  return Uint8Array.from(binary, (ch) => ch.charCodeAt(0));
}

/** The cases whose outcome differs from the tool's, as lines. */
export function compare(results, corpus) {
  const faults = [];
  corpus.forEach((c, k) => {
    const got = results[k], want = c.expect;
    const same = got.status === want.status && (want.status === 0
      ? got.stdout === want.stdout && JSON.stringify(got.warnings) === JSON.stringify(want.warnings)
      : got.error === want.error);
    if (!same) faults.push(`${c.label}: the tool ${JSON.stringify(want)}, the package ${JSON.stringify(got)}`);
  });
  return faults;
}
