// The modules as they ship: each imports nothing and exports its memory,
// fourier, fourier_range and fourier_detrend alone; the SIMD one validates where the engine
// has SIMD128 (as it does here) and the package's probe agrees.
//   node check_modules.mjs PACKAGE_DIR
import { readFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import assert from "node:assert/strict";

const packageDir = process.argv[2];
const { simdSupported, simd } = await import(pathToFileURL(path.join(packageDir, "fourier.js")).href);
for (const name of ["fourier.wasm", "fourier-simd.wasm"]) {
  const bytes = readFileSync(path.join(packageDir, name));
  assert.ok(WebAssembly.validate(bytes), `${name} does not validate`);
  const module = new WebAssembly.Module(bytes);
  assert.deepEqual(WebAssembly.Module.imports(module), [], `${name} imports something`);
  const exports = WebAssembly.Module.exports(module).map((e) => `${e.kind} ${e.name}`).sort();
  assert.deepEqual(exports, ["function fourier", "function fourier_detrend", "function fourier_range",
                                "memory memory"],
                   `${name} exports`);
  console.log(`${name}: ${bytes.length} bytes, no imports, exports ${exports.join(", ")}`);
}
assert.equal(simdSupported(), true, "node has SIMD128, the probe must say so");
assert.equal(simd, true, "the package must have chosen the SIMD128 module");

// The io module (the tool's reader and writers) imports what io.js provides,
// and nothing else: WASI's stream calls and the stat calls of the tool's
// same-file checks, which never find a file here.
const io = new WebAssembly.Module(readFileSync(path.join(packageDir, "fourier-io.wasm")));
const imports = WebAssembly.Module.imports(io).map((i) => `${i.module}.${i.name}`).sort();
assert.deepEqual(imports, [
  "env.__syscall_fstat64", "env.__syscall_fstatat64", "env.__syscall_lstat64", "env.__syscall_stat64",
  "env.emscripten_notify_memory_growth", "wasi_snapshot_preview1.fd_close",
  "wasi_snapshot_preview1.fd_seek", "wasi_snapshot_preview1.fd_write"], "fourier-io.wasm imports");
console.log(`fourier-io.wasm: imports ${imports.join(", ")}`);
