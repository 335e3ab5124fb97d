// The page's reader and writers under node (the page itself runs in
// Chromium: tests/wasm/page_test.py). The writers' texts are held to C's
// printf (the values below are what printf writes) and the reader to its
// rules: what it reads, and what it refuses with the line named.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readSamples } from "../page/read_csv.js";
import { formatDecimal, formatG, formatHex } from "../page/write_spectrum.js";

test("formatG writes what printf's %g writes", () => {
  const cases = [
    [1e-5, 6, "1e-05"], [1.2345678901234568e17, 6, "1.23457e+17"],
    [1.2345678901234568e17, 15, "1.23456789012346e+17"], [0.1, 17, "0.10000000000000001"],
    [-2.5e-300, 15, "-2.5e-300"], [5e-324, 6, "4.94066e-324"], [1e21, 15, "1e+21"],
    [0.0001, 15, "0.0001"], [1.234e-5, 15, "1.234e-05"], [100000, 6, "100000"],
    [1e15, 15, "1e+15"], [1e15, 17, "1000000000000000"], [1e16, 17, "10000000000000000"],
    [0, 6, "0"], [-0, 15, "-0"], [0.5, 6, "0.5"], [999999.5, 6, "1e+06"],
  ];
  for (const [v, precision, want] of cases) assert.equal(formatG(v, precision), want, `${v} %.${precision}g`);
});

test("formatDecimal takes the fewest of 15, 16, 17 digits that read back", () => {
  for (const [v, want] of [[0.1, "0.1"], [1e-5, "1e-05"], [5e-324, "4.94065645841247e-324"],
                           [0.30000000000000004, "0.30000000000000004"], [NaN, "nan"],
                           [-Infinity, "-inf"], [-0, "-0"]])
    assert.equal(formatDecimal(v), want);
});

test("formatHex writes C99 hexadecimal floating point, normalised", () => {
  const cases = [[1.5, "0x1.8p+0"], [-3, "-0x1.8p+1"], [5e-324, "0x1p-1074"],
                 [2.2250738585072014e-308, "0x1p-1022"], [0.1, "0x1.999999999999ap-4"],
                 [1e300, "0x1.7e43c8800759cp+996"], [0, "0x0p+0"], [-0, "-0x0p+0"],
                 [NaN, "nan"], [Infinity, "inf"]];
  for (const [v, want] of cases) assert.equal(formatHex(v), want, String(v));
});

test("the reader reads a header, quoted names, CR LF, a BOM and blank-separated files", () => {
  const csv = readSamples('\ufeff"time","value"\r\n0, 1.5\r\n1 ,-2e-3\r\n\r\n', "a.csv", "value");
  assert.deepEqual([...csv.samples], [1.5, -2e-3]);
  assert.deepEqual(csv.columns, ["time", "value"]);
  assert.equal(csv.header, true);
  const blanks = readSamples("1  2\n  3 \t .5\n", "b.txt", 2);
  assert.deepEqual([...blanks.samples], [2, 0.5]);
  assert.equal(blanks.header, false);
  const tabs = readSamples("t\tv\n0\t 1\n1 \t-1\n", "t.tsv", "v");
  assert.deepEqual([...tabs.samples], [1, -1]);
  assert.deepEqual([...readSamples("0.1\n-7\n", "c", 1).samples], [0.1, -7]);
});

test("the reader refuses what it does not read, naming the line", () => {
  const cases = [
    ["t,v\n0,1\n1,NA\n", 2, "x:3: column 2 is missing (\"NA\")"],
    ["t,v\n0,1\n1,\n", 2, "x:3: column 2 is missing (\"\")"],
    ["1\n-\n", 1, "x:2: column 1 is missing (\"-\")"],
    ["1\nnull\n", 1, "x:2: column 1 is missing (\"null\")"],
    ["1;5\n2;5\n", 1, "x:1: a ';' (this page reads fields separated by commas or blanks)"],
    ["t v\n0 1,5\n", 2, "x:2: a comma in a file separated by blanks"],
    ["1\n0x1p3\n", 1, "x:2: column 1: \"0x1p3\" is not a decimal number (this page reads no infinities, NaN or hexadecimal)"],
    ["1\ninf\n", 1, "x:2: column 1: \"inf\" is not a decimal number (this page reads no infinities, NaN or hexadecimal)"],
    ["1\n1e400\n", 1, "x:2: column 1: \"1e400\" is too large for a double"],
    ["t,v\n0,1\n1,2,3\n", 2, "x:3: 3 fields, where the first line has 2"],
    // A tab in the first line makes every tab a separator, and only tabs.
    ["1\t2\n 3  4\n", 2, "x:2: 1 field, where the first line has 2"],
    ["1\t\t2\n3\t\t4\n", 2, "x:1: column 2 is missing (\"\")"],
    ["1\n\n2\n", 1, "x:2: a blank line inside the data"],
    ["1 # one\n", 1, "x:1: a '#' (this page reads no comments)"],
    ['"a,b",c\n1,2\n', 1, 'x:1: the field "a has quotes this page does not read (fourier-analyse reads them)'],
    ["t,v\n0,1\n", 3, "x:1: no column 3: the lines have 2 fields"],
    ["t,v\n0,1\n", "w", "x:1: no column 'w' in the header (t, v)"],
    ["0,1\n", "v", "x:1: no header line to find column 'v' in"],
    ["t,v\n", 1, "x:1: no samples after the header"],
    ["", 1, "x:1: no samples"],
  ];
  for (const [text, column, message] of cases)
    assert.throws(() => readSamples(text, "x", column), { name: "InputError", message }, JSON.stringify(text));
});
