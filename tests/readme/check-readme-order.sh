#!/bin/sh
# The README's two commands in the order it gives them, in a fresh copy of
# the checkout (the files git knows, as a clone of them would hold): first
# the quick start, verbatim, on what looks like a machine without the tests'
# dependencies (pkg-config finds no MPFR), which must build and run the
# command-line tool without them; then the configure of the test command
# once they are there, which must find the tests in the same build tree and
# run a few (those that need no test program built).
#
#   check-readme-order.sh SOURCE_DIR WORK_DIR
# Exit status 77 (skipped) when SOURCE_DIR is not a git checkout.
set -eu
src=$1 work=$2

step() { printf '\n== %s\n' "$*"; }
fail() { echo "check-readme-order: $*" >&2; exit 1; }

# The lines of the n-th ```sh block of the README's "Quick start" section.
readme_block() {
  awk -v n="$1" '
    /^## / { section = ($0 == "## Quick start") }
    section && /^```sh$/ { i++; inside = 1; next }
    inside && /^```$/ { inside = 0; next }
    inside && i == n { print }
  ' "$src/README.md"
}
quick_start=$(readme_block 1)
test_command=$(readme_block 2)
[ -n "$quick_start" ] || fail "README.md: no sh block under '## Quick start'"
case $test_command in
  *scripts/test-all*) ;;
  *) fail "README.md: the second sh block under '## Quick start' does not run scripts/test-all" ;;
esac

git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
rm -rf "$work"
mkdir -p "$work/clone" "$work/no-pkgconfig"
clone=$work/clone
(cd "$src" && git ls-files --cached --others --exclude-standard |
  while IFS= read -r file; do [ -e "$file" ] && printf '%s\n' "$file"; done) > "$work/files"
tar -C "$src" -cf - -T "$work/files" | tar -C "$clone" -xf -

step "quick start, without MPFR: $quick_start"
(cd "$clone" && PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$work/no-pkgconfig" sh -c "$quick_start") \
  > "$work/quick-start.log" 2>&1 || { cat "$work/quick-start.log"; fail "the quick start failed"; }
cat "$work/quick-start.log"
grep -q "fourier: tests not built: MPFR" "$work/quick-start.log" ||
  fail "the quick start's configure did not say that the tests are left out for want of MPFR"

# What scripts/test-all does for the default preset, up to its build, which
# here is the smallest one that lets a few tests run.
step "the test command's configure, in the same tree"
(cd "$clone" && cmake --preset default -DFOURIER_BUILD_TESTS=ON) > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the test command's configure failed after the quick start"; }
grep "fourier: tests" "$work/configure.log"
listed=$(cd "$clone" && ctest --preset default -N | sed -n 's/^Total Tests: //p')
[ "${listed:-0}" -gt 0 ] || fail "ctest --preset default finds no tests after the quick start"
echo "$listed tests found"

step "a few of them"
(cd "$clone" && ctest --preset default -R '^library\.symbols$|^cli\.[a-z_]+$') ||
  fail "the tests that the quick start's build can run failed"
