/** The outputs of analyse(): entry k is harmonic harmonics[k]. */
export interface Analysis {
  /** The harmonic numbers, firstHarmonic ... harmonicLimit - 1. */
  harmonics: Float64Array;
  /** (2/N) sum_j samples[j] sin(6.28 i j / N) of harmonic i. */
  sines: Float64Array;
  /** (2/N) sum_j samples[j] cos(6.28 i j / N) of harmonic i. */
  cosines: Float64Array;
  /** sqrt(sine^2 + cosine^2) of harmonic i. */
  amplitudes: Float64Array;
}

export interface AnalyseOptions {
  /** The first harmonic computed (default 1), in [1, 2^31 - 1]. */
  firstHarmonic?: number;
}

/** Numbers as analyse() takes them: a Float64Array is used as it is. */
export type Samples = Float64Array | ArrayLike<number> | BigInt64Array | BigUint64Array |
  Float32Array | Int8Array | Uint8Array | Uint8ClampedArray | Int16Array | Uint16Array |
  Int32Array | Uint32Array;

/**
 * Harmonic analysis of one signal, bit for bit as the native library
 * computes it: harmonics 1 ... harmonicLimit - 1 (entry k is harmonic
 * k + 1), none for harmonicLimit = 1. Samples other than a Float64Array
 * are converted as Number() converts them. An empty signal gives NaN
 * everywhere (0/0).
 *
 * @throws TypeError for samples that are not numbers, a harmonicLimit that
 *   is not an integer, an unknown option.
 * @throws RangeError for harmonicLimit (or firstHarmonic) outside
 *   [1, 2^31 - 1], or a call too large for the module's memory.
 */
export function analyse(samples: Samples, harmonicLimit: number,
                        options?: AnalyseOptions): Analysis;

/**
 * The library's call itself: writes harmonic i = 1 ... harmonicLimit - 1 at
 * index i of sines, cosines and amplitudes (index 0 is never written) and
 * returns harmonicLimit, or 1 for harmonicLimit < 2 with nothing touched.
 * sampleCount <= 0 reads no sample (NaN for 0, zeros for negative counts).
 *
 * @throws TypeError for an argument of the wrong type.
 * @throws RangeError for arrays shorter than the call needs, or counts
 *   outside the 32-bit integers.
 */
export function fourier(samples: Float64Array, sines: Float64Array, cosines: Float64Array,
                        amplitudes: Float64Array, reserved: number | null | undefined,
                        sampleCount: number, harmonicLimit: number): number;

/** Whether the module in use is the SIMD128 one. */
export const simd: boolean;

/** Whether this engine validates SIMD128 code. */
export function simdSupported(): boolean;

export interface LoadOptions {
  /** Load the SIMD128 module (default: simdSupported()). */
  simd?: boolean;
  /** Where the module file is (default: beside fourier.js). */
  url?: string | URL;
}

/** Another instance of a module, e.g. the scalar one where SIMD128 runs too. */
export function load(options?: LoadOptions): Promise<{
  analyse: typeof analyse;
  fourier: typeof fourier;
  simd: boolean;
}>;
