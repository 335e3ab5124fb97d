// The page's work, off the page's thread: reading (the tool's reader), the
// analysis (the package's workers, each a thread of its own), and the
// tool's writers. The page starts one of these per request and ends it to
// cancel; the analysis's threads end with it.
//
// Messages in:  { type: "columns", bytes, name, args }
//               { type: "run", file | bytes, name, args, log, workers, limits }
// Messages out: { type: "columns", columns, header, fields }
//               { type: "stage", text }   { type: "progress", done, total }
//               { type: "refused", message }   { type: "error", message }
//               { type: "done", ... }
// The package loads its modules as it is imported; the handler is set
// before that ends, so that no message sent meanwhile is lost.
const loading = import("../fourier.js");
let analyse, commandLine, spectrumWriters;

const post = (message) => postMessage(message);

// How much work a tab takes on: about this many seconds of analysis, and
// this many bytes of memory for the samples, their copies in the workers
// and the outputs.
export const PAGE_SECONDS = 120;
export const PAGE_BYTES = 2 ** 30;

function plural(n, word) {
  return `${n.toLocaleString("en")} ${word}${n === 1 ? "" : "s"}`;
}

function duration(seconds) {
  if (seconds < 90) return `${seconds.toPrecision(2)} s`;
  if (seconds < 5400) return `${Math.round(seconds / 60)} min`;
  return `${(seconds / 3600).toPrecision(2)} h`;
}

// Nanoseconds a term on one worker, measured on this machine: the fastest
// of three analyses of 2^20 terms (the first runs while the engine still
// compiles the module's optimised code).
let nsPerTerm = null;
function measureTerm() {
  if (nsPerTerm === null) {
    const probe = new Float64Array(16384).map((_, j) => Math.sin(j));
    let fastest = Infinity;
    for (let k = 0; k < 3; ++k) {
      const started = performance.now();
      analyse(probe, 65);
      fastest = Math.min(fastest, performance.now() - started);
    }
    nsPerTerm = Math.max(0.2, fastest * 1e6 / (16384 * 64));
  }
  return nsPerTerm;
}

// The request's size, or the reason it is too large for the tab: the
// terms in time on the workers, and the memory of samples and outputs.
function refusal(n, first, last, workers) {
  const harmonics = last - first + 1;
  const terms = n * harmonics;
  const seconds = terms * measureTerm() * 1e-9 / workers;
  const bytes = 8 * n * (workers + 2) + 200 * (last + 1);
  const size = `${plural(n, "sample")} x ${plural(harmonics, "harmonic")} = ${terms.toPrecision(3)} terms`;
  if (seconds > PAGE_SECONDS) {
    const fit = Math.max(1, Math.floor(PAGE_SECONDS * 1e9 * workers / (measureTerm() * n)));
    return `${size}: about ${duration(seconds)} on ${plural(workers, "worker")} at ` +
      `${measureTerm().toPrecision(2)} ns a term, more than the ${duration(PAGE_SECONDS)} this ` +
      `page takes on; at ${plural(n, "sample")} that is ${plural(fit, "harmonic")} ` +
      `(fourier-analyse runs any size)`;
  }
  if (bytes > PAGE_BYTES)
    return `${size} need about ${(bytes / 2 ** 20).toFixed(0)} MB here, more than the ` +
      `${PAGE_BYTES / 2 ** 20} MB this page uses; fewer workers or fewer samples fit ` +
      `(fourier-analyse runs any size)`;
  return null;
}

async function columns({ bytes, name, args }) {
  try {
    const read = commandLine(args).read(bytes, name);
    post({ type: "columns", columns: read.columns, header: read.header, fields: read.fields });
  } catch (error) {
    post({ type: "columns", columns: error.columns ?? [], header: error.header ?? false,
           fields: error.fields ?? 0 });
  }
}

async function run(request) {
  const started = performance.now();
  const options = commandLine(request.args);
  post({ type: "stage", text: `reading ${request.name}` });
  const bytes = request.file ? new Uint8Array(await request.file.arrayBuffer()) : request.bytes;
  const read = options.read(bytes, request.name);
  const n = read.samples.length;
  const workers = request.workers;
  const chosen = options.choose(n, workers);
  const tooLarge = refusal(n, chosen.first, chosen.last, workers);
  if (tooLarge) return post({ type: "refused", message: tooLarge });
  const readMs = performance.now() - started;
  const terms = n * (chosen.last - chosen.first + 1);
  post({ type: "stage", text: `analysing ${plural(n, "sample")}, harmonics ${chosen.first} to ` +
         `${chosen.last} (${terms.toPrecision(3)} terms) on ${plural(workers, "worker")}`, terms });
  const analysisStarted = performance.now();
  const result = await analyse(read.samples, chosen.last + 1, {
    firstHarmonic: chosen.first, detrend: options.detrend ?? undefined, workers,
    onProgress: (done, total) => post({ type: "progress", done, total }),
  });
  const analysisMs = performance.now() - analysisStarted;
  const writers = spectrumWriters({
    source: request.name, sampleCount: n, first: chosen.first, last: chosen.last, ...result,
    low: options.low, high: options.high, detrend: options.detrend, interval: options.interval,
    top: options.top, cut: chosen.cut, defaultTerms: chosen.budget, jobs: workers,
  });
  const hint = options.detrend ? [] : writers.hint(read.samples, "table");
  post({
    type: "done", sampleCount: n, first: chosen.first, last: chosen.last, terms,
    warnings: read.warnings, hint, readMs, analysisMs,
    table: writers.text("table"), csv: writers.text("csv"), json: writers.text("json"),
    exact: writers.text("exact"), svg: writers.svg(request.log),
  });
}

onmessage = async (event) => {
  const request = event.data;
  try {
    ({ analyse, commandLine, spectrumWriters } = await loading);
    if (request.type === "columns") await columns(request);
    else await run(request);
  } catch (error) {
    post({ type: "error", message: error.name === "ReadError" ? error.message : String(error) });
  }
};
