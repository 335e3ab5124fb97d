// The package's behaviour under node: results, conversions, errors, and the
// two modules against each other. The bits against the native library are
// the CTest comparisons of the shared case table (tests/wasm).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { analyse, fourier, load, simd, simdSupported } from "../fourier.js";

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

test("bad arguments raise TypeError or RangeError, naming the value", () => {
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
    [() => analyse([1, 2], 3, { workers: 2 }), TypeError, /unknown option "workers"/],
    [() => analyse([1, 2], 3, 7), TypeError, /options must be an object/],
    [() => analyse([1, 2], 3, { firstHarmonic: 0 }), RangeError, /options.firstHarmonic/],
  ];
  for (const [call, type, message] of cases) assert.throws(call, { name: type.name, message });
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
  const source = readFileSync(new URL("../fourier.js", import.meta.url), "utf8");
  assert.doesNotMatch(source, /^\s*import\s[^(]*from/m, "a static import");
  assert.deepEqual(source.match(/import\("[^"]+"\)/g), ['import("node:fs/promises")']);
});
