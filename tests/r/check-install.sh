#!/bin/sh
# The R package's install command in README.md, as a user runs it at the top
# of a checkout: copied from the README (the first sh block after its "install
# command" comment), run in a copy of the checkout with a fresh HOME and
# no library paths of the caller's, so that it installs into R's default
# user library there; it must end by printing analyse(lynx, 20).
#
#   check-install.sh REPOSITORY WORK
set -eu
repository=$1
work=$2

command=$(sed -n '/^<!-- the install command/,$p' "$repository/README.md" |
  sed -n '/^```sh$/,/^```$/p' | sed '1d;/^```$/,$d')
if [ -z "$command" ]; then
  echo "check-install: no R install command in README.md" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work/home" "$work/checkout"
cp -R "$repository/include" "$repository/src" "$repository/r" "$work/checkout/"
# What an installation in place may have left in r/.
(cd "$work/checkout/r" && sh cleanup)

cd "$work/checkout"
printf '%s\n' "$command"
output=$(env -u R_LIBS -u R_LIBS_USER -u R_LIBS_SITE HOME="$work/home" MAKEFLAGS=-j4 \
  sh -c "$command" 2>&1) || { printf '%s\n' "$output"; exit 1; }
printf '%s\n' "$output" | tail -25
printf '%s\n' "$output" | grep -q 'Harmonic analysis of lynx: 114 samples, harmonics 1 to 19' || {
  echo "check-install: the command did not print the analysis of lynx" >&2
  exit 1
}
rows=$(printf '%s\n' "$output" | grep -cE '^ +[0-9]+ +0\.[0-9]+ ')
if [ "$rows" -ne 19 ]; then
  echo "check-install: $rows rows of harmonics printed, not 19" >&2
  exit 1
fi
# Where it went: the user library under the fresh HOME.
ls -d "$work"/home/R/*/*/fourier
