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

/** A refusal of fourier-analyse's reader or option parser. */
export class ReadError extends Error {
  name: "ReadError";
  /** The tool's exit status: 1 for the data, 2 for the options. */
  status: number;
  /** What the reader saw before it refused (a read only): as in SamplesRead. */
  columns?: string[];
  header?: boolean;
  fields?: number;
}

export interface ReadOptions {
  /** The input's name in messages (default "input"). */
  name?: string;
  /** A column number from 1, a header name, "#N" (always a number) or "name:X". */
  column?: string | number;
  /** Default: found from the file. */
  separator?: "," | ";" | "\t" | "tab" | " " | "space";
  /** ',' is the decimal mark. */
  decimalComma?: boolean;
  /** What groups thousands; default: detected, and a field that could be either refused. */
  thousands?: "," | "." | "'" | " " | "space" | "none";
  /** Default "detect". */
  header?: "detect" | "yes" | "no";
  /** Every field a sample, line by line (samples written several to a line). */
  allFields?: boolean;
}

export interface SamplesRead {
  samples: Float64Array;
  /** The tool's warnings (a sample that is not finite), without its name. */
  warnings: string[];
  /** The header's names (empty without a header). */
  columns: string[];
  header: boolean;
  /** The fields of the line that decided the header. */
  fields: number;
}

/**
 * Samples from delimited text, read by fourier-analyse's own reader (its C
 * compiled to fourier-io.wasm): the same samples, or the same one-line
 * refusal, as the tool for the same bytes and options. Strings are read as
 * their UTF-8 bytes.
 *
 * @throws ReadError with the tool's message (without "fourier-analyse: ").
 * @throws TypeError for an option that is not one of the tool's.
 */
export function readSamples(bytes: Uint8Array | ArrayBuffer | string,
                            options?: ReadOptions): SamplesRead;

export interface Harmonics {
  first: number;
  last: number;
  /** The harmonics below N/2 when the default count stopped short of them, else 0. */
  cut: number;
  /** The default count's budget of terms (per job, times the jobs). */
  budget: number;
}

/**
 * The harmonics fourier-analyse analyses for N samples on `jobs` threads:
 * first/last as --harmonics A-B (0: an end not given), low/high as
 * --frequencies in the unit of interval.
 */
export function chooseHarmonics(sampleCount: number, options?: {
  first?: number; last?: number; low?: number; high?: number; interval?: number; jobs?: number;
}): Harmonics;

/**
 * A run as fourier-analyse's command line states it (without a FILE),
 * checked by the tool's parser: its reading, its choice of harmonics and
 * its analysis options.
 * @throws ReadError of status 2 with the tool's usage message.
 */
export function commandLine(args: string[]): {
  read(bytes: Uint8Array | ArrayBuffer | string, name: string): SamplesRead;
  choose(sampleCount: number, jobs?: number): Harmonics;
  interval: number;
  detrend: "mean" | "linear" | null;
  top: number;
  low?: number;
  high?: number;
};

export interface Spectrum {
  source: string;
  sampleCount: number;
  /** Harmonics first ... last; entry k of the arrays is harmonic first + k. */
  first: number;
  last: number;
  sines: Float64Array;
  cosines: Float64Array;
  amplitudes: Float64Array;
  /** A band of frequencies (-1: an open end), stated in the header. */
  low?: number;
  high?: number;
  detrend?: "mean" | "linear" | null;
  interval?: number;
  top?: number;
  /** As Harmonics.cut and .budget, for the note of a default count. */
  cut?: number;
  defaultTerms?: number;
  jobs?: number;
}

/** fourier-analyse's writers for one spectrum: its text formats, its SVG, its hint. */
export function spectrumWriters(spectrum: Spectrum): {
  text(format: "table" | "csv" | "json" | "exact"): string;
  svg(log?: boolean): string;
  /** The tool's hint lines when the samples' mean outweighs a ranked harmonic. */
  hint(samples: Float64Array, format?: "table" | "csv" | "json" | "exact"): string[];
};
