// The page's reader of samples from text: a strict subset of what the
// command-line tool reads, so that a file the page accepts gives the tool's
// samples, and a file it is unsure of is refused with the line named rather
// than guessed at.
//
//   - One separator for the whole file, decided by its first line: commas
//     when it has one (blanks around them allowed); else tabs when it has
//     one (each tab a separator, blanks around them allowed, so two tabs
//     enclose an empty field); else runs of spaces and tabs.
//   - A field may be enclosed in double quotes when it holds no quote and no
//     comma; other quoting is refused.
//   - A UTF-8 byte order mark is skipped; CR LF line ends read as LF. Blank
//     lines are refused except at the end; so are '#' comments and
//     semicolons.
//   - The first line is a header when none of its fields is a number or a
//     missing value; its names choose a column by name.
//   - Every line has the first line's number of fields (a ragged file is
//     refused).
//   - A sample is a decimal number: 2, -0.5, 1e-3, .5; it reads as the
//     nearest double, as C's strtod reads it. NA, N/A, ?, -, null and empty
//     fields are missing values, and an error; so are infinities, NaN,
//     hexadecimal floating point and decimal commas, which this reader does
//     not take.

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const MISSING = new Set(["", "na", "n/a", "?", "-", "null"]);

/** An error of the input, naming its line. */
export class InputError extends Error {
  constructor(source, line, message) {
    super(`${source}:${line}: ${message}`);
    this.name = "InputError";
    this.line = line;
  }
}

function unquote(field, fail) {
  if (!field.includes('"')) return field;
  const inner = field.slice(1, -1);
  if (field.length >= 2 && field.startsWith('"') && field.endsWith('"') && !inner.includes('"'))
    return inner;
  fail(`the field ${field} has quotes this page does not read (fourier-analyse reads them)`);
}

function split(text, separator, fail) {
  const fields = separator === " "
    ? text.replace(/^[ \t]+|[ \t]+$/g, "").split(/[ \t]+/)
    : text.split(separator).map((f) => f.replace(/^[ \t]+|[ \t]+$/g, ""));
  return fields.map((f) => unquote(f, fail));
}

const isMissing = (field) => MISSING.has(field.toLowerCase());

// The number in field, or a reason why it is none.
function number(field) {
  if (isMissing(field)) return { missing: true };
  if (!DECIMAL.test(field)) {
    if (/^[+-]?\d+,\d+$/.test(field)) return { reason: "a decimal comma, which this page does not read" };
    if (/^[+-]?(inf(inity)?|nan)$/i.test(field) || /^[+-]?0x/i.test(field))
      return { reason: "not a decimal number (this page reads no infinities, NaN or hexadecimal)" };
    return { reason: "not a number" };
  }
  const value = Number(field);
  if (!Number.isFinite(value)) return { reason: "too large for a double" };
  return { value };
}

/**
 * Reads the samples of one column.
 *   text    the file's text
 *   source  its name, for messages
 *   column  a number from 1 or a name from the header
 * Returns { samples: Float64Array, columns: [names or numbers as text],
 * header: boolean, column: the 0-based index read }.
 */
export function readSamples(text, source, column = 1) {
  if (text.startsWith("\ufeff")) text = text.slice(1);
  const lines = text.split("\n").map((l) => (l.endsWith("\r") ? l.slice(0, -1) : l));
  while (lines.length > 0 && lines[lines.length - 1].trim() === "") lines.pop();
  if (lines.length === 0) throw new InputError(source, 1, "no samples");
  const separator = lines[0].includes(",") ? "," : lines[0].includes("\t") ? "\t" : " ";
  let header = null, index = -1, width = 0;
  const samples = [];
  for (let at = 0; at < lines.length; ++at) {
    const line = at + 1;
    const fail = (message) => { throw new InputError(source, line, message); };
    const text = lines[at];
    if (text.trim() === "") fail("a blank line inside the data");
    if (text.includes("#")) fail("a '#' (this page reads no comments)");
    if (text.includes(";")) fail("a ';' (this page reads fields separated by commas or blanks)");
    if (separator !== "," && text.includes(",")) fail("a comma in a file separated by blanks");
    const fields = split(text, separator, fail);
    if (at === 0) {
      width = fields.length;
      const numeric = fields.some((f) => number(f).value !== undefined || isMissing(f));
      if (!numeric) header = fields;
      if (typeof column === "number" || /^\d+$/.test(String(column))) {
        index = Number(column) - 1;
        if (!(index >= 0 && index < width))
          fail(`no column ${column}: the lines have ${width} field${width === 1 ? "" : "s"}`);
      } else {
        if (!header) fail(`no header line to find column '${column}' in`);
        index = header.indexOf(String(column));
        if (index < 0) fail(`no column '${column}' in the header (${header.join(", ")})`);
      }
      if (header) continue;
    }
    if (fields.length !== width)
      fail(`${fields.length} field${fields.length === 1 ? "" : "s"}, where the first line has ${width}`);
    const field = fields[index];
    const read = number(field);
    if (read.missing) fail(`column ${index + 1} is missing (${JSON.stringify(field)})`);
    if (read.reason) fail(`column ${index + 1}: ${JSON.stringify(field)} is ${read.reason}`);
    samples.push(read.value);
  }
  if (samples.length === 0) throw new InputError(source, lines.length, "no samples after the header");
  const columns = header ?? Array.from({ length: width }, (_, k) => String(k + 1));
  return { samples: Float64Array.from(samples), columns, header: header !== null, column: index };
}
