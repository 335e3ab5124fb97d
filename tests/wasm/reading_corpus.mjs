// The command-line tool's whole reading corpus through the package's
// readSamples() under node, against the tool itself:
//   node reading_corpus.mjs PACKAGE_DIR FOURIER_ANALYSE CLI_TESTS OUT_JSON
// Every case of CLI_TESTS/cases (its reading options and input; the
// options of the analysis and the output are the tool's business, not the
// reader's) and every file of CLI_TESTS/data read with no option, with
// -c 1 and with -c 2. The tool runs each with -n 3 -f exact; the package
// must print the same text with the same warnings, or refuse with the same
// line. Cases the tool refuses as usage errors (exit 2) are options the
// reader never sees. OUT_JSON gets the corpus with the tool's results, for
// the same comparison in Chromium (page_test.py).
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { compare, runCase } from "./corpus_case.mjs";

const [packageDir, toolPath, cliTests, outJson] = process.argv.slice(2);
const tool = path.resolve(toolPath);
const pkg = await import(pathToFileURL(path.join(packageDir, "fourier.js")).href);

const READING_VALUES = { "-c": "column", "--column": "column", "--separator": "separator",
                         "--thousands": "thousands" };
const READING_FLAGS = { "--decimal-comma": ["decimalComma", true], "--all-fields": ["allFields", true],
                        "--header": ["header", "yes"], "--no-header": ["header", "no"] };
const OTHER_VALUES = new Set(["-n", "--harmonics", "--top", "--interval", "-f", "--format", "--svg",
                              "--frequencies", "-j", "--jobs", "--detrend"]);
const OTHER_FLAGS = new Set(["--log", "--progress"]);

// A case's arguments as { args (the reading ones), options, input, stdin },
// or null for a case that is not about reading a file.
function readingOf(lines) {
  const args = [], options = {};
  let input = null, stdin = null;
  for (let k = 0; k < lines.length; ++k) {
    const arg = lines[k];
    if (arg.startsWith("<")) { stdin = arg.slice(1); continue; }
    if (arg.startsWith(">") || arg.includes("@WORK@") || ["--demo", "--help", "-h", "--version", "--"]
      .includes(arg)) return null;
    const [flag, inline] = arg.startsWith("--") && arg.includes("=") ? [arg.slice(0, arg.indexOf("=")),
      arg.slice(arg.indexOf("=") + 1)] : /^-[cnfj]./.test(arg) ? [arg.slice(0, 2), arg.slice(2)]
      : [arg, undefined];
    if (flag in READING_VALUES || OTHER_VALUES.has(flag)) {
      const value = inline ?? lines[++k];
      if (value === undefined) return null;
      if (flag in READING_VALUES) {
        options[READING_VALUES[flag]] = value;
        args.push(flag, value);
      }
    } else if (flag in READING_FLAGS) {
      options[READING_FLAGS[flag][0]] = READING_FLAGS[flag][1];
      args.push(flag);
    } else if (OTHER_FLAGS.has(flag)) {
      continue;
    } else if (arg.startsWith("-") && arg !== "-") {
      return null;
    } else {
      if (input !== null) return null;
      input = arg;
    }
  }
  if (input === null || input === "-") {
    if (stdin === null) return null;
    return { args, options, input: stdin, stdin: true };
  }
  return { args, options, input, stdin: false };
}

function toolRun(cwd, reading) {
  const command = [...reading.args, "-n", "3", "-f", "exact"];
  if (!reading.stdin) command.push("--", reading.input);
  const done = spawnSync(tool, command, { cwd, input: reading.stdin ? readFileSync(path.join(cwd, reading.input)) : "",
                                          encoding: "utf8" });
  const lines = done.stderr.split("\n").filter((line) => line !== "");
  const strip = (line) => line.replace(/^fourier-analyse: /, "");
  if (done.status === 0)
    return { status: 0, stdout: done.stdout,
             warnings: lines.map(strip).filter((l) => l.startsWith("warning: ")).map((l) => l.slice(9)) };
  return { status: done.status, error: lines.map(strip).join("\n") };
}

const corpus = [];
let usage = 0;
let notFiles = 0;
function add(label, cwd, reading) {
  const file = path.join(cwd, reading.input);
  // A missing file or a directory is the tool's to open, not the reader's.
  if (!existsSync(file) || !statSync(file).isFile()) {
    ++notFiles;
    return;
  }
  const expect = toolRun(cwd, reading);
  if (expect.status === 2) {
    ++usage;
    return;
  }
  const bytes = readFileSync(path.join(cwd, reading.input));
  corpus.push({ label, name: reading.stdin ? "standard input" : reading.input, options: reading.options,
                bytes: bytes.toString("base64"), expect });
}

const casesDir = path.join(cliTests, "cases");
const used = new Set();
for (const group of readdirSync(casesDir).sort()) {
  for (const file of readdirSync(path.join(casesDir, group)).sort()) {
    if (!file.endsWith(".args")) continue;
    const cwd = path.join(casesDir, group);
    const lines = readFileSync(path.join(cwd, file), "utf8").split("\n").filter((l) => l !== "");
    const reading = readingOf(lines);
    if (!reading) continue;
    used.add(path.resolve(cwd, reading.input));
    add(`${group}/${file.replace(/\.args$/, "")}`, cwd, reading);
  }
}
const dataDir = path.join(cliTests, "data");
function walk(dir) {
  for (const name of readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) walk(full);
    else
      for (const args of [[], ["-c", "1"], ["-c", "2"]])
        add(`data/${path.relative(dataDir, full)} ${args.join(" ")}`.trim(), dir,
            { args, options: args.length ? { column: args[1] } : {}, input: name, stdin: false });
  }
}
walk(dataDir);

const results = corpus.map((c) => runCase(pkg, { ...c, bytes: Buffer.from(c.bytes, "base64") }));
const faults = compare(results, corpus);
writeFileSync(outJson, JSON.stringify(corpus));
const refused = corpus.filter((c) => c.expect.status !== 0).length;
console.log(`${corpus.length} readings (${corpus.length - refused} read, ${refused} refused; ` +
            `${usage} usage errors and ${notFiles} inputs that are no files left to the tool), ${faults.length} differ from fourier-analyse`);
for (const fault of faults) console.log(`FAIL ${fault}`);
process.exit(faults.length ? 1 : 0);
