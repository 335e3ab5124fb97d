// The command-line tool's reader and writers, from fourier-io.wasm (its C
// compiled with emscripten's C library): readSamples() reads bytes by the
// tool's rules and refuses with the tool's one-line messages, and the
// writers give the tool's text outputs and SVG picture byte for byte.
//
// The module imports WASI's fd_write, which carries what the tool's
// functions print on stderr (kept here as messages), and three calls of the
// C library's stream and memory code that never act on a file here.

import { describe } from "./library.js";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** The error of a read that fourier-analyse refuses: its message, its exit status. */
export class ReadError extends Error {
  constructor(message, status) {
    super(message);
    this.name = "ReadError";
    this.status = status;
  }
}

// The tool's format numbers (write_text.h).
export const FORMATS = Object.freeze({ table: 0, csv: 1, json: 2, exact: 3 });
const SEPARATORS = { ",": 44, ";": 59, "\t": 9, tab: 9, " ": 32, space: 32 };
const THOUSANDS = { ",": 44, ".": 46, "'": 39, " ": 32, space: 32, none: 110 };
const HEADERS = { detect: 0, yes: 1, no: 2 };
const READ_OPTIONS = new Set(["name", "column", "separator", "decimalComma", "thousands", "header",
                              "allFields"]);

function choice(table, value, name) {
  if (value === undefined) return 0;
  if (typeof value === "string" && Object.hasOwn(table, value)) return table[value];
  throw new TypeError(`${name} must be one of ${Object.keys(table).map((k) => JSON.stringify(k))
    .join(", ")}, not ${describe(value)}`);
}

function asBytes(bytes) {
  if (typeof bytes === "string") return encoder.encode(bytes);
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  if (ArrayBuffer.isView(bytes)) return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  throw new TypeError(`bytes must be a Uint8Array, an ArrayBuffer or a string, not ${describe(bytes)}`);
}

/** An instance of the compiled io module. */
export function ioInstance(module) {
  const streams = { 1: [], 2: [] };
  let memory = null;
  const wasi = {
    fd_write(fd, iovs, count, written) {
      const view = new DataView(memory.buffer);
      let total = 0;
      for (let k = 0; k < count; ++k) {
        const at = view.getUint32(iovs + 8 * k, true), length = view.getUint32(iovs + 8 * k + 4, true);
        streams[fd]?.push(new Uint8Array(memory.buffer, at, length).slice());
        total += length;
      }
      view.setUint32(written, total, true);
      return 0;
    },
    fd_close: () => 0,
    fd_seek: () => 70, // ESPIPE: no stream here is a file
  };
  // The tool asks whether two names are the same file (an output that is
  // its input): here no name is a file.
  const noFile = () => -44; // -ENOENT
  const exports = new WebAssembly.Instance(module, {
    wasi_snapshot_preview1: wasi,
    env: { emscripten_notify_memory_growth: () => {}, __syscall_fstat64: noFile,
           __syscall_stat64: noFile, __syscall_fstatat64: noFile, __syscall_lstat64: noFile },
  }).exports;
  memory = exports.memory;
  exports._initialize();

  const bytesAt = (at, size) => new Uint8Array(memory.buffer, at, size);
  function cString(at) {
    const all = new Uint8Array(memory.buffer);
    let end = at;
    while (all[end] !== 0) ++end;
    return decoder.decode(all.subarray(at, end));
  }
  function withString(text, use) {
    if (text === null || text === undefined) return use(0);
    const encoded = encoder.encode(text);
    const at = exports.io_alloc(encoded.length + 1);
    bytesAt(at, encoded.length + 1).set([...encoded, 0]);
    try {
      return use(at);
    } finally {
      exports.io_free(at);
    }
  }
  // What the tool printed on stderr since the last look, as lines.
  function stderrLines() {
    const text = streams[2].map((b) => decoder.decode(b)).join("");
    streams[2].length = 0;
    return text.split("\n").filter((line) => line !== "");
  }
  function keptMessages() {
    const lines = cString(exports.io_messages()).split("\n").filter((line) => line !== "");
    exports.io_clear_messages();
    return lines.map((line) => {
      const cut = line.indexOf(": ");
      return { kind: line.slice(0, cut), text: line.slice(cut + 2) };
    });
  }

  /**
   * Samples from bytes by the tool's rules: { samples, warnings, columns,
   * header, fields }. A refusal is a ReadError with the tool's line.
   */
  function readSamples(bytes, options = {}) {
    const input = asBytes(bytes);
    if (options === null || typeof options !== "object")
      throw new TypeError(`options must be an object, not ${describe(options)}`);
    for (const key of Object.keys(options))
      if (!READ_OPTIONS.has(key)) throw new TypeError(`unknown option ${JSON.stringify(key)}`);
    const name = options.name === undefined ? "input" : String(options.name);
    const column = options.column === undefined || options.column === null ? null : String(options.column);
    const separator = choice(SEPARATORS, options.separator, "options.separator");
    const thousands = choice(THOUSANDS, options.thousands, "options.thousands");
    const header = choice(HEADERS, options.header, "options.header");
    return readWith(input, name, (at, n) => withString(column, (c) =>
      exports.io_read(at, input.length, n, c, separator, options.decimalComma ? 1 : 0, thousands,
                      header, options.allFields ? 1 : 0)));
  }

  // A read of input by read(bytes, nameString), as readSamples returns it.
  function readWith(input, name, read) {
    const at = exports.io_alloc(input.length);
    let status;
    try {
      bytesAt(at, input.length).set(input);
      status = withString(name, (n) => read(at, n));
    } finally {
      exports.io_free(at);
    }
    const messages = keptMessages();
    const columns = [];
    if (exports.io_column_header()) {
      const count = exports.io_column_count();
      let p = exports.io_column_names();
      for (let k = 0; k < count; ++k) {
        const text = cString(p);
        columns.push(text);
        p += encoder.encode(text).length + 1;
      }
    }
    const shape = { columns, header: exports.io_column_header() === 1,
                    fields: exports.io_column_fields() };
    if (status !== 0) {
      const error = messages.find((m) => m.kind === "error");
      exports.io_free_samples();
      throw Object.assign(new ReadError(error ? error.text : `${name}: not read`, status), shape);
    }
    const count = exports.io_sample_count();
    const samples = new Float64Array(memory.buffer, exports.io_samples(), count).slice();
    exports.io_free_samples();
    return { samples, warnings: messages.filter((m) => m.kind === "warning").map((m) => m.text),
             ...shape };
  }

  /**
   * A run as fourier-analyse's options state it (no FILE; every option
   * checked by the tool's own parser, a usage error a ReadError of status
   * 2): { read(bytes, name), choose(sampleCount, jobs), interval, detrend,
   * top, low, high }.
   */
  let runMemory = [];
  function run(args) {
    // The options of the run before point into its strings: freed now.
    for (const p of runMemory.splice(0)) exports.io_free(p);
    const strings = ["fourier-analyse", ...args.map(String)];
    const pointers = strings.map((text) => {
      const encoded = encoder.encode(text);
      const at = exports.io_alloc(encoded.length + 1);
      bytesAt(at, encoded.length + 1).set([...encoded, 0]);
      return at;
    });
    const argv = exports.io_alloc(4 * (pointers.length + 1));
    const view = new DataView(memory.buffer);
    pointers.forEach((p, k) => view.setUint32(argv + 4 * k, p, true));
    view.setUint32(argv + 4 * pointers.length, 0, true);
    runMemory = [...pointers, argv];
    // The parsed options point into these strings: they stay for the run.
    const status = exports.io_parse(strings.length, argv);
    const lines = stderrLines();
    if (status >= 0)
      throw new ReadError(lines.map((l) => l.replace(/^fourier-analyse: /, "")).join(" "), status);
    const detrend = [null, "mean", "linear"][exports.io_parsed_detrend()] ?? null;
    return {
      read: (bytes, name) => readWith(asBytes(bytes), name, (at, n) =>
        exports.io_read_parsed(at, asBytes(bytes).length, n)),
      choose(sampleCount, jobs = 1) {
        const status = exports.io_choose_parsed(sampleCount, jobs);
        const lines = stderrLines();
        if (status !== 0)
          throw new ReadError(lines.join(" ").replace(/^fourier-analyse: /, ""), status);
        return { first: exports.io_chosen_first(), last: exports.io_chosen_last(),
                 cut: exports.io_chosen_cut(),
                 budget: exports.io_default_terms_per_job() * jobs };
      },
      interval: exports.io_parsed_interval(),
      detrend,
      top: exports.io_parsed_top(),
      low: exports.io_parsed_by_frequency() ? exports.io_parsed_low() : undefined,
      high: exports.io_parsed_by_frequency() ? exports.io_parsed_high() : undefined,
    };
  }

  /**
   * The harmonics of a run as the tool chooses them on `jobs` threads:
   * { first, last, cut, budget } (cut: the harmonics below N/2 when the
   * default count stopped short of them, else 0; budget: the default's
   * terms), or a ReadError with the tool's usage message. first/last as
   * --harmonics A-B (0: an end not given), low/high as --frequencies.
   */
  function chooseHarmonics(sampleCount, { first = 0, last = 0, low, high, interval = 0,
                                          jobs = 1 } = {}) {
    const budget = exports.io_default_terms_per_job() * jobs;
    const byFrequency = low !== undefined || high !== undefined;
    const status = exports.io_choose(sampleCount, first, last, byFrequency ? 1 : 0,
                                     low === undefined ? 0 : 1, low ?? 0,
                                     high === undefined ? 0 : 1, high ?? 0, interval, budget);
    const lines = stderrLines();
    if (status !== 0) throw new ReadError(lines.join(" ").replace(/^fourier-analyse: /, ""), status);
    return { first: exports.io_chosen_first(), last: exports.io_chosen_last(),
             cut: exports.io_chosen_cut(), budget };
  }

  /**
   * The tool's writers for one analysis: spectrum is { source, sampleCount,
   * first, last, sines, cosines, amplitudes (entry k: harmonic first + k),
   * low, high (a band of frequencies, -1 for an open end), detrend,
   * interval, top, cut, defaultTerms, jobs }. Returns { text(format),
   * svg(log), hint(samples) }.
   */
  function writers(spectrum) {
    const { first, last } = spectrum;
    const at = exports.io_outputs(last);
    if (!at) throw new RangeError(`no memory for the outputs of ${last} harmonics`);
    const slots = last + 1;
    const outputs = new Float64Array(memory.buffer, at, 3 * slots);
    outputs.set(spectrum.sines, first);
    outputs.set(spectrum.cosines, slots + first);
    outputs.set(spectrum.amplitudes, 2 * slots + first);
    const byFrequency = spectrum.low !== undefined || spectrum.high !== undefined;
    const made = withString(spectrum.source, (s) => exports.io_spectrum(
      s, spectrum.sampleCount, first, last, byFrequency ? 1 : 0, spectrum.low ?? -1,
      spectrum.high ?? -1, { mean: 1, linear: 2 }[spectrum.detrend] ?? 0, spectrum.interval ?? 0,
      spectrum.top ?? 0, spectrum.cut ?? 0, spectrum.defaultTerms ?? 0, spectrum.jobs ?? 1));
    if (made !== 0) throw new RangeError("no memory for the spectrum");
    const taken = (p) => {
      if (!p) throw new RangeError("no memory for the output");
      return decoder.decode(bytesAt(p, exports.io_written_size()));
    };
    return {
      text: (format) => taken(exports.io_write_text(choice(FORMATS, format, "format"))),
      svg: (log = false) => taken(exports.io_write_svg(log ? 1 : 0)),
      hint(samples, format = "table") {
        const n = samples.length;
        const p = exports.io_alloc(n * 8);
        try {
          new Float64Array(memory.buffer, p, n).set(samples);
          exports.io_hint(p, choice(FORMATS, format, "format"));
        } finally {
          exports.io_free(p);
        }
        return stderrLines().map((line) => line.replace(/^fourier-analyse: /, ""));
      },
    };
  }

  const limits = Object.freeze({ defaultTermsPerJob: exports.io_default_terms_per_job(),
                                  maxHarmonics: exports.io_max_harmonics() });
  return { readSamples, chooseHarmonics, writers, run, limits,
           memoryBytes: () => memory.buffer.byteLength };
}

// Memory an io instance keeps after a call: one that needed more is
// replaced by a fresh instance, so that the grown memory can be collected.
const RETAINED_IO_BYTES = 64 * 2 ** 20;

/**
 * The io module, compiled from url (default: fourier-io.wasm beside this
 * file): { readSamples, chooseHarmonics, writers }, each call on an
 * instance that a large call before it has not left grown.
 */
export async function loadIO(fetchBytes, url = new URL("./fourier-io.wasm", import.meta.url)) {
  const module = await WebAssembly.compile(await fetchBytes(url));
  let current = ioInstance(module);
  const fresh = (result) => {
    if (current.memoryBytes() > RETAINED_IO_BYTES) current = ioInstance(module);
    return result;
  };
  return {
    module,
    readSamples: (bytes, options) => {
      try {
        return current.readSamples(bytes, options);
      } finally {
        fresh();
      }
    },
    chooseHarmonics: (n, options) => current.chooseHarmonics(n, options),
    limits: current.limits,
    // A run's options and its reading stay on one instance.
    run: (args) => {
      fresh();
      return current.run(args);
    },
    // The writers of one spectrum stay on the instance that holds it.
    writers: (spectrum) => {
      fresh();
      return current.writers(spectrum);
    },
  };
}
