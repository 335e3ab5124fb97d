// The package's behaviour under node: results, conversions, errors, and the
// two modules against each other. The bits against the native library are
// the CTest comparisons of the shared case table (tests/wasm).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { analyse, detrend, fourier, load, simd, simdSupported } from "../fourier.js";

const scalar = await load({ simd: false });
const vector = await load({ simd: true });
const engines = [["scalar", scalar], ["simd", vector]];

const bitsOf = (array) => Array.from(new BigUint64Array(Float64Array.from(array).buffer),
                                     (b) => b.toString(16));
function assertSameBits(actual, expected, message) {
  assert.deepEqual(bitsOf(actual), bitsOf(expected), message);
}

// A signal whose samples are exact in every conversion below (small integers).
function signal(n, seed) {
  const s = new Float64Array(n);
  let x = seed;
  for (let j = 0; j < n; ++j) {
    x = (x * 1103515245 + 12345) % 2147483648;
    s[j] = (x % 2001) - 1000;
  }
  return s;
}

test("the README's worked example, digit for digit, from either module", () => {
  for (const [name, engine] of engines) {
    const r = engine.analyse([1, 0, -1, 0], 3);
    assertSameBits(r.harmonics, [1, 2], name);
    assertSameBits(r.sines, [-0.00079632645824341411, 0.0015926508965689952], name);
    assertSameBits(r.cosines, [0.99999936586376981, 2.536543312392503e-06], name);
    assertSameBits(r.amplitudes, [0.99999968293183461, 0.0015926529164868282], name);
  }
});

test("the package chooses the SIMD128 module where the engine validates it", () => {
  assert.equal(simdSupported(), true);
  assert.equal(simd, true);
  assert.equal(scalar.simd, false);
  assert.equal(vector.simd, true);
});

test("an engine that refuses SIMD128 gets the scalar module, with the same bits", async () => {
  const validate = WebAssembly.validate;
  WebAssembly.validate = () => false;  // as an engine without SIMD128 answers
  try {
    // The query makes a fresh instance of the package, which chooses anew.
    const fresh = await import("../fourier.js?engine-without-simd");
    assert.equal(fresh.simdSupported(), false);
    assert.equal(fresh.simd, false);
    const s = signal(300, 3);
    assertSameBits(fresh.analyse(s, 40).amplitudes, vector.analyse(s, 40).amplitudes);
  } finally {
    WebAssembly.validate = validate;
  }
});

test("both modules, whole or split by firstHarmonic, give the same bits", () => {
  // 70000 samples and 300 harmonics need more than the modules' initial
  // memory: the arrays go into grown memory.
  for (const [n, limit] of [[1, 2], [3, 9], [64, 33], [1000, 257], [70000, 300]]) {
    const s = signal(n, n + limit);
    const whole = scalar.analyse(s, limit);
    for (const [name, engine] of engines) {
      const again = engine.analyse(s, limit);
      for (const key of ["harmonics", "sines", "cosines", "amplitudes"])
        assertSameBits(again[key], whole[key], `${name} (${n}, ${limit}) ${key}`);
      const cut = 1 + Math.floor((limit - 1) / 3);
      const low = engine.analyse(s, cut);
      const high = engine.analyse(s, limit, { firstHarmonic: cut });
      assertSameBits(high.harmonics.subarray(0, 1), [cut]);
      for (const key of ["sines", "cosines", "amplitudes"])
        assertSameBits([...low[key], ...high[key]], whole[key], `${name} split ${key}`);
    }
  }
});

test("samples of any numeric kind are converted as Number() converts them", () => {
  const s = signal(50, 7);
  const expected = analyse(s, 20);
  const forms = {
    array: Array.from(s),
    "array-like": Object.assign({ length: s.length }, Array.from(s)),
    Int16Array: Int16Array.from(s),
    Int32Array: Int32Array.from(s),
    Float32Array: Float32Array.from(s),
    BigInt64Array: BigInt64Array.from(s, BigInt),
  };
  for (const [kind, samples] of Object.entries(forms)) {
    const r = analyse(samples, 20);
    for (const key of ["sines", "cosines", "amplitudes"])
      assertSameBits(r[key], expected[key], `${kind} ${key}`);
  }
  // Non-integers keep their values too: a Float32Array's floats are exact doubles.
  const floats = Float32Array.of(0.1, -2.5, 3.25e-3);
  assertSameBits(analyse(floats, 3).sines, analyse(Float64Array.from(floats), 3).sines);
});

test("edge cases give the library's defined results", () => {
  const empty = analyse([], 3);
  assertSameBits(empty.amplitudes, [NaN, NaN]);
  assertSameBits(empty.sines, [NaN, NaN]);
  const none = analyse([1, 2, 3], 1);
  assert.equal(none.harmonics.length, 0);
  assert.equal(none.sines.length, 0);
  const beyond = analyse([1, 2, 3], 5, { firstHarmonic: 9 });
  assert.equal(beyond.amplitudes.length, 0);
  // Every NaN the library computes is the default quiet NaN, sign clear.
  const nan = analyse([1, -NaN, 3], 3);
  assert.deepEqual(bitsOf(nan.cosines), ["7ff8000000000000", "7ff8000000000000"]);
  // An infinite first sample: NaN sines, infinite cosines.
  const inf = analyse([Infinity, 0, 0, 0], 2);
  assert.ok(Number.isNaN(inf.sines[0]));
  assert.equal(inf.cosines[0], Infinity);
});

test("bad arguments raise TypeError or RangeError, naming the value", async () => {
  const cases = [
    [() => analyse("1,2,3", 3), TypeError, /samples must be an array-like of numbers/],
    [() => analyse(null, 3), TypeError, /not null/],
    [() => analyse(5, 3), TypeError, /not number 5/],
    [() => analyse([1, "2"], 3), TypeError, /not the string "2" \(at index 1\)/],
    [() => analyse([[1, 2]], 3), TypeError, /not an array \(at index 0\)/],
    [() => analyse([1, 2n], 3), TypeError, /not bigint 2/],
    [() => analyse([1, 2], 2.5), TypeError, /harmonicLimit must be an integer, not number 2.5/],
    [() => analyse([1, 2], "3"), TypeError, /harmonicLimit must be an integer/],
    [() => analyse([1, 2], 3n), TypeError, /harmonicLimit must be an integer/],
    [() => analyse([1, 2], true), TypeError, /harmonicLimit must be an integer/],
    [() => analyse([1, 2]), TypeError, /harmonicLimit must be an integer/],
    [() => analyse([1, 2], 0), RangeError, /harmonicLimit must be in \[1, 2147483647\], not 0/],
    [() => analyse([1, 2], 2 ** 31), RangeError, /not 2147483648/],
    [() => analyse([1, 2], 3, { worker: 2 }), TypeError, /unknown option "worker"/],
    [() => analyse([1, 2], 3, { onProgress: () => {} }), TypeError, /come with options.workers/],
    [() => analyse([1, 2], 3, { detrend: "cubic" }), TypeError, /options.detrend must be/],
    // Every size is checked before anything is allocated: refused at once.
    [() => analyse([1, 2, 3], 2 ** 31 - 1), RangeError, /need 51539607552 bytes of module memory/],
    // An array-like's length is checked before its elements are converted.
    [() => analyse({ length: 2 ** 31 - 1 }, 2), RangeError, /more than the 4 GiB/],
    [() => analyse([1, 2], 3, 7), TypeError, /options must be an object/],
    [() => analyse([1, 2], 3, { firstHarmonic: 0 }), RangeError, /options.firstHarmonic/],
  ];
  for (const [call, type, message] of cases) assert.throws(call, { name: type.name, message });
  // With workers, the errors are the promise's.
  await assert.rejects(analyse([1, 2, 3], 2 ** 29, { workers: 2 }),
                       { name: "RangeError", message: /more than the 4 GiB/ });
  await assert.rejects(analyse([1, "2"], 3, { workers: 2 }), { name: "TypeError" });
  await assert.rejects(analyse([1, 2], 3, { workers: 0 }),
                       { name: "RangeError", message: /options.workers must be in \[1, 256\]/ });
  await assert.rejects(analyse([1, 2], 3, { workers: 1.5 }),
                       { name: "TypeError", message: /options.workers must be an integer/ });
  // Errors are thrown before the call: the module's results stay as they were.
  assertSameBits(analyse([1, 0, -1, 0], 2).sines, [-0.00079632645824341411]);
});

test("fourier() writes slots 1 ... L-1 only and returns as the C call does", () => {
  const samples = Float64Array.of(1, 0, -1, 0, 99);
  const canary = -12345.678;
  const arrays = () => [new Float64Array(5).fill(canary), new Float64Array(5).fill(canary),
                        new Float64Array(5).fill(canary)];
  for (const [name, engine] of engines) {
    const [s, c, a] = arrays();
    assert.equal(engine.fourier(samples, s, c, a, null, 4, 3), 3, name);
    assertSameBits(s, [canary, -0.00079632645824341411, 0.0015926508965689952, canary, canary]);
    assertSameBits(a.subarray(1, 3), analyse(samples.subarray(0, 4), 3).amplitudes);
    const [s1, c1, a1] = arrays();
    assert.equal(engine.fourier(samples, s1, c1, a1, 0, 4, 1), 1);
    assert.equal(engine.fourier(samples, s1, c1, a1, 0, 4, -7), 1);
    assertSameBits(s1, new Float64Array(5).fill(canary));
    // N = 0: 0/0; N < 0: -0.0 coefficients, +0.0 amplitudes; no sample read.
    assert.equal(engine.fourier(new Float64Array(0), s1, c1, a1, undefined, 0, 2), 2);
    assert.ok(Number.isNaN(s1[1]) && Number.isNaN(a1[1]));
    engine.fourier(new Float64Array(0), s1, c1, a1, null, -3, 2);
    assert.ok(Object.is(s1[1], -0) && Object.is(c1[1], -0) && Object.is(a1[1], 0));
  }
});

test("fourier() checks its arrays before the call", () => {
  const f = (n) => new Float64Array(n);
  const cases = [
    [() => fourier([1, 2], f(3), f(3), f(3), null, 2, 3), TypeError, /samples must be a Float64Array, not an array/],
    [() => fourier(f(2), new Float32Array(3), f(3), f(3), null, 2, 3), TypeError, /sines must be a Float64Array, not a Float32Array/],
    [() => fourier(f(2), f(3), f(3), f(3), "x", 2, 3), TypeError, /reserved/],
    [() => fourier(f(2), f(3), f(3), f(3), null, 2.5, 3), TypeError, /sampleCount must be an integer/],
    [() => fourier(f(2), f(3), f(3), f(3), null, 2, 2 ** 31), RangeError, /harmonicLimit must be in/],
    [() => fourier(f(1), f(3), f(3), f(3), null, 2, 3), RangeError, /samples has 1 elements, fewer than sampleCount = 2/],
    [() => fourier(f(2), f(3), f(2), f(3), null, 2, 3), RangeError, /cosines has 2 elements, fewer than harmonicLimit = 3/],
  ];
  for (const [call, type, message] of cases) assert.throws(call, { name: type.name, message });
});

test("the browser path imports nothing of node's", () => {
  // The package's files import one another statically, and node's modules
  // only dynamically, on node alone.
  for (const file of ["fourier.js", "library.js", "workers.js", "worker.js"]) {
    const source = readFileSync(new URL(`../${file}`, import.meta.url), "utf8");
    for (const [, from] of source.matchAll(/^\s*import\s[^(]*?from\s+"([^"]+)"/gms))
      assert.match(from, /^\.\/[a-z]+\.js$/, `${file} imports ${from}`);
    for (const [, name] of source.matchAll(/import\("([^"]+)"\)/g))
      assert.match(name, /^node:/, `${file} imports ${name}`);
  }
});

test("arrays are read as their buffers hold them, whatever their properties say", () => {
  class Lying extends Float64Array {
    get length() { return 1e6; }
    subarray() { return new Float64Array(1e6); }
  }
  const s = signal(40, 5);
  const lying = new Lying(s);
  assertSameBits(analyse(lying, 9).amplitudes, analyse(s, 9).amplitudes);
  // A view into a larger buffer reads its own elements only.
  const wide = new Float64Array(100).fill(7);
  wide.set(s, 30);
  assertSameBits(analyse(new Float64Array(wide.buffer, 30 * 8, 40), 9).sines, analyse(s, 9).sines);
  const out = [new Lying(9), new Lying(9), new Lying(9)];
  assert.equal(fourier(lying, ...out, null, 40, 9), 9);
  assertSameBits(Float64Array.prototype.subarray.call(out[2], 1), analyse(s, 9).amplitudes);
  const short = new Lying(3);
  assert.throws(() => fourier(lying, short, short, short, null, 40, 9),
                { name: "RangeError", message: /sines has 3 elements/ });
});

test("a view of a detached buffer is a TypeError", () => {
  const s = signal(16, 2);
  const buffer = s.buffer;
  structuredClone(buffer, { transfer: [buffer] });
  assert.throws(() => analyse(s, 3), { name: "TypeError", message: /detached/ });
  assert.throws(() => analyse(new Int16Array(buffer), 3), { name: "TypeError", message: /detached/ });
  const f = new Float64Array(3);
  assert.throws(() => fourier(new Float64Array(4), s, f, f, null, 4, 3),
                { name: "TypeError", message: /sines is a view of a detached/ });
});

test("after a call that grew the module's memory the next calls give the same bits", () => {
  // 10^7 samples (80 MB) pass the memory an instance keeps: the call
  // leaves a fresh instance behind, and later calls use it.
  const small = signal(300, 4);
  const before = analyse(small, 30);
  const big = new Float64Array(10_000_000);
  big.set(small);
  analyse(big, 2);
  assertSameBits(analyse(small, 30).amplitudes, before.amplitudes);
});

// Shapes whose harmonics divide evenly into pieces of 16 and shapes that do
// not, whole or as a band.
const WORKER_SHAPES = [[1, 2, 1], [7, 5, 1], [300, 17, 1], [513, 129, 1], [2000, 161, 1],
                       [1000, 300, 37], [4096, 1000, 16], [999, 700, 689]];

test("workers 1 ... 8 give the bits of one call, for every shape and band", async () => {
  for (const [name, engine] of engines) {
    for (const [n, limit, first] of WORKER_SHAPES) {
      const s = signal(n, n ^ limit);
      const one = engine.analyse(s, limit, { firstHarmonic: first });
      for (let workers = 1; workers <= 8; ++workers) {
        const split = await engine.analyse(s, limit, { firstHarmonic: first, workers });
        for (const key of ["harmonics", "sines", "cosines", "amplitudes"])
          assertSameBits(split[key], one[key], `${name} (${n}, ${limit}, ${first}) x${workers} ${key}`);
      }
    }
    engine.close();
  }
});

test("workers report progress in harmonics and stop on an abort", async () => {
  const s = signal(20000, 9);
  const seen = [];
  const r = await analyse(s, 2001, { workers: 3, onProgress: (done, total) => seen.push([done, total]) });
  assert.ok(seen.length >= 12, `${seen.length} reports`);
  assert.deepEqual(seen.at(-1), [2000, 2000]);
  assert.ok(seen.every(([done], k) => k === 0 || done > seen[k - 1][0]));
  assertSameBits(r.amplitudes, analyse(s, 2001).amplitudes);

  const controller = new AbortController();
  const running = analyse(s, 2001, { workers: 2, signal: controller.signal,
                                     onProgress: () => controller.abort() });
  await assert.rejects(running, { name: "AbortError" });
  const aborted = AbortSignal.abort();
  await assert.rejects(analyse(s, 20, { workers: 2, signal: aborted }), { name: "AbortError" });
  // The pool goes on after a cancel, with fresh threads.
  assertSameBits((await analyse(s, 40, { workers: 2 })).sines, analyse(s, 40).sines);
});

test("detrend takes out the mean or the line, the same bits on every path", async () => {
  const n = 200;
  const line = Float64Array.from({ length: n }, (_, j) => 40 + 0.5 * j);
  const cycle = Float64Array.from({ length: n }, (_, j) => line[j] + Math.cos(6.28 * 7 * j / n));
  // A line leaves (nearly) nothing; the cycle's harmonic ranks first once it is out.
  assert.ok(detrend(line, "linear").every((v) => Math.abs(v) < 1e-12));
  assert.ok(Math.abs(detrend(Float64Array.from({ length: 9 }, () => 3), "mean").reduce((a, b) => a + b)) === 0);
  const ranked = (r) => r.harmonics[r.amplitudes.indexOf(Math.max(...r.amplitudes))];
  assert.notEqual(ranked(analyse(cycle, 40)), 7);
  assert.equal(ranked(analyse(cycle, 40, { detrend: "linear" })), 7);
  for (const mode of ["mean", "linear"]) {
    const once = analyse(detrend(cycle, mode), 40);
    const inside = analyse(cycle, 40, { detrend: mode });
    const threaded = await analyse(cycle, 40, { detrend: mode, workers: 3 });
    for (const key of ["sines", "cosines", "amplitudes"]) {
      assertSameBits(inside[key], once[key], `${mode} ${key}`);
      assertSameBits(threaded[key], once[key], `${mode} workers ${key}`);
    }
  }
  assertSameBits(detrend(cycle, "none"), cycle);
});
