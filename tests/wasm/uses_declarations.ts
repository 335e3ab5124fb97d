// A TypeScript user of the package, type-checked against fourier.d.ts
// (js_declarations): what the API takes compiles, and what it refuses at run
// time is refused by the types too (each @ts-expect-error must find one).
import { ReadError, analyse, availableWorkers, chooseHarmonics, closeWorkers, commandLine, detrend,
         fourier, load, readSamples, simd, simdSupported, spectrumWriters, type Analysis,
         type Harmonics, type SamplesRead } from "fourier";
const cores: Promise<number> = availableWorkers();
const read: SamplesRead = readSamples("t,v\n0,1\n", { name: "a.csv", column: "v", thousands: "none" });
const chosen2: Harmonics = chooseHarmonics(read.samples.length, { jobs: 4 });
const run = commandLine(["-c", "v", "--interval", "1/12"]);
const csv: string = spectrumWriters({ source: "a.csv", sampleCount: 1, first: 1, last: 1,
                                      ...analyse(read.samples, 2) }).text("csv");
const refused: boolean = new Error() instanceof ReadError;
// @ts-expect-error: not one of the tool's separators
readSamples("1\n", { separator: "|" });
// @ts-expect-error: not one of the tool's formats
spectrumWriters({ source: "", sampleCount: 0, first: 1, last: 0, ...analyse([], 1) }).text("xml");
const level: Float64Array = detrend([3, 4, 5], "linear");
closeWorkers();

const result: Analysis = analyse([1, 0, -1, 0], 3);
const amplitudes: Float64Array = result.amplitudes;
const split: Float64Array = analyse(new Int16Array(8), 5, { firstHarmonic: 2 }).harmonics;
const fromBigInts: Analysis = analyse(new BigInt64Array(4), 2);
const next: number = fourier(new Float64Array(4), new Float64Array(3), new Float64Array(3),
                             new Float64Array(3), null, 4, 3);
const chosen: boolean = simd && simdSupported();
const scalar: Promise<{ simd: boolean; analyse: typeof analyse }> = load({ simd: false });
const threaded: Promise<Analysis> = analyse([1, 0, -1, 0], 3, {
  workers: 2, firstHarmonic: 2, detrend: "mean", onProgress: (done: number, total: number) => {},
  signal: new AbortController().signal });
const elsewhere = load({ url: new URL("https://example.invalid/fourier.wasm") });

// @ts-expect-error: harmonicLimit is a number
analyse([1, 2], "3");
// @ts-expect-error: no such option
analyse([1, 2], 3, { worker: 2 });
// @ts-expect-error: a band of workers is a promise, not an Analysis
const notYet: Analysis = analyse([1, 2], 3, { workers: 2 });
// @ts-expect-error: no such detrend mode
analyse([1, 2], 3, { detrend: "quadratic" });
// @ts-expect-error: samples are numbers
analyse(["1", "2"], 3);
// @ts-expect-error: the raw call takes Float64Arrays
fourier([1, 2], new Float64Array(3), new Float64Array(3), new Float64Array(3), null, 2, 3);

export { read, chosen2, run, csv, refused, cores, level, notYet, threaded, amplitudes, split, fromBigInts, next, chosen, scalar, elsewhere };
