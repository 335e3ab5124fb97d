// The page: a file or pasted text, the command-line tool's reading and
// analysis options, and the tool's outputs (picture, table, exact, csv,
// json, svg). The reading, the analysis and the writing run in a Web Worker
// (page_worker.js), the analysis itself on the package's workers; this
// thread only shows what they send, so the page stays responsive, and
// Cancel ends the worker.
//
// page/index.html?src=FILE&column=C&harmonics=K opens FILE (a URL relative
// to the page, on the same server) and analyses it at once; separator,
// decimal-comma, thousands, header, interval, frequencies, detrend, log and
// workers set the other fields. An unknown column is the tool's error.

// The table shows at most this many rows (a browser lays out a few
// thousand at once without a pause); the downloads hold every harmonic.
const TABLE_ROWS = 5000;
// The text box shows at most this much of a file, in whole lines.
const PREVIEW_BYTES = 65536, PREVIEW_LINES = 200;
// The header and the shape of a file are decided from its first lines: the
// column choices come from this much of it.
const COLUMNS_BYTES = 65536;
// Files up to this size are read: the reader holds the bytes, the text and
// the samples at once.
const MAX_FILE_BYTES = 512 * 2 ** 20;

const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();
const workerUrl = new URL("./page_worker.js", import.meta.url);

// The input: a file (or fetched bytes) or the text box.
let source = { name: "pasted samples", file: null };
let wantedColumn = null; // a column asked for by name or number (?column=)
let running = null;      // the worker of the request in progress
let columnsWorker = null, columnsRequest = 0;

function setState(state) {
  document.body.dataset.state = state;
}

function showError(message, state = "error") {
  $("status").textContent = message;
  $("status").className = "error";
  $("results").hidden = true;
  setState(state);
}

function showMessages(lines) {
  $("messages").replaceChildren(...lines.map(([kind, text]) => {
    const item = document.createElement("li");
    item.className = kind;
    item.textContent = `${kind}: ${text}`;
    return item;
  }));
}

// The tool's command line for the fields: reading and analysis options.
function commandLine({ forColumns = false } = {}) {
  const args = [];
  const column = $("column").value;
  if (!forColumns && column === "--all-fields") args.push("--all-fields");
  else if (!forColumns && column !== "") args.push("-c", column);
  if ($("separator").value) args.push("--separator", $("separator").value);
  if ($("header").value) args.push($("header").value);
  if ($("decimal-comma").checked) args.push("--decimal-comma");
  if ($("thousands").value) args.push("--thousands", $("thousands").value);
  if (forColumns) return args;
  for (const [id, option] of [["harmonics", "-n"], ["interval", "--interval"],
                              ["frequencies", "--frequencies"]]) {
    const value = $(id).value.trim();
    if (value !== "") args.push(option, value);
  }
  if ($("detrend").value) args.push("--detrend", $("detrend").value);
  return args;
}

// The first bytes of the input, cut after a whole line.
async function headBytes(limit) {
  const bytes = source.file
    ? new Uint8Array(await source.file.slice(0, limit).arrayBuffer())
    : new TextEncoder().encode($("input").value.slice(0, limit));
  const whole = source.file ? source.file.size <= limit : $("input").value.length <= limit;
  if (whole) return bytes;
  const end = bytes.lastIndexOf(10);
  return end > 0 ? bytes.subarray(0, end + 1) : bytes;
}

// The column choices, as the tool's reader finds the header and the
// fields, whatever the first data line holds.
async function offerColumns() {
  const request = ++columnsRequest;
  const bytes = await headBytes(COLUMNS_BYTES);
  columnsWorker ??= new Worker(workerUrl, { type: "module" });
  columnsWorker.onmessage = (event) => {
    const shape = event.data;
    if (shape.type !== "columns" || request !== columnsRequest) return;
    const select = $("column");
    const previous = wantedColumn ?? select.value;
    select.replaceChildren();
    const choices = [];
    if (shape.header) {
      shape.columns.forEach((name, k) => choices.push([`#${k + 1}`, `${k + 1}: ${name || '""'}`,
                                                       [name, String(k + 1)]]));
      // A year x month table read row by row (its row labels left out).
      if (shape.columns.length > 1) choices.push(["--all-fields", "every field, line by line", []]);
    } else if (shape.fields > 1) {
      for (let k = 1; k <= shape.fields; ++k) choices.push([`#${k}`, String(k), [String(k)]]);
      choices.push(["--all-fields", "every field, line by line", []]);
    }
    // Several columns and none asked for: none is taken for the user (the
    // first is often a time or an index), and the run gives the tool's
    // refusal, which names the choice, until one is made.
    if (choices.length <= 1) choices.unshift(["", "(the only one)", []]);
    else choices.unshift(["", "(choose one)", []]);
    let chosen = false;
    for (const [value, label, names] of choices) {
      const option = new Option(label, value);
      if (!chosen && (previous === value || names.includes(previous))) option.selected = chosen = true;
      select.append(option);
    }
    if (!chosen && wantedColumn !== null) {
      // A column the file does not have: the tool says so when it reads.
      const option = new Option(`${wantedColumn} (asked for)`, wantedColumn);
      option.selected = true;
      select.append(option);
    }
    wantedColumn = null;
    setState("columns");
  };
  columnsWorker.postMessage({ type: "columns", bytes, name: source.name, args: commandLine({ forColumns: true }) });
}

async function showPreview() {
  if (!source.file) return;
  const head = decoder.decode(await headBytes(PREVIEW_BYTES));
  const lines = head.split("\n");
  const shown = lines.slice(0, PREVIEW_LINES).join("\n");
  const whole = source.file.size <= PREVIEW_BYTES && lines.length <= PREVIEW_LINES;
  $("input").value = shown;
  $("input").readOnly = true;
  $("file-note").textContent = whole
    ? `${source.name}, ${source.file.size.toLocaleString("en")} bytes`
    : `${source.name}, ${source.file.size.toLocaleString("en")} bytes: the box shows its first ` +
      `${Math.min(lines.length, PREVIEW_LINES)} lines; the whole file is read`;
}

async function useFile(file, name = file.name) {
  source = { name, file };
  await showPreview();
  await offerColumns();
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

// The table from the tool's CSV: its header, and a row per harmonic.
function showTable(csv) {
  const lines = csv.split("\n").filter((line) => line !== "");
  const head = lines[0].split(",");
  const row = document.createElement("tr");
  for (const name of head.slice(0, -1))
    row.append(Object.assign(document.createElement("th"), { textContent: name }));
  row.append(document.createElement("th")); // the alias column, "alias" or empty
  $("table").tHead.replaceChildren(row);
  const body = $("table").tBodies[0];
  body.replaceChildren();
  const rows = lines.length - 1, shown = Math.min(rows, TABLE_ROWS);
  for (let r = 1; r <= shown; ++r) {
    const cells = lines[r].split(",");
    const tr = body.insertRow();
    // The csv's last column says 1 for an alias.
    const alias = cells.pop() === "1";
    if (alias) tr.className = "alias";
    for (const cell of cells) tr.insertCell().textContent = cell;
    tr.insertCell().textContent = alias ? "alias" : "";
  }
  $("table-note").hidden = shown === rows;
  $("table-note").textContent = `The table shows the first ${shown} of ${rows} rows; the downloads hold every one.`;
}

function showResult(done, workers) {
  const [headline] = done.table.split("\n");
  $("status").textContent = `${headline} (${done.terms.toPrecision(3)} terms): read in ` +
    `${done.readMs.toFixed(0)} ms, analysed in ${done.analysisMs.toFixed(0)} ms on ${workers} ` +
    `worker${workers === 1 ? "" : "s"}`;
  $("status").className = "";
  // The tool's notes below its table, but those about the table's own bars and ranks.
  const footer = done.table.slice(done.table.lastIndexOf("\n\n") + 2).split("\n")
    .filter((line) => line && !/^(Bars|rank):/.test(line));
  $("notes").textContent = footer.join("\n");
  showMessages([...done.warnings.map((w) => ["warning", w]),
                ...done.hint.map((h) => ["hint", h.replace(/^hint: /, "")])]);
  $("plot").innerHTML = done.svg;
  showTable(done.csv);
  const stem = source.name.replace(/\.[^.]*$/, "") || "spectrum";
  download("download-exact", `${stem}-exact.txt`, "text/plain", done.exact);
  download("download-csv", `${stem}-spectrum.csv`, "text/csv", done.csv);
  download("download-json", `${stem}-spectrum.json`, "application/json", done.json);
  download("download-svg", `${stem}-spectrum.svg`, "image/svg+xml", done.svg);
  $("results").hidden = false;
  setState("done");
}

function finish() {
  running?.terminate();
  running = null;
  $("analyse").disabled = false;
  $("cancel").disabled = true;
  $("progress-line").hidden = true;
}

function workerCount() {
  const given = Number($("workers").value);
  return Number.isInteger(given) && given >= 1 ? Math.min(given, 64) : 1;
}

async function run() {
  finish();
  showMessages([]);
  if (source.file && source.file.size > MAX_FILE_BYTES)
    return showError(`${source.name} is ${(source.file.size / 2 ** 20).toFixed(0)} MB; this page ` +
                     `reads files up to ${MAX_FILE_BYTES / 2 ** 20} MB (tens of millions of ` +
                     `samples): fourier-analyse reads any size`, "refused");
  const workers = workerCount();
  const request = { type: "run", name: source.name, args: commandLine(), log: $("log").checked, workers };
  if (source.file) request.file = source.file;
  else request.bytes = new TextEncoder().encode($("input").value);
  const worker = new Worker(workerUrl, { type: "module" });
  running = worker;
  $("analyse").disabled = true;
  $("cancel").disabled = false;
  $("progress").value = 0;
  $("progress-text").textContent = "";
  $("progress-line").hidden = false;
  $("status").className = "";
  $("status").textContent = `reading ${source.name}`;
  setState("running");
  let terms = 0, analysisStarted = 0;
  worker.onmessage = (event) => {
    if (running !== worker) return;
    const m = event.data;
    if (m.type === "stage") {
      $("status").textContent = m.text;
      if (m.terms) {
        terms = m.terms;
        analysisStarted = performance.now();
        setState("analysing");
      }
    } else if (m.type === "progress") {
      const share = m.done / m.total;
      const spent = (performance.now() - analysisStarted) / 1000;
      $("progress").value = share;
      $("progress-text").textContent = `${(100 * share).toFixed(0)} % of ${terms.toPrecision(3)} ` +
        `terms${share > 0 && share < 1 ? `, about ${(spent * (1 - share) / share).toFixed(1)} s left` : ""}`;
      document.body.dataset.progress = String(share);
    } else if (m.type === "done") {
      finish();
      showResult(m, workers);
    } else if (m.type === "refused") {
      finish();
      showError(m.message, "refused");
    } else if (m.type === "error") {
      finish();
      showError(m.message);
    }
  };
  worker.onerror = (event) => {
    if (running !== worker) return;
    finish();
    showError(`the page's worker failed: ${event.message}`);
  };
  worker.postMessage(request);
}

function cancel() {
  if (!running) return;
  finish();
  $("status").className = "";
  $("status").textContent = "cancelled";
  setState("cancelled");
}

$("file").addEventListener("change", () => {
  const file = $("file").files[0];
  if (file) useFile(file);
});
$("input").addEventListener("input", () => {
  source = { name: "pasted samples", file: null };
  $("file-note").textContent = "";
  offerColumns();
});
for (const id of ["separator", "header", "decimal-comma", "thousands"])
  $(id).addEventListener("change", () => offerColumns());
$("analyse").addEventListener("click", run);
$("cancel").addEventListener("click", cancel);
$("input").addEventListener("click", () => {
  // A file's preview is not the input; clicking it makes the box the input.
  if (!$("input").readOnly) return;
  $("input").readOnly = false;
  $("input").value = "";
  $("file").value = "";
  $("file-note").textContent = "";
  source = { name: "pasted samples", file: null };
});

$("workers").value = String(Math.min(8, navigator.hardwareConcurrency || 1));
$("status").textContent = "";
const query = new URLSearchParams(location.search);
const fields = { harmonics: "harmonics", interval: "interval", frequencies: "frequencies",
                 separator: "separator", thousands: "thousands", detrend: "detrend", workers: "workers" };
for (const [key, id] of Object.entries(fields)) if (query.has(key)) $(id).value = query.get(key);
if (query.has("header")) $("header").value = { yes: "--header", no: "--no-header" }[query.get("header")] ?? "";
if (query.has("decimal-comma")) $("decimal-comma").checked = true;
if (query.has("log")) $("log").checked = true;
if (query.has("column")) wantedColumn = query.get("column");
document.body.dataset.ready = "yes";
if (query.has("src")) {
  const url = new URL(query.get("src"), location.href);
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    const name = decodeURIComponent(url.pathname.split("/").pop());
    await useFile(new File([await response.arrayBuffer()], name), name);
    // The columns first: the run uses the choice they make.
    await new Promise((resolve) => {
      const check = () => (document.body.dataset.state === "columns" ? resolve() : setTimeout(check, 10));
      check();
    });
    run();
  } catch (error) {
    showError(`cannot open ${url}: ${error.message}`);
  }
}
