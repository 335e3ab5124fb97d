#!/bin/sh
# R CMD build and R CMD check --no-manual of the R package, from a copy of
# r/ with the library's sources in it (as a tarball carries them):
#
#   check-package.sh REPOSITORY WORK FOURIER_ANALYSE VERSION
#
# Passes when the check ends "Status: OK" (no error, warning or note), the
# tests compared the bits with FOURIER_ANALYSE (not skipped for want of
# it), and DESCRIPTION has the project's VERSION.
set -eu
repository=$1
work=$2
tool=$3
version=$4

rm -rf "$work"
mkdir -p "$work"
cp -R "$repository/r" "$work/fourier"
# What an installation in place may have left in r/ (objects, Makevars; the
# copy's cleanup keeps src/lib, there being no ../src), then the sources.
(cd "$work/fourier" && sh cleanup)
sh "$repository/r/tools/copy-library-sources" "$repository" "$work/fourier"

described=$(sed -n 's/^Version: *//p' "$work/fourier/DESCRIPTION")
if [ "$described" != "$version" ]; then
  echo "r/DESCRIPTION says version $described, the project is $version" >&2
  exit 1
fi

# R CMD check asks the repositories of the option repos for the package's
# dependency cycles: here an empty one of its own, so that it needs no
# network.
mkdir -p "$work/repository/src/contrib"
: > "$work/repository/src/contrib/PACKAGES"
printf 'options(repos = c(CRAN = "file://%s/repository"))\n' "$work" > "$work/profile.R"

cd "$work"
export R_PROFILE_USER="$work/profile.R" FOURIER_ANALYSE="$tool" MAKEFLAGS=-j4
R CMD build fourier
status=0
R CMD check --no-manual "fourier_$version.tar.gz" || status=$?
log=fourier.Rcheck/00check.log
tests=fourier.Rcheck/tests/testthat.Rout
if [ $status -ne 0 ] || ! grep -qx 'Status: OK' "$log"; then
  echo "check-package: R CMD check did not end with Status: OK" >&2
  cat "$log" >&2
  for file in "$tests" "$tests.fail" fourier.Rcheck/00install.out; do
    if [ -f "$file" ]; then echo "--- $file" >&2; cat "$file" >&2; fi
  done
  exit 1
fi
if grep -q 'FOURIER_ANALYSE does not name' "$tests"; then
  echo "check-package: the comparison with fourier-analyse was skipped" >&2
  cat "$tests" >&2
  exit 1
fi
grep '^\[ FAIL' "$tests" | tail -1
