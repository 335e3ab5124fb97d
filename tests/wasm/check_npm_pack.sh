#!/bin/sh
# Packs the staged package with npm, offline, checks that the tarball holds
# both modules and the declarations, then installs it from the tarball into
# an empty project, as the README tells users to, and analyses with it.
#   check_npm_pack.sh PACKAGE_DIR WORK_DIR NODE...
set -eu
package=$1 work=$2
shift 2
rm -rf "$work"
mkdir -p "$work/packed" "$work/user"
# npm's cache and logs stay in the build tree.
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false
(cd "$package" && npm pack --offline --pack-destination "$work/packed")
tarball=$(ls "$work"/packed/*.tgz)
contents=$(tar -tzf "$tarball" | sort)
echo "$contents"
for file in package/fourier.js package/fourier.d.ts package/fourier.wasm \
            package/fourier-simd.wasm package/package.json package/LICENSE package/README.md \
            package/page/index.html package/page/page.js; do
  echo "$contents" | grep -qx "$file" || { echo "check_npm_pack: $file is not in $tarball" >&2; exit 1; }
done
if echo "$contents" | grep -q "^package/test/"; then
  echo "check_npm_pack: the tests are packed" >&2
  exit 1
fi
cd "$work/user"
echo '{"name": "user", "version": "1.0.0", "private": true, "type": "module"}' > package.json
npm install --offline --no-audit --no-fund "$tarball"
cat > example.js <<'JS'
import { analyse, simd } from "fourier";
const { amplitudes } = analyse([1, 0, -1, 0], 3);
console.log(simd, amplitudes[0], amplitudes[1]);
JS
output=$("$@" example.js)
echo "$output"
[ "$output" = "true 0.9999996829318346 0.0015926529164868282" ] ||
  { echo "check_npm_pack: the installed package printed '$output'" >&2; exit 1; }
