// One instance of a library module (fourier.wasm or fourier-simd.wasm) and
// the checks of what a call hands it. Used by the package on the calling
// thread (fourier.js) and by each of its workers (worker.js), so that every
// thread runs the same code on its own instance and memory.
//
// Arrays are read through the engine's own typed-array getters, never
// through properties a subclass or a proxy could redefine: a Float64Array
// whose `length` claims more (or fewer) elements than its buffer holds is
// read as the buffer says, and a view of a detached buffer is a TypeError.

/** Whether this is node (worker_threads, files) rather than a browser. */
export const isNode = typeof process === "object" && process !== null &&
               typeof process.versions === "object" && typeof process.versions.node === "string";

export const INT32_MAX = 2 ** 31 - 1;
export const INT32_MIN = -(2 ** 31);
const DOUBLE = 8;
const PAGE = 65536;
// A wasm32 module addresses 2^32 bytes.
const ADDRESSABLE = 2 ** 32;
// Memory an instance keeps after a call: a call that needed more leaves a
// fresh instance for the next one, and the grown memory is garbage once
// nothing refers to its buffer (WebAssembly memory never shrinks). 64 MiB
// holds 8 million samples, or a million samples and 2.4 million harmonics.
export const RETAINED_BYTES = 64 * 2 ** 20;

export const DETREND_MODES = Object.freeze({ none: 0, mean: 1, linear: 2 });

const TypedArray = Object.getPrototypeOf(Int8Array);
const intrinsic = (owner, name) => Object.getOwnPropertyDescriptor(owner.prototype, name).get;
const typedLength = intrinsic(TypedArray, "length");
const typedOffset = intrinsic(TypedArray, "byteOffset");
const typedBuffer = intrinsic(TypedArray, "buffer");
const typedKind = intrinsic(TypedArray, Symbol.toStringTag);
const bufferDetached = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, "detached")?.get;

export function describe(value) {
  if (value === null) return "null";
  if (Array.isArray(value)) return "an array";
  if (ArrayBuffer.isView(value)) return `a ${typedKind.call(value) ?? "DataView"}`;
  if (typeof value === "string") return `the string ${JSON.stringify(value)}`;
  if (typeof value === "object") return `a ${value.constructor ? value.constructor.name : "object"}`;
  return `${typeof value} ${String(value)}`;
}

export function integer(value, name, low, high) {
  if (typeof value !== "number" || !Number.isInteger(value))
    throw new TypeError(`${name} must be an integer, not ${describe(value)}`);
  if (value < low || value > high)
    throw new RangeError(`${name} must be in [${low}, ${high}], not ${value}`);
  return value;
}

function isDetached(buffer) {
  if (bufferDetached) return bufferDetached.call(buffer);
  if (typeof SharedArrayBuffer === "function" && buffer instanceof SharedArrayBuffer) return false;
  try {
    new Uint8Array(buffer, 0, 0);
    return false;
  } catch {
    return true;
  }
}

/** The kind of a typed array ("Float64Array", ...), or undefined for anything else. */
export function typedArrayKind(value) {
  return ArrayBuffer.isView(value) ? typedKind.call(value) : undefined;
}

/** A plain view of the elements a typed array really holds, in its own kind. */
export function trueView(array, name) {
  const kind = typedKind.call(array);
  const buffer = typedBuffer.call(array);
  if (isDetached(buffer)) throw new TypeError(`${name} is a view of a detached ArrayBuffer`);
  return new globalThis[kind](buffer, typedOffset.call(array), typedLength.call(array));
}

/** A caller's Float64Array as a plain view of what it holds. */
export function float64Array(value, name) {
  if (typedArrayKind(value) !== "Float64Array")
    throw new TypeError(`${name} must be a Float64Array, not ${describe(value)}`);
  return trueView(value, name);
}

/**
 * How many samples there are, before any is converted: a typed array's
 * own length, or an array-like's length, checked.
 */
export function sampleCount(samples) {
  if (typedArrayKind(samples) !== undefined) return trueView(samples, "samples").length;
  if (samples === null || typeof samples !== "object" || ArrayBuffer.isView(samples) ||
      typeof samples.length !== "number")
    throw new TypeError(`samples must be an array-like of numbers, not ${describe(samples)}`);
  const length = samples.length;
  if (!Number.isInteger(length) || length < 0)
    throw new TypeError(`samples must be an array-like of numbers (its length is ${length})`);
  if (length > INT32_MAX)
    throw new RangeError(`a signal has at most ${INT32_MAX} samples, not ${length}`);
  return length;
}

// The samples as a Float64Array: a plain view of a Float64Array's elements,
// or the numbers of anything else converted as Number() converts them
// (integers beyond 2^53 and BigInts round to nearest), as numpy converts
// other dtypes to float64.
export function asSamples(samples) {
  const kind = typedArrayKind(samples);
  if (kind === "Float64Array") return trueView(samples, "samples");
  if (kind === "BigInt64Array" || kind === "BigUint64Array")
    return Float64Array.from(trueView(samples, "samples"), Number);
  if (kind !== undefined) return Float64Array.from(trueView(samples, "samples"));
  const length = sampleCount(samples);
  const converted = new Float64Array(length);
  for (let j = 0; j < length; ++j) {
    const value = samples[j];
    if (typeof value !== "number")
      throw new TypeError(`samples must be real numbers, not ${describe(value)} (at index ${j})`);
    converted[j] = value;
  }
  return converted;
}

/** The detrend option as the library's mode number. */
export function detrendMode(value) {
  if (value === undefined) return DETREND_MODES.none;
  if (typeof value === "string" && Object.hasOwn(DETREND_MODES, value)) return DETREND_MODES[value];
  throw new TypeError(`options.detrend must be "none", "mean" or "linear", not ${describe(value)}`);
}

// The bytes a call needs above the module's base: the samples and three
// harmonic-indexed arrays of `limit` doubles (index 0 included).
function callBytes(count, limit) {
  return ((count > 0 ? count : 0) + 3 * (limit > 1 ? limit : 0)) * DOUBLE;
}

/**
 * Refuses, before anything is allocated, a call whose arrays a 32-bit
 * module cannot hold: N samples and harmonics up to limit - 1 take
 * 8 (N + 3 limit) bytes of module memory.
 */
export function checkSize(count, limit, base = PAGE * 32) {
  const bytes = callBytes(count, limit);
  if (base + bytes > ADDRESSABLE) {
    const fit = Math.max(0, Math.floor((ADDRESSABLE - base - count * DOUBLE) / (3 * DOUBLE)) - 1);
    throw new RangeError(
      `${count} samples and harmonics up to ${limit - 1} need ${bytes} bytes of module memory, ` +
      `more than the 4 GiB a 32-bit module addresses (at ${count} samples, harmonics up to ` +
      `${fit} fit)`);
  }
}

/**
 * An instance of a compiled library module: analyseRange() and fourier()
 * on its memory. The module's own data (stack first, then the kernel's
 * tables) lies below its initial size; the arrays of a call go above it.
 */
export function instance(module, simd) {
  let exports = new WebAssembly.Instance(module, {}).exports;
  const base = exports.memory.buffer.byteLength;

  // The module's memory with room for `bytes` above base.
  function room(bytes) {
    const needed = base + bytes;
    const memory = exports.memory;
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

  // After a call that grew the memory past RETAINED_BYTES, a fresh instance
  // for the next call, so that the grown memory can be collected.
  function release() {
    if (exports.memory.buffer.byteLength > base + RETAINED_BYTES)
      exports = new WebAssembly.Instance(module, {}).exports;
  }

  // Runs the library on samples[0 ... count - 1] (count <= 0 reads
  // nothing) in module memory, detrended first by mode, over harmonics
  // first ... limit - 1 (first = 0: the raw fourier() call). deliver(result,
  // sines, cosines, amplitudes) gets views of the harmonic-indexed outputs,
  // valid only while it runs.
  function call(samples, count, mode, first, limit, deliver) {
    checkSize(count, limit, base);
    const read = count > 0 ? count : 0;
    const slots = limit > 1 ? limit : 0;
    try {
      const buffer = room(callBytes(count, limit));
      const samplesAt = base, sinesAt = base + read * DOUBLE;
      const cosinesAt = sinesAt + slots * DOUBLE, amplitudesAt = cosinesAt + slots * DOUBLE;
      if (read > 0) new Float64Array(buffer, samplesAt, read).set(samples.subarray(0, read));
      if (mode !== DETREND_MODES.none) {
        if (typeof exports.fourier_detrend !== "function")
          throw new TypeError("this module has no fourier_detrend");
        exports.fourier_detrend(samplesAt, samplesAt, read, mode);
      }
      const result = first === 0
        ? exports.fourier(samplesAt, sinesAt, cosinesAt, amplitudesAt, 0, count, limit)
        : exports.fourier_range(samplesAt, sinesAt, cosinesAt, amplitudesAt, count, first, limit);
      return deliver(result, new Float64Array(buffer, sinesAt, slots),
                     new Float64Array(buffer, cosinesAt, slots),
                     new Float64Array(buffer, amplitudesAt, slots));
    } finally {
      release();
    }
  }

  /** Harmonics first ... limit - 1 of a Float64Array, as fresh arrays. */
  function analyseRange(samples, first, limit, mode = DETREND_MODES.none) {
    const start = Math.min(first, limit);
    return call(samples, samples.length, mode, start, limit, (result, s, c, a) => ({
      sines: s.slice(start, limit), cosines: c.slice(start, limit), amplitudes: a.slice(start, limit),
    }));
  }

  /** The samples detrended by the library (mode 1: mean, 2: line). */
  function detrend(samples, mode) {
    return call(samples, samples.length, mode, 1, 1, () =>
      new Float64Array(exports.memory.buffer, base, samples.length).slice());
  }

  function fourier(samples, sines, cosines, amplitudes, reserved, sampleCount, harmonicLimit) {
    const input = float64Array(samples, "samples");
    const outputs = [["sines", sines], ["cosines", cosines], ["amplitudes", amplitudes]]
      .map(([name, array]) => [name, float64Array(array, name)]);
    if (reserved !== null && reserved !== undefined && typeof reserved !== "number")
      throw new TypeError(`reserved must be a number, null or undefined, not ${describe(reserved)}`);
    const count = integer(sampleCount, "sampleCount", INT32_MIN, INT32_MAX);
    const limit = integer(harmonicLimit, "harmonicLimit", INT32_MIN, INT32_MAX);
    if (limit < 2) return 1;
    if (count > 0 && input.length < count)
      throw new RangeError(`samples has ${input.length} elements, fewer than sampleCount = ${count}`);
    for (const [name, array] of outputs)
      if (array.length < limit)
        throw new RangeError(`${name} has ${array.length} elements, fewer than harmonicLimit = ${limit}`);
    return call(input, count, DETREND_MODES.none, 0, limit, (result, ...written) => {
      // Index 0 is never written, as by the C call.
      outputs.forEach(([, array], k) => array.set(written[k].subarray(1, limit), 1));
      return result;
    });
  }

  return { analyseRange, detrend, fourier, simd, base,
           hasDetrend: () => typeof exports.fourier_detrend === "function" };
}
