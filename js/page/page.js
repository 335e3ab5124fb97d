// The page: samples from pasted text or an opened file, one column of them,
// the package's analyse(), and the tool's outputs (table, picture, exact,
// csv, json). Everything runs here; nothing is sent anywhere.
//
// page/index.html?src=FILE&column=C&harmonics=K opens FILE (a URL relative
// to the page, on the same server) and analyses it at once.
import { analyse, simd } from "../fourier.js";
import { InputError, readSamples } from "./read_csv.js";
import { formatDecimal, isAlias, writeCsv, writeExact, writeJson, writeSvg } from "./write_spectrum.js";

const MAX_HARMONICS = 1000000;  // as fourier-analyse allows
// Rows the table shows at most (a browser lays out a few thousand rows at
// once without a pause); the downloads hold every harmonic.
const TABLE_ROWS = 5000;
const DEFAULT_HARMONICS = 12;
const $ = (id) => document.getElementById(id);
let source = "pasted samples";

// 12 harmonics, or fewer when fewer lie below N/2; never none (as the tool).
function defaultHarmonics(n) {
  const belowHalf = Math.floor(n / 2) - (n % 2 === 0 ? 1 : 0);
  if (n < 3) return 1;
  return Math.min(belowHalf, DEFAULT_HARMONICS);
}

function showError(message) {
  $("status").textContent = message;
  $("status").className = "error";
  for (const id of ["results", "downloads"]) $(id).hidden = true;
}

// The column choices of the text's first line (names, or numbers from 1).
function offerColumns(text, wanted) {
  const select = $("column");
  const previous = wanted ?? select.value;
  select.replaceChildren();
  let columns = ["1"];
  try {
    columns = readSamples(text, source, 1).columns;
  } catch {
    // The error shows when the column is analysed.
  }
  columns.forEach((name, k) => {
    const option = new Option(columns.length > 1 ? `${k + 1}: ${name}` : name, String(k + 1));
    if (previous === name || previous === String(k + 1)) option.selected = true;
    select.append(option);
  });
}

function download(id, name, type, text) {
  const link = $(id);
  if (link.href.startsWith("blob:")) URL.revokeObjectURL(link.href);
  // A data: URL keeps the text in the page (a test reads it there); a large
  // one goes into a blob.
  link.href = text.length < 1 << 20
    ? `data:${type};charset=utf-8,${encodeURIComponent(text)}`
    : URL.createObjectURL(new Blob([text], { type }));
  link.download = name;
}

function run() {
  const text = $("input").value;
  let read;
  try {
    read = readSamples(text, source, Number($("column").value || 1));
  } catch (error) {
    if (error instanceof InputError) return showError(error.message);
    throw error;
  }
  const n = read.samples.length;
  const wanted = $("harmonics").value.trim();
  const harmonics = wanted === "" ? defaultHarmonics(n) : Number(wanted);
  if (!Number.isInteger(harmonics) || harmonics < 1 || harmonics > MAX_HARMONICS)
    return showError(`the harmonic count must be a whole number from 1 to ${MAX_HARMONICS}, not ${wanted}`);
  const started = performance.now();
  const result = analyse(read.samples, harmonics + 1);
  const took = performance.now() - started;
  const spectrum = { source, sampleCount: n, sines: result.sines, cosines: result.cosines,
                     amplitudes: result.amplitudes };

  const column = read.header ? `column '${read.columns[read.column]}'` : `column ${read.column + 1}`;
  $("status").textContent = `${source}, ${column}: ${n} samples, harmonics 1 to ${harmonics} ` +
    `(${n * harmonics} terms) in ${took.toFixed(1)} ms, ${simd ? "SIMD128" : "scalar"} module`;
  $("status").className = "";

  const body = $("table").tBodies[0];
  body.replaceChildren();
  const shown = Math.min(harmonics, TABLE_ROWS);
  $("table-note").hidden = shown === harmonics;
  $("table-note").textContent = `The table shows harmonics 1 to ${shown}; the downloads hold all ${harmonics}.`;
  for (let k = 0; k < shown; ++k) {
    const row = body.insertRow();
    if (isAlias(spectrum, k + 1)) row.className = "alias";
    row.insertCell().textContent = String(k + 1);
    for (const v of [result.sines[k], result.cosines[k], result.amplitudes[k]])
      row.insertCell().textContent = formatDecimal(v);
    row.insertCell().textContent = isAlias(spectrum, k + 1) ? "alias" : "";
  }
  $("plot").innerHTML = writeSvg(spectrum);
  const stem = source.replace(/\.[^.]*$/, "") || "spectrum";
  download("download-exact", `${stem}-exact.txt`, "text/plain", writeExact(spectrum));
  download("download-csv", `${stem}-spectrum.csv`, "text/csv", writeCsv(spectrum));
  download("download-json", `${stem}-spectrum.json`, "application/json", writeJson(spectrum));
  for (const id of ["results", "downloads"]) $(id).hidden = false;
  document.body.dataset.state = "done";
}

function newText(text, name, column) {
  $("input").value = text;
  source = name;
  offerColumns(text, column);
}

$("file").addEventListener("change", async () => {
  const file = $("file").files[0];
  if (file) newText(await file.text(), file.name);
});
$("input").addEventListener("input", () => {
  source = "pasted samples";
  offerColumns($("input").value);
});
$("analyse").addEventListener("click", run);

$("status").textContent = "";
const query = new URLSearchParams(location.search);
if (query.has("harmonics")) $("harmonics").value = query.get("harmonics");
if (query.has("src")) {
  const url = new URL(query.get("src"), location.href);
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    newText(await response.text(), decodeURIComponent(url.pathname.split("/").pop()),
            query.get("column") ?? undefined);
    run();
  } catch (error) {
    showError(`cannot open ${url}: ${error.message}`);
  }
}
document.body.dataset.ready = "yes";
