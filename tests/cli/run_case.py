#!/usr/bin/env python3
"""Runs fourier-analyse on one case of tests/cli/cases and checks how it ended.

A case is NAME.args with its siblings, in the directory the tool runs in:

  NAME.args      the arguments, one a line (an empty file: none). A line
                 "<FILE" feeds FILE on standard input, ">FILE" sends
                 standard output to FILE instead of checking it (/dev/full).
                 @WORK@ is a directory of the test's own for files it writes.
  NAME.status    the exit status, when not 0: 1 for the data, 2 for usage.
  NAME.out       standard output, exactly, or
  NAME.out-like  a Python regular expression (re.search, '.' matching '\\n').
  NAME.err       standard error, exactly, or
  NAME.err-like  a regular expression for it.
  NAME.same-as   a one-column file of the samples the input means: the run
                 with -f exact must print exactly what the run on that file
                 prints.
  NAME.writes    two lines: a file the run writes and the file it must
                 equal byte for byte.

A run that fails prints nothing on standard output and exactly one line on
standard error; a run that succeeds prints nothing on standard error
unless NAME.err or NAME.err-like says what. Line ends are compared as
"\\n" whatever the platform writes.

  run_case.py --tool PROGRAM [--emulator RUNNER]... --work DIR CASE.args
"""
import argparse
import os
import re
import subprocess
import sys


def read_text(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def sibling(case, suffix):
    path = case[: -len(".args")] + suffix
    return path if os.path.exists(path) else None


def run(command, stdin_path, stdout_path, cwd):
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    stdout = open(stdout_path, "wb") if stdout_path else subprocess.PIPE
    try:
        done = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, cwd=cwd)
    finally:
        for stream in (stdin, stdout):
            if hasattr(stream, "close"):
                stream.close()
    decode = lambda b: (b or b"").decode("utf-8", "backslashreplace").replace("\r\n", "\n")
    return done.returncode, decode(done.stdout), decode(done.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--emulator", action="append", default=[])
    parser.add_argument("--work", required=True)
    parser.add_argument("case")
    options = parser.parse_args()
    case = os.path.abspath(options.case)
    here = os.path.dirname(case)
    os.makedirs(options.work, exist_ok=True)
    work = os.path.abspath(options.work)

    arguments, stdin_path, stdout_path = [], None, None
    for line in read_text(case).splitlines():
        line = line.replace("@WORK@", work)
        if line.startswith("<"):
            stdin_path = os.path.join(here, line[1:])
        elif line.startswith(">"):
            stdout_path = line[1:]
        else:
            arguments.append(line)
    tool = [e for e in options.emulator if e] + [options.tool]
    failures = []

    status_file = sibling(case, ".status")
    want_status = int(read_text(status_file)) if status_file else 0
    same_as = sibling(case, ".same-as")
    writes = sibling(case, ".writes")
    if writes:
        written = read_text(writes).splitlines()[0].replace("@WORK@", work)
        if os.path.exists(written):
            os.remove(written)
    command = tool + (["-f", "exact"] if same_as else []) + arguments
    status, out, err = run(command, stdin_path, stdout_path, here)
    shown = "fourier-analyse %s\n-- exit: %d\n-- stdout:\n%s-- stderr:\n%s" % (
        " ".join(arguments), status, out, err)

    if status != want_status:
        failures.append("exited %d, not %d" % (status, want_status))
    if want_status != 0:
        if out:
            failures.append("printed output before failing")
        if not re.fullmatch(r"[^\n]*\n", err):
            failures.append("the error is not exactly one line")
    expected_err, err_like = sibling(case, ".err"), sibling(case, ".err-like")
    if expected_err and err != read_text(expected_err):
        failures.append("stderr is not that of %s:\n%s" % (expected_err, read_text(expected_err)))
    elif err_like and not re.search(read_text(err_like).rstrip("\n"), err, re.S):
        failures.append("stderr does not match %s:\n%s" % (err_like, read_text(err_like)))
    elif not expected_err and not err_like and want_status == 0 and err:
        failures.append("wrote on stderr")
    if want_status != 0 and not expected_err and not err_like:
        failures.append("no .err or .err-like for a failing case")

    expected_out, out_like = sibling(case, ".out"), sibling(case, ".out-like")
    if expected_out and out != read_text(expected_out):
        failures.append("stdout is not that of %s" % expected_out)
    if out_like and not re.search(read_text(out_like).rstrip("\n"), out, re.S):
        failures.append("stdout does not match %s:\n%s" % (out_like, read_text(out_like)))
    if same_as:
        intended = os.path.join(here, read_text(same_as).strip())
        i_status, i_out, i_err = run(tool + ["-f", "exact", intended], None, None, here)
        if i_status != 0:
            failures.append("the intended samples %s fail: %s" % (intended, i_err))
        elif out != i_out:
            failures.append("not the samples of %s:\n%s" % (intended, i_out))
    if writes:
        written, wanted = read_text(writes).splitlines()[:2]
        written = written.replace("@WORK@", work)
        if not os.path.exists(written):
            failures.append("wrote no %s" % written)
        else:
            with open(written, "rb") as f, open(os.path.join(here, wanted), "rb") as g:
                if f.read() != g.read():
                    failures.append("%s differs from %s" % (written, wanted))

    if failures:
        print("\n".join(failures) + "\n" + shown)
        return 1
    print(shown)
    return 0


if __name__ == "__main__":
    sys.exit(main())
