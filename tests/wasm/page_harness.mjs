// The page's scenarios, driven from a same-origin parent page: each opens
// page/index.html?QUERY in the iframe and records what the page shows.
//   run       the final state, the status line, the downloads (decoded),
//             the picture, the first table rows, notes and messages
//   progress  the progress values seen during the run, the longest pause of
//             this thread (which the page shares) while it ran, and how long
//             opening, reading and the analysis took
//   cancel    Cancel clicked once progress shows; then a smaller run
const frame = document.getElementById("frame");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const page = () => frame.contentDocument;
const state = () => page()?.body?.dataset.state;
const $ = (id) => page().getElementById(id);

async function until(condition, ms = 240000) {
  const end = performance.now() + ms;
  while (!condition()) {
    if (performance.now() > end) throw new Error(`timed out in state ${state()}`);
    await sleep(5);
  }
}

function open(query) {
  return new Promise((resolve) => {
    frame.onload = () => resolve(performance.now());
    frame.src = `../page/index.html?${query}`;
  });
}

const decode = (href) => (href.startsWith("data:") ? decodeURIComponent(href.slice(href.indexOf(",") + 1)) : href);
const ended = () => ["done", "error", "refused", "cancelled"].includes(state());

function seen() {
  return {
    state: state(),
    status: $("status").textContent.trim(),
    exact: decode($("download-exact").href), csv: decode($("download-csv").href),
    json: decode($("download-json").href), svg: decode($("download-svg").href),
    plotted: $("plot").querySelector("svg") !== null,
    head: [...$("table").tHead.querySelectorAll("th")].map((th) => th.textContent),
    rows: [...$("table").tBodies[0].rows].slice(0, 3).map((r) => [...r.cells].map((c) => c.textContent)),
    notes: $("notes").textContent,
    messages: [...$("messages").children].map((li) => li.textContent),
    columns: [...$("column").options].map((o) => [o.value, o.textContent, o.selected]),
    preview: $("input").value.split("\n").length,
    fileNote: $("file-note").textContent,
  };
}

async function run(s) {
  await open(s.query);
  await until(ended);
  return seen();
}

async function progress(s) {
  const before = page();
  const start = performance.now();
  let last = start, longest = 0, values = new Set(), opened = null, read = null;
  const ticker = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (page() === before) return; // the frame still shows the scenario before
    const bar = page()?.getElementById("progress");
    if (bar && state() === "analysing") values.add(bar.value);
    // Open: the file fetched, its first lines in the box, the columns offered
    // (the page has a state from then on).
    if (opened === null && state() !== undefined) opened = now - start;
    if (read === null && state() === "analysing") read = now - start;
  }, 10);
  await open(s.query);
  await until(ended);
  clearInterval(ticker);
  const r = seen();
  return { state: r.state, status: r.status, preview: r.preview, fileNote: r.fileNote,
           progressValues: [...values].filter((v) => v > 0 && v < 1).length,
           longestPauseMs: longest, openMs: opened, readMs: read,
           doneMs: performance.now() - start };
}

async function cancel(s) {
  await open(s.query);
  await until(() => state() === "analysing" && $("progress").value > 0);
  const at = $("progress").value;
  $("cancel").click();
  const after = { state: state(), status: $("status").textContent, cancelledAt: at,
                  analyseEnabled: !$("analyse").disabled, progressHidden: $("progress-line").hidden };
  await sleep(200);
  after.stillCancelled = state() === "cancelled";
  $("harmonics").value = "10";
  $("analyse").click();
  await until(ended);
  after.again = seen().status;
  after.againState = state();
  return after;
}

const scenarios = await (await fetch("scenarios.json")).json();
const results = [];
for (const s of scenarios) {
  try {
    results.push(await { run, progress, cancel }[s.kind](s));
  } catch (error) {
    results.push({ state: "harness-error", status: String(error) });
  }
}
await fetch("/results", { method: "POST", body: JSON.stringify(results) });
