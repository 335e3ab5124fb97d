#!/bin/sh
# Installs the build into a scratch prefix, moves the installed tree, and uses
# it as users do: an outside CMake project with find_package(fourier), a plain
# C compile with pkg-config, and the static library linked by the C compiler
# alone (no C++ runtime), also in fully static programs. Any failure stops
# with a non-zero exit.
#
#   check-package.sh BUILD_DIR WORK_DIR LIBDIR CMAKE GENERATOR CC PKG_CONFIG [CONFIG]
set -eu
build=$1 work=$2 libdir=$3 cmake=$4 generator=$5 cc=$6 pkg_config=$7 config=${8:-}
here=$(cd "$(dirname "$0")" && pwd)

step() { printf '\n== %s\n' "$*"; }
fail() { echo "check-package: $*" >&2; exit 1; }
same_dir() { [ "$(cd "$1" && pwd -P)" = "$(cd "$2" && pwd -P)" ]; }

rm -rf "$work"
mkdir -p "$work"

# Installed under another prefix than the configured one, then moved: the
# package must remember neither.
step "cmake --install, then move the installed tree"
"$cmake" --install "$build" --prefix "$work/staged" ${config:+--config "$config"}
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
lib=$prefix/$libdir
grep -q "MIT License" "$prefix/share/doc/fourier/LICENSE" || fail "no LICENSE in share/doc/fourier"

step "find_package(fourier CONFIG) from an outside C project"
"$cmake" -S "$here" -B "$work/consumer" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
found=$(sed -n 's/^fourier_DIR:PATH=//p' "$work/consumer/CMakeCache.txt")
same_dir "$found" "$lib/cmake/fourier" || fail "find_package found $found, not the package in $prefix"
"$cmake" --build "$work/consumer"
"$work/consumer/consumer_shared"
"$work/consumer/consumer_static"

step "pkg-config: the paths in fourier.pc"
export PKG_CONFIG_PATH="$lib/pkgconfig"
same_dir "$("$pkg_config" --variable=prefix fourier)" "$prefix" || fail "fourier.pc: wrong prefix"
same_dir "$("$pkg_config" --variable=libdir fourier)" "$lib" || fail "fourier.pc: wrong libdir"
[ -f "$("$pkg_config" --variable=includedir fourier)/fourier.h" ] || fail "fourier.pc: no fourier.h in includedir"
"$pkg_config" --cflags --libs fourier

step "cc \$(pkg-config --cflags --libs fourier): strict C99, shared library"
# shellcheck disable=SC2046 # pkg-config's flags are meant to split into words
"$cc" -std=c99 -pedantic-errors -Wall -Wextra -Werror -o "$work/consumer_pc" \
  "$here/consumer.c" $("$pkg_config" --cflags --libs fourier)
LD_LIBRARY_PATH=$lib "$work/consumer_pc"

step "cc with libfourier.a: the static library needs only the C compiler"
# shellcheck disable=SC2046
"$cc" -std=c99 -o "$work/consumer_pc_static" \
  "$here/consumer.c" $("$pkg_config" --cflags fourier) "$lib/libfourier.a"
if command -v readelf >/dev/null; then
  if readelf -d "$work/consumer_pc_static" | grep -E 'NEEDED.*(libfourier|libstdc\+\+)'; then
    fail "the statically linked program still needs the libraries above"
  fi
fi
"$work/consumer_pc_static"

# In a program with no dynamic loader the C library's start-up binds the
# variant (an indirect function of libfourier.a) before main; both kinds of
# fully static program must start and compute.
for kind in static static-pie; do
  step "cc -$kind with libfourier.a"
  # shellcheck disable=SC2046
  "$cc" -std=c99 "-$kind" -o "$work/consumer_$kind" \
    "$here/consumer.c" $("$pkg_config" --cflags fourier) "$lib/libfourier.a"
  "$work/consumer_$kind"
done

# The command-line tool, when it is built, finds the moved libfourier.so.1
# beside it (its run path is relative) and prints the worked example.
if [ -e "$prefix/bin/fourier-analyse" ]; then
  step "the installed fourier-analyse, from the moved tree"
  out=$(printf '1\n0\n-1\n0\n' | "$prefix/bin/fourier-analyse" -f csv -n 1)
  want='harmonic,sine,cosine,amplitude,alias
1,-0.0007963264582434141,0.9999993658637698,0.9999996829318346,0'
  [ "$out" = "$want" ] || fail "fourier-analyse printed: $out"
  echo "$out"
fi
