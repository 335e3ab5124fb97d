#!/bin/sh
# Builds a Free Pascal compiler for 32-bit Windows programs, and the units its
# programs need, from the installed compiler and its sources (Debian's fpc
# and fpc-source-X.Y.Z), into OUT:
#   OUT/ppcross386    the compiler, run with -n -Twin32 -FuOUT/units
#   OUT/units         system, sysinitpas, objpas, fpintres, and Math with what
#                     it uses (SysUtils, Windows, ...), for i386-win32
# Win32 programs need no assembler or linker beyond the compiler's own. A few
# tens of seconds, once: a second run with OUT complete does nothing.
#
#   build-fpc-i386-win32.sh FPC FPC_SOURCE_DIR OUT
set -eu
fpc=$1 src=$2 out=$3
compiler=$src/compiler rtl=$src/rtl
[ -f "$out/units/math.ppu" ] && [ -x "$out/ppcross386" ] && exit 0
for dir in "$compiler" "$rtl/win32"; do
  [ -d "$dir" ] || { echo "build-fpc-i386-win32: $dir not found (fpc-source)" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out/host" "$out/units"

# The compiler's message texts: Debian ships the message file with the
# compiler, not with the sources.
messages=$compiler/msg/errore.msg
if [ ! -f "$messages" ]; then
  native=$("$fpc" -PB)
  native=$(readlink -f "$(command -v "$native" || echo "$native")")
  messages=$(dirname "$native")/msg/errore.msg
fi
[ -f "$messages" ] || { echo "build-fpc-i386-win32: no errore.msg found" >&2; exit 1; }
"$fpc" -O2 -FU"$out/host" -FE"$out/host" "$compiler/utils/msg2inc.pp" >"$out/build.log"
(cd "$out/host" && ./msg2inc "$messages" msg msg) >>"$out/build.log"

# The compiler: the native one builds an i386-targeting one.
"$fpc" -O2 -Xs -di386 -Fi"$out/host" -Fu"$compiler/i386" -Fu"$compiler/x86" \
  -Fu"$compiler/systems" -Fu"$compiler" -Fi"$compiler/i386" -Fi"$compiler/x86" -Fi"$compiler" \
  -FU"$out/host" -FE"$out/host" -o"$out/host/ppcross386" "$compiler/pp.pas" >>"$out/build.log" ||
  { cat "$out/build.log" >&2; exit 1; }

# The units, compiled by it for win32. The system unit first, on its own (-Us).
cross() {
  "$out/host/ppcross386" -n -Twin32 -O2 -Sg -Fi"$rtl/inc" -Fi"$rtl/i386" -Fi"$rtl/x86" \
    -Fi"$rtl/win" -Fi"$rtl/win/wininc" -Fi"$rtl/win32" -Fi"$rtl/objpas" -Fi"$rtl/objpas/sysutils" \
    -Fu"$out/units" -Fu"$rtl/win" -Fu"$rtl/win32" -Fu"$rtl/objpas" -Fu"$rtl/inc" -Fu"$rtl/i386" \
    -FU"$out/units" "$@" >>"$out/build.log" || { cat "$out/build.log" >&2; exit 1; }
}
cross -Us "$rtl/win32/system.pp"
for unit in "$rtl/win32/sysinitpas.pp" "$rtl/objpas/objpas.pp" "$rtl/inc/fpintres.pp" \
            "$rtl/objpas/math.pp"; do
  cross "$unit"
done
mv "$out/host/ppcross386" "$out/ppcross386"
rm -rf "$out/host"  # the compiler's own units: 35 MB no longer needed
