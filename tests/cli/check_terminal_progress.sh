#!/bin/sh
# fourier-analyse's progress with stderr on a terminal (a pseudo-terminal
# from script(1)): the term count, the share done and the time left, the
# time taken; and the analysis in parts, on one thread and on several, gives
# the bits of one call. Then the progress of reading, timed by the wall
# clock.
#
#   check_terminal_progress.sh TOOL WORK_DIR
set -eu
tool=$1 work=$2
fail() { echo "check_terminal_progress: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
"$tool" --demo -n 20000 -f exact > "$work/one-call.txt"
script -qec "'$tool' --jobs 1 --demo -n 20000 -f exact --progress > '$work/in-parts.txt'" /dev/null \
  > "$work/terminal.txt" < /dev/null
cat "$work/terminal.txt"
grep -q "fourier-analyse: 5.12e+06 terms (256 samples x 20000 harmonics)" "$work/terminal.txt" ||
  fail "no term count on the terminal"
grep -q "fourier-analyse:  50 % of the terms, about .* left" "$work/terminal.txt" ||
  fail "no line of progress at 50 %"
grep -q "fourier-analyse: 100 % of the terms" "$work/terminal.txt" || fail "no 100 %"
grep -q "fourier-analyse: done in " "$work/terminal.txt" || fail "no time taken"
cmp "$work/one-call.txt" "$work/in-parts.txt" ||
  fail "the analysis in parts differs from one call"
# On several threads the lines come as pieces end, up to 100 %.
script -qec "'$tool' --jobs 5 --demo -n 20000 -f exact --progress > '$work/on-jobs.txt'" /dev/null \
  > "$work/terminal-jobs.txt" < /dev/null
cat "$work/terminal-jobs.txt"
grep -q "fourier-analyse: 100 % of the terms" "$work/terminal-jobs.txt" || fail "no 100 % on 5 jobs"
cmp "$work/one-call.txt" "$work/on-jobs.txt" || fail "the analysis on 5 jobs differs from one call"

# Reading: with --progress from the start, and by itself past 64 MiB.
printf 'time,value\n0,1\n1,0\n2,-1\n3,0\n' > "$work/small.csv"
script -qec "'$tool' --progress -n 1 -c value '$work/small.csv' > /dev/null" /dev/null \
  > "$work/reading-small.txt" < /dev/null
cat "$work/reading-small.txt"
grep -q "fourier-analyse: reading $work/small.csv: .* % of" "$work/reading-small.txt" ||
  fail "no line of reading progress with --progress"
grep -q "fourier-analyse: read .* of $work/small.csv in " "$work/reading-small.txt" ||
  fail "no line on the reading done"
# Wall-clock time: a pipe that waits 2 s before its lines takes 2 s to read.
script -qec "(sleep 2; cat '$work/small.csv') | '$tool' --progress -n 1 -c value - > /dev/null" \
  /dev/null > "$work/reading-slow.txt" < /dev/null
cat "$work/reading-slow.txt"
grep -Eq "fourier-analyse: read .* of standard input in [2-9]\.[0-9] s" "$work/reading-slow.txt" ||
  fail "the read from a slow pipe is not timed as it waited"
yes 0.5 | head -n 17000000 > "$work/large.txt" # 68 MB
script -qec "'$tool' -n 1 -f exact '$work/large.txt' > '$work/large.exact'" /dev/null \
  > "$work/reading-large.txt" < /dev/null
rm -f "$work/large.txt"
cat "$work/reading-large.txt"
grep -q "fourier-analyse: read 68 MB of $work/large.txt in " "$work/reading-large.txt" ||
  fail "no reading progress past 64 MiB"
grep -q "^1 " "$work/large.exact" || fail "no analysis after reading"
