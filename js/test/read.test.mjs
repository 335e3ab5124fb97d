// readSamples(), commandLine() and the tool's writers under node: the
// tool's reader and writers compiled to fourier-io.wasm. The whole reading
// corpus against the tool itself is tests/wasm/reading_corpus.mjs; here,
// the package's side of it: options, results and errors.
import { test } from "node:test";
import assert from "node:assert/strict";
import { ReadError, analyse, chooseHarmonics, commandLine, readSamples, spectrumWriters }
  from "../fourier.js";

test("readSamples reads text, bytes and buffers, and tells the columns", () => {
  const text = "date,value\n2020-01-01,1.5\n2020-01-02,-2e-3\n";
  for (const input of [text, new TextEncoder().encode(text), new TextEncoder().encode(text).buffer]) {
    const r = readSamples(input, { name: "d.csv", column: "value" });
    assert.deepEqual([...r.samples], [1.5, -2e-3]);
    assert.deepEqual(r.columns, ["date", "value"]);
    assert.equal(r.header, true);
    assert.equal(r.fields, 2);
  }
  assert.deepEqual([...readSamples("1;2,5\n3;4,5\n", { column: "2", decimalComma: true }).samples],
                   [2.5, 4.5]);
  assert.deepEqual([...readSamples("1 2\n3 4\n", { allFields: true }).samples], [1, 2, 3, 4]);
  // A header of numbers, said so.
  assert.deepEqual([...readSamples("1950\n3\n4\n", { header: "yes" }).samples], [3, 4]);
});

test("a refusal is a ReadError with the tool's line and what the reader saw", () => {
  const cases = [
    ["date,value\n2020-01-01,1\n", { name: "d.csv", column: "nope" },
     "d.csv:1: no column 'nope' in the header (date, value)"],
    ["t,v\n0,1\n1,NA\n", { name: "m.csv", column: "v" },
     "m.csv:3: sample 2 is a missing value, 'NA', in column 2, 'v' (the samples are equally " +
     "spaced, so none can be left out)"],
  ];
  for (const [text, options, message] of cases) {
    assert.throws(() => readSamples(text, options), (error) => {
      assert.ok(error instanceof ReadError);
      assert.equal(error.message, message);
      assert.equal(error.status, 1);
      assert.deepEqual(error.columns, text.startsWith("date") ? ["date", "value"] : ["t", "v"]);
      return true;
    });
  }
  assert.throws(() => readSamples("1\n", { separator: "|" }), { name: "TypeError" });
  assert.throws(() => readSamples(5), { name: "TypeError", message: /bytes must be/ });
  assert.throws(() => readSamples("1\n", { columns: 1 }), { name: "TypeError", message: /unknown option/ });
});

test("commandLine takes the tool's options and refuses as the tool does", () => {
  const run = commandLine(["-c", "value", "--interval", "1/4", "--frequencies", "0.1-0.3",
                           "--detrend", "mean"]);
  assert.equal(run.interval, 0.25);
  assert.equal(run.detrend, "mean");
  const read = run.read("t,value\n" + Array.from({ length: 40 }, (_, j) => `${j},${j % 5}`).join("\n"), "x.csv");
  assert.equal(read.samples.length, 40);
  const band = run.choose(40);
  assert.ok(band.first >= 1 && band.last >= band.first);
  assert.throws(() => commandLine(["-n", "0-3"]),
                { name: "ReadError", message: "harmonics '0-3': A of A-B is not a positive integer" });
  assert.throws(() => commandLine(["--frequencies", "1-2"]), { name: "ReadError", message: /needs --interval/ });
});

test("the default count is the tool's, with its cut", () => {
  assert.deepEqual(chooseHarmonics(1000), { first: 1, last: 499, cut: 0, budget: 5e7 });
  const long = chooseHarmonics(1e6);
  assert.equal(long.last, 50);
  assert.equal(long.cut, 499999);
  assert.equal(chooseHarmonics(1e6, { jobs: 4 }).last, 200);
});

test("the writers give the tool's outputs", () => {
  const s = [1, 0, -1, 0];
  const a = analyse(s, 3);
  const w = spectrumWriters({ source: "w.txt", sampleCount: 4, first: 1, last: 2, ...a });
  assert.equal(w.text("csv"), "harmonic,sine,cosine,amplitude,alias\n" +
    "1,-0.0007963264582434141,0.9999993658637698,0.9999996829318346,0\n" +
    "2,0.0015926508965689952,2.536543312392503e-06,0.0015926529164868282,1\n");
  assert.match(w.svg(), /^<svg xmlns/);
  assert.match(w.svg(true), /amplitude \(logarithmic\)/);
  assert.throws(() => w.text("xml"), { name: "TypeError" });
});

test("the tool's hint and its note of a default count that stops short", () => {
  // LakeHuron-like: a large mean and a small cycle; the mean leaks past it.
  const n = 98;
  const lake = Float64Array.from({ length: n }, (_, j) => 579 + 0.3 * Math.sin(6.28 * 9 * j / n));
  const chosen = chooseHarmonics(n);
  const spectrum = (samples, detrend) => ({
    source: "lake.txt", sampleCount: n, first: chosen.first, last: chosen.last,
    ...analyse(samples, chosen.last + 1, { detrend }), detrend });
  const [hint] = spectrumWriters(spectrum(lake)).hint(lake);
  assert.match(hint, /^hint: the mean, 579, alone gives harmonic \d+ an amplitude of .*--detrend mean/);
  const centred = lake.map((v) => v - 579);
  assert.deepEqual(spectrumWriters(spectrum(centred)).hint(centred), []);
  // 10^6 samples: the default stops at 50 harmonics on one job, and says so.
  const long = chooseHarmonics(1e6);
  const table = spectrumWriters({ source: "long.txt", sampleCount: 1e6, first: 1, last: long.last,
                                  ...analyse(new Float64Array(50), long.last + 1),
                                  cut: long.cut, defaultTerms: long.budget, jobs: 1 }).text("table");
  assert.match(table, /Harmonics 1 to 50 of the 499999 below N\/2: the default keeps N x COUNT near/);
});
