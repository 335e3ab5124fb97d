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
  /** The first harmonic computed (default 1), in [1, 2^31 - 1]: a band. */
  firstHarmonic?: number;
  /**
   * The samples less their mean ("mean") or their least-squares line
   * ("linear"), computed by the library's fourier_detrend in a fixed order of
   * IEEE operations, the same bits everywhere; default "none": as given.
   */
  detrend?: "none" | "mean" | "linear";
}

export interface WorkerOptions extends AnalyseOptions {
  /**
   * Threads to run on, in [1, 256] (node worker_threads, browser Web
   * Workers), each with an instance of its own of the module; the result is
   * a promise, with the bits of the call on one thread. See
   * availableWorkers().
   */
  workers: number;
  /** Called after each piece of harmonics with how many are done, of total. */
  onProgress?: (done: number, total: number) => void;
  /** Aborting it ends the running threads and rejects (an AbortError). */
  signal?: AbortSignal;
}

/** Numbers as analyse() takes them: a Float64Array is used as it is. */
export type Samples = Float64Array | ArrayLike<number> | BigInt64Array | BigUint64Array |
  Float32Array | Int8Array | Uint8Array | Uint8ClampedArray | Int16Array | Uint16Array |
  Int32Array | Uint32Array;

/**
 * Harmonic analysis of one signal, bit for bit as the native library
 * computes it: harmonics firstHarmonic ... harmonicLimit - 1 (entry k is
 * harmonic firstHarmonic + k), none for harmonicLimit <= firstHarmonic.
 * Samples other than a Float64Array are converted as Number() converts
 * them; a typed array is read as its buffer holds it (whatever a subclass's
 * length says). An empty signal gives NaN everywhere (0/0).
 *
 * Every size is checked before anything is allocated: N samples and
 * harmonics up to L - 1 need 8 (N + 3L) bytes of module memory, at most
 * 4 GiB. Module memory above 64 MiB that a call needed is released after
 * it (the next call gets a fresh instance).
 *
 * @throws TypeError for samples that are not numbers, a view of a detached
 *   buffer, a harmonicLimit that is not an integer, an unknown option.
 * @throws RangeError for harmonicLimit (or firstHarmonic) outside
 *   [1, 2^31 - 1], or a call too large for the module's memory.
 */
export function analyse(samples: Samples, harmonicLimit: number,
                        options?: AnalyseOptions): Analysis;
/** With options.workers: the same analysis on several threads; errors reject. */
export function analyse(samples: Samples, harmonicLimit: number,
                        options: WorkerOptions): Promise<Analysis>;

/**
 * The samples less their mean or least-squares line, as analyse's detrend
 * option computes them (a new array; "none" copies).
 */
export function detrend(samples: Samples, mode: "none" | "mean" | "linear"): Float64Array;

/** The cores this process may use: a workers count that uses every one. */
export function availableWorkers(): Promise<number>;

/**
 * Ends the worker threads kept for later calls with options.workers (idle
 * ones do not keep a node process alive).
 */
export function closeWorkers(): void;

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
  detrend: typeof detrend;
  fourier: typeof fourier;
  simd: boolean;
  /** Ends this instance's worker threads. */
  close: () => void;
}>;
