#!/bin/sh
# Packs the staged package with npm, offline, checks that the tarball holds
# both modules and the declarations, then installs it from the tarball into
# an empty project, as the README tells users to, and runs the README's
# example there: its output must be the one the README shows.
#   check_npm_pack.sh PACKAGE_DIR WORK_DIR README CHECK_DOCS PYTHON NODE...
set -eu
package=$1 work=$2 readme=$3 check_docs=$4 python=$5
shift 5
rm -rf "$work"
mkdir -p "$work/packed" "$work/user"
# npm's cache and logs stay in the build tree.
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false
(cd "$package" && npm pack --offline --pack-destination "$work/packed")
tarball=$(ls "$work"/packed/*.tgz)
contents=$(tar -tzf "$tarball" | sort)
echo "$contents"
for file in package/fourier.js package/library.js package/workers.js package/worker.js \
            package/io.js package/fourier-io.wasm package/page/page_worker.js \
            package/fourier.d.ts package/fourier.wasm \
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
"$python" "$check_docs" extract "$readme" js-example.mjs example.mjs
"$python" "$check_docs" output "$readme" js-example.output "$@" example.mjs
