// ns per term of the WebAssembly modules under node, through the package's
// raw fourier() (which copies the samples in and the outputs out, as every
// call from JavaScript does):
//   node --no-experimental-fetch bench/wasm_bench.mjs PACKAGE_DIR [MIN_SECONDS] [REPETITIONS]
//        [N:L,N:L,...]
// Prints one JSON object: {"scalar/4096/1025": ns, ...}, each the best of
// REPETITIONS runs of at least MIN_SECONDS; the runs of the two modules
// alternate, so that a slow spell of the machine does not hit one alone.
// The shapes are (4096, 1025) and (256, 129) unless given.
import path from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, minSeconds = "0.5", repetitions = "5", shapeList] = process.argv.slice(2);
const { load } = await import(pathToFileURL(path.join(packageDir, "fourier.js")).href);
const modules = { scalar: await load({ simd: false }), simd: await load({ simd: true }) };
const SHAPES = shapeList
  ? shapeList.split(",").map((shape) => shape.split(":").map(Number))
  : [[4096, 1025], [256, 129]];

function nsPerTerm(engine, n, limit) {
  const samples = new Float64Array(n);
  for (let j = 0; j < n; ++j) samples[j] = Math.fround(((j * 7919) % 1000) / 1000 - 0.5);
  const out = [new Float64Array(limit), new Float64Array(limit), new Float64Array(limit)];
  engine.fourier(samples, ...out, null, n, limit);  // compiles the hot code before timing
  let calls = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  const budget = BigInt(Math.round(Number(minSeconds) * 1e9));
  while (elapsed < budget) {
    engine.fourier(samples, ...out, null, n, limit);
    ++calls;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / (calls * n * (limit - 1));
}

const best = {};
for (let r = 0; r < Number(repetitions); ++r)
  for (const [n, limit] of SHAPES)
    for (const [name, engine] of Object.entries(modules)) {
      const key = `${name}/${n}/${limit}`;
      best[key] = Math.min(best[key] ?? Infinity, nsPerTerm(engine, n, limit));
    }
console.log(JSON.stringify(best));
