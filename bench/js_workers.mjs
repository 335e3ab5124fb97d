// The npm package's analyse() on 1, 2 and 4 workers (node worker_threads)
// against one worker and against the call on the calling thread, in one
// run, interleaved, the best of several repetitions each:
//   node bench/js_workers.mjs PACKAGE_DIR [N=100000] [LIMIT=4001] [REPETITIONS=3] [WORKERS=1,2,4]
// PACKAGE_DIR is the staged package of a wasm32 build (build/wasm32/package).
// Prints a Markdown table: seconds, speed-up over one worker and its share
// of the ideal k (k workers: k times as fast).
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, n = "100000", limit = "4001", repetitions = "3", counts = "1,2,4"] = process.argv.slice(2);
if (!packageDir) {
  console.error("usage: node bench/js_workers.mjs PACKAGE_DIR [N] [LIMIT] [REPETITIONS] [WORKERS]");
  process.exit(2);
}
const { analyse, closeWorkers, simd } = await import(pathToFileURL(path.join(packageDir, "fourier.js")).href);
const N = Number(n), L = Number(limit), R = Number(repetitions);
const workerCounts = counts.split(",").map(Number);
const samples = Float64Array.from({ length: N }, (_, j) => Math.sin(0.001 * j) + ((j * 7919) % 2001) / 1000);

const best = new Map();
const record = (key, seconds) => best.set(key, Math.min(best.get(key) ?? Infinity, seconds));
// Every worker count once before timing: threads started, code compiled.
for (const k of workerCounts) await analyse(samples, 65, { workers: k });
analyse(samples, 65);
for (let r = 0; r < R; ++r) {
  let started = performance.now();
  analyse(samples, L);
  record("calling thread", (performance.now() - started) / 1000);
  for (const k of workerCounts) {
    started = performance.now();
    await analyse(samples, L, { workers: k });
    record(k, (performance.now() - started) / 1000);
  }
}
closeWorkers();

const one = best.get(1) ?? best.get("calling thread");
const terms = N * (L - 1);
console.log(`N = ${N}, harmonics 1 ... ${L - 1} (${terms.toPrecision(3)} terms), ` +
            `${simd ? "SIMD128" : "scalar"} module, node ${process.versions.node}, ` +
            `${os.availableParallelism?.() ?? os.cpus().length} cores available, best of ${R}`);
console.log("");
console.log("| workers | seconds | ns a term | speed-up over 1 worker | share of k |");
console.log("|---|---|---|---|---|");
for (const key of ["calling thread", ...workerCounts]) {
  const seconds = best.get(key);
  const speedup = one / seconds;
  const share = typeof key === "number" ? `${(speedup / key).toFixed(2)}` : "";
  console.log(`| ${key} | ${seconds.toFixed(3)} | ${(seconds * 1e9 / terms).toFixed(2)} | ` +
              `${speedup.toFixed(2)} | ${share} |`);
}
