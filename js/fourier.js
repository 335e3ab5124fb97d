// Harmonic analysis of sampled signals on WebAssembly, bit for bit as the
// native library computes it: the same C++ compiled to a module that imports
// nothing, so its arithmetic is WebAssembly's own (IEEE 754 double, round to
// nearest, no fused multiply-add), the same on every engine.
//
// Two modules hold the library: fourier-simd.wasm (the SIMD128 variant) and
// fourier.wasm (the scalar variant). An engine without SIMD128
// refuses the first as a whole, so the choice is made here, once, by
// WebAssembly.validate; both give the same bits.

const INT32_MAX = 2 ** 31 - 1;
const INT32_MIN = -(2 ** 31);
const DOUBLE = 8;
const PAGE = 65536;

// A module of one function, () -> v128 { i8x16.splat(0) }: valid exactly
// where the engine has SIMD128.
const SIMD_PROBE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // types: () -> v128
  0x03, 0x02, 0x01, 0x00,                          // one function of type 0
  0x0a, 0x08, 0x01, 0x06, 0x00,                    // its body, no locals:
  0x41, 0x00, 0xfd, 0x0f, 0x0b,                    // i32.const 0, i8x16.splat, end
]);

/** Whether this engine runs the SIMD128 module. */
export function simdSupported() {
  return WebAssembly.validate(SIMD_PROBE);
}

const isNode = typeof process === "object" && process !== null &&
               typeof process.versions === "object" && typeof process.versions.node === "string";

async function fetchBytes(url) {
  if (url.protocol === "file:" && isNode) {
    // Only node reads files; a browser never takes this path.
    const { readFile } = await import("node:fs/promises");
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`cannot fetch ${url}: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}

function describe(value) {
  if (value === null) return "null";
  if (Array.isArray(value)) return "an array";
  if (ArrayBuffer.isView(value)) return `a ${value.constructor.name}`;
  if (typeof value === "string") return `the string ${JSON.stringify(value)}`;
  if (typeof value === "object") return `a ${value.constructor ? value.constructor.name : "object"}`;
  return `${typeof value} ${String(value)}`;
}

function integer(value, name, low, high) {
  if (typeof value !== "number" || !Number.isInteger(value))
    throw new TypeError(`${name} must be an integer, not ${describe(value)}`);
  if (value < low || value > high)
    throw new RangeError(`${name} must be in [${low}, ${high}], not ${value}`);
  return value;
}

// The samples as a Float64Array: itself, or its numbers converted as
// Number() converts them (integers beyond 2^53 and BigInts round to
// nearest), as numpy converts other dtypes to float64.
function asSamples(samples) {
  if (samples instanceof Float64Array) return samples;
  if (samples instanceof BigInt64Array || samples instanceof BigUint64Array)
    return Float64Array.from(samples, Number);
  if (ArrayBuffer.isView(samples) && !(samples instanceof DataView))
    return Float64Array.from(samples);
  if (samples === null || typeof samples !== "object" || typeof samples.length !== "number")
    throw new TypeError(`samples must be an array-like of numbers, not ${describe(samples)}`);
  const length = samples.length;
  if (!Number.isInteger(length) || length < 0)
    throw new TypeError(`samples must be an array-like of numbers (its length is ${length})`);
  if (length > INT32_MAX)
    throw new RangeError(`a signal has at most ${INT32_MAX} samples, not ${length}`);
  const converted = new Float64Array(length);
  for (let j = 0; j < length; ++j) {
    const value = samples[j];
    if (typeof value !== "number")
      throw new TypeError(`samples must be real numbers, not ${describe(value)} (at index ${j})`);
    converted[j] = value;
  }
  return converted;
}

function float64Array(value, name) {
  if (!(value instanceof Float64Array))
    throw new TypeError(`${name} must be a Float64Array, not ${describe(value)}`);
  return value;
}

function instance(module, simd) {
  const exports = new WebAssembly.Instance(module, {}).exports;
  const memory = exports.memory;
  // Everything the module uses (its stack and tables) lies below its
  // initial size; the arrays of a call go above it.
  const base = memory.buffer.byteLength;

  // The module's memory with room for `bytes` above base.
  function room(bytes) {
    const needed = base + bytes;
    if (needed > 2 ** 32)
      throw new RangeError(`a call needs ${bytes} bytes, more than a 32-bit module addresses`);
    const length = memory.buffer.byteLength;
    if (needed > length) {
      try {
        memory.grow(Math.ceil((needed - length) / PAGE));
      } catch (error) {
        throw new RangeError(`cannot grow the module's memory to ${needed} bytes: ${error.message}`);
      }
    }
    return memory.buffer;
  }

  // Harmonics first ... limit - 1 of samples[0 ... count - 1] (count <= 0
  // reads nothing), into module memory: returns the call's result and the
  // views of the three outputs, harmonic i at index i.
  function call(samples, count, first, limit) {
    const read = count > 0 ? count : 0;
    const slots = limit > 1 ? limit : 0;
    const buffer = room((read + 3 * slots) * DOUBLE);
    const samplesAt = base, sinesAt = base + read * DOUBLE;
    const cosinesAt = sinesAt + slots * DOUBLE, amplitudesAt = cosinesAt + slots * DOUBLE;
    if (read > 0) new Float64Array(buffer, samplesAt, read).set(samples.subarray(0, read));
    const result = first === 0
      ? exports.fourier(samplesAt, sinesAt, cosinesAt, amplitudesAt, 0, count, limit)
      : exports.fourier_range(samplesAt, sinesAt, cosinesAt, amplitudesAt, count, first, limit);
    return {
      result,
      sines: new Float64Array(buffer, sinesAt, slots),
      cosines: new Float64Array(buffer, cosinesAt, slots),
      amplitudes: new Float64Array(buffer, amplitudesAt, slots),
    };
  }

  function analyse(samples, harmonicLimit, options = {}) {
    const signal = asSamples(samples);
    const limit = integer(harmonicLimit, "harmonicLimit", 1, INT32_MAX);
    if (options === null || typeof options !== "object")
      throw new TypeError(`options must be an object, not ${describe(options)}`);
    for (const key of Object.keys(options))
      if (key !== "firstHarmonic") throw new TypeError(`unknown option ${JSON.stringify(key)}`);
    const first = options.firstHarmonic === undefined
      ? 1 : integer(options.firstHarmonic, "options.firstHarmonic", 1, INT32_MAX);
    const start = Math.min(first, limit);
    const count = limit - start;
    const harmonics = new Float64Array(count);
    for (let k = 0; k < count; ++k) harmonics[k] = start + k;
    const out = { harmonics, sines: new Float64Array(count), cosines: new Float64Array(count),
                  amplitudes: new Float64Array(count) };
    if (count > 0) {
      const r = call(signal, signal.length, start, limit);
      out.sines.set(r.sines.subarray(start, limit));
      out.cosines.set(r.cosines.subarray(start, limit));
      out.amplitudes.set(r.amplitudes.subarray(start, limit));
    }
    return out;
  }

  function fourier(samples, sines, cosines, amplitudes, reserved, sampleCount, harmonicLimit) {
    float64Array(samples, "samples");
    float64Array(sines, "sines");
    float64Array(cosines, "cosines");
    float64Array(amplitudes, "amplitudes");
    if (reserved !== null && reserved !== undefined && typeof reserved !== "number")
      throw new TypeError(`reserved must be a number, null or undefined, not ${describe(reserved)}`);
    const count = integer(sampleCount, "sampleCount", INT32_MIN, INT32_MAX);
    const limit = integer(harmonicLimit, "harmonicLimit", INT32_MIN, INT32_MAX);
    if (limit < 2) return 1;
    if (count > 0 && samples.length < count)
      throw new RangeError(`samples has ${samples.length} elements, fewer than sampleCount = ${count}`);
    for (const [name, array] of [["sines", sines], ["cosines", cosines], ["amplitudes", amplitudes]])
      if (array.length < limit)
        throw new RangeError(`${name} has ${array.length} elements, fewer than harmonicLimit = ${limit}`);
    const r = call(samples, count, 0, limit);
    // Index 0 is never written, as by the C call.
    sines.set(r.sines.subarray(1, limit), 1);
    cosines.set(r.cosines.subarray(1, limit), 1);
    amplitudes.set(r.amplitudes.subarray(1, limit), 1);
    return r.result;
  }

  return { analyse, fourier, simd };
}

/**
 * Loads a module and returns its { analyse, fourier, simd }. Options:
 * simd (default: whether the engine validates SIMD128) and url (the module
 * file; default fourier-simd.wasm or fourier.wasm beside this file).
 */
export async function load(options = {}) {
  const simd = options.simd === undefined ? simdSupported() : Boolean(options.simd);
  const url = options.url === undefined
    ? new URL(simd ? "./fourier-simd.wasm" : "./fourier.wasm", import.meta.url)
    : new URL(options.url, import.meta.url);
  const module = await WebAssembly.compile(await fetchBytes(url));
  return instance(module, simd);
}

const loaded = await load();

/** The library's analysis of one signal; see fourier.d.ts. */
export const analyse = loaded.analyse;
/** The library's call itself, on caller-owned Float64Arrays; see fourier.d.ts. */
export const fourier = loaded.fourier;
/** Whether the loaded module is the SIMD128 one. */
export const simd = loaded.simd;
