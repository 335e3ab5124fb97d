// Runs the shared case table through a WebAssembly module by way of the
// package's raw fourier(), and prints every output as the native case
// printer does, for a comparison bit for bit.
//   node run_cases.mjs PACKAGE_DIR MODULE INPUTS
// INPUTS is the native printer's `inputs` file; MODULE is fourier.wasm or
// fourier-simd.wasm in PACKAGE_DIR.
import { readFileSync, writeSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { runCases } from "./case_table.mjs";

const [packageDir, moduleName, inputsPath] = process.argv.slice(2);
const { load } = await import(pathToFileURL(path.join(packageDir, "fourier.js")).href);
const engine = await load({ simd: moduleName.includes("simd"),
                            url: pathToFileURL(path.join(packageDir, moduleName)) });
writeSync(1, runCases(engine, readFileSync(inputsPath, "utf8")));
