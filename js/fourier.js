// Harmonic analysis of sampled signals on WebAssembly, bit for bit as the
// native library computes it: the same C++ compiled to a module that imports
// nothing, so its arithmetic is WebAssembly's own (IEEE 754 double, round to
// nearest, no fused multiply-add), the same on every engine.
//
// Two modules hold the library: fourier-simd.wasm (the SIMD128 variant) and
// fourier.wasm (the scalar variant). An engine without SIMD128
// refuses the first as a whole, so the choice is made here, once, by
// WebAssembly.validate; both give the same bits.

import {
  INT32_MAX, asSamples, checkSize, describe, detrendMode, instance, integer, isNode, sampleCount,
} from "./library.js";
import { MAX_WORKERS, availableWorkers, pool } from "./workers.js";
import { ReadError, loadIO } from "./io.js";

export { availableWorkers };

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

export async function fetchBytes(url) {
  if (url.protocol === "file:" && isNode) {
    // Only node reads files; a browser never takes this path.
    const { readFile } = await import("node:fs/promises");
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`cannot fetch ${url}: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}

const OPTIONS = new Set(["firstHarmonic", "detrend", "workers", "onProgress", "signal"]);

// The options of analyse(), checked: { first, mode, workers (0: on this
// thread), onProgress, signal }.
function analyseOptions(options) {
  if (options === null || typeof options !== "object")
    throw new TypeError(`options must be an object, not ${describe(options)}`);
  for (const key of Object.keys(options))
    if (!OPTIONS.has(key)) throw new TypeError(`unknown option ${JSON.stringify(key)}`);
  const first = options.firstHarmonic === undefined
    ? 1 : integer(options.firstHarmonic, "options.firstHarmonic", 1, INT32_MAX);
  const workers = options.workers === undefined
    ? 0 : integer(options.workers, "options.workers", 1, MAX_WORKERS);
  const { onProgress, signal } = options;
  if (onProgress !== undefined && typeof onProgress !== "function")
    throw new TypeError(`options.onProgress must be a function, not ${describe(onProgress)}`);
  if (signal !== undefined && !(typeof signal === "object" && signal !== null &&
                                typeof signal.aborted === "boolean" &&
                                typeof signal.addEventListener === "function"))
    throw new TypeError(`options.signal must be an AbortSignal, not ${describe(signal)}`);
  if (!workers && (onProgress !== undefined || signal !== undefined))
    throw new TypeError("options.onProgress and options.signal come with options.workers");
  return { first, mode: detrendMode(options.detrend), workers, onProgress, signal };
}

function engine(module, simd) {
  const here = instance(module, simd);
  let threads = null;

  // The result's arrays, allocated once every size is known to fit.
  function outputs(start, limit) {
    const count = limit - start;
    const harmonics = new Float64Array(count);
    for (let k = 0; k < count; ++k) harmonics[k] = start + k;
    return { harmonics, sines: new Float64Array(count), cosines: new Float64Array(count),
             amplitudes: new Float64Array(count) };
  }

  async function analyseInWorkers(signal, start, limit, o) {
    const samples = o.mode ? here.detrend(signal, o.mode) : signal;
    const out = outputs(start, limit);
    threads ??= pool(module, simd);
    await threads.run(samples, start, limit, o.workers, out, o);
    return out;
  }

  // With options.workers the result is a promise, and so is every error.
  function analyse(samples, harmonicLimit, options = {}) {
    if (typeof options !== "object" || options === null || options.workers === undefined)
      return analyseHere(samples, harmonicLimit, options);
    try {
      return analyseHere(samples, harmonicLimit, options);
    } catch (error) {
      return Promise.reject(error);
    }
  }

  function analyseHere(samples, harmonicLimit, options) {
    // Every size is checked before the samples are converted or anything
    // is allocated.
    const count = sampleCount(samples);
    const limit = integer(harmonicLimit, "harmonicLimit", 1, INT32_MAX);
    const o = analyseOptions(options);
    if (o.mode && !here.hasDetrend()) throw new TypeError("this module has no fourier_detrend");
    const start = Math.min(o.first, limit);
    checkSize(count, limit, here.base);
    const signal = asSamples(samples);
    if (o.workers) return analyseInWorkers(signal, start, limit, o);
    if (start === limit) return outputs(start, limit);
    const r = here.analyseRange(signal, start, limit, o.mode);
    return { harmonics: outputs(start, limit).harmonics, ...r };
  }

  function detrend(samples, mode) {
    const m = detrendMode(mode);
    const signal = asSamples(samples);
    if (m === 0) return Float64Array.from(signal);
    if (!here.hasDetrend()) throw new TypeError("this module has no fourier_detrend");
    return here.detrend(signal, m);
  }

  // Ends the threads kept for the workers option.
  function close() {
    threads?.close();
    threads = null;
  }

  return { analyse, detrend, fourier: here.fourier, simd, close };
}

/**
 * Loads a module and returns its { analyse, detrend, fourier, simd, close }. Options:
 * simd (default: whether the engine validates SIMD128) and url (the module
 * file; default fourier-simd.wasm or fourier.wasm beside this file).
 */
export async function load(options = {}) {
  const simd = options.simd === undefined ? simdSupported() : Boolean(options.simd);
  const url = options.url === undefined
    ? new URL(simd ? "./fourier-simd.wasm" : "./fourier.wasm", import.meta.url)
    : new URL(options.url, import.meta.url);
  const module = await WebAssembly.compile(await fetchBytes(url));
  return engine(module, simd);
}

const [loaded, io] = await Promise.all([load(), loadIO(fetchBytes)]);

/** Samples from bytes as fourier-analyse reads them; see fourier.d.ts. */
export const readSamples = io.readSamples;
/** The harmonics fourier-analyse chooses for N samples; see fourier.d.ts. */
export const chooseHarmonics = io.chooseHarmonics;
/** fourier-analyse's writers for one analysis; see fourier.d.ts. */
export const spectrumWriters = io.writers;
/** A run as fourier-analyse's options state it; see fourier.d.ts. */
export const commandLine = io.run;
export { ReadError };

/** The library's analysis of one signal; see fourier.d.ts. */
export const analyse = loaded.analyse;
/** The library's call itself, on caller-owned Float64Arrays; see fourier.d.ts. */
export const fourier = loaded.fourier;
/** The samples less their mean or least-squares line; see fourier.d.ts. */
export const detrend = loaded.detrend;
/** Whether the loaded module is the SIMD128 one. */
export const simd = loaded.simd;
/** Ends the worker threads kept for later calls; see fourier.d.ts. */
export const closeWorkers = loaded.close;
