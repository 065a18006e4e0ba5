#!/usr/bin/env bash
# Times, side by side in one run, `depthweave make` of a 960 x 640 depth map as the native
# command (a whole process) and in the studio page in chromium (bench/web_studio_speed.js), at
# the defaults and at --oversample 1. Target: the studio at most 3 times the native command's
# time. For reference it also runs the studio's WebAssembly as a whole Node.js process
# (start-up, compiling the module, one make with code not yet optimised), checks that it writes
# the command's bytes, and prints that ratio, which has no target.
# Usage: bench/web_vs_native.sh [BUILD_FOLDER] [SITE_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
site=${2:-build-web/site}
command -v hyperfine >/dev/null || { echo "missing hyperfine: run scripts/setup" >&2; exit 2; }
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
[ -f "$site/maker.wasm" ] || { echo "no $site/maker.wasm: run scripts/build web" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Rings and a slope: a depth map with steps and smooth parts, written as plain PGM.
awk 'BEGIN { w = 960; h = 640; print "P2", w, h, 255
  for (y = 0; y < h; y++) { line = ""
    for (x = 0; x < w; x++) { dx = x - w / 2; dy = y - h / 2; r = sqrt(dx * dx + dy * dy)
      v = r < 250 ? 120 + int(r / 40) * 20 : int(x * 100 / w); line = line " " v }
    print line } }' >"$work/depth.pgm"
web="node --no-experimental-fetch bench/web_make.js $site"
status=0
for options in "" "--oversample 1"; do
  "$build/depthweave" make "$work/depth.pgm" -o "$work/native.png" --quiet $options >/dev/null
  $web "$work/depth.pgm" -o "$work/web.png" --quiet $options
  cmp -s "$work/native.png" "$work/web.png" || { echo "different bytes ($options)"; status=1; }
  hyperfine -N --warmup 2 --runs 15 --export-csv "$work/times.csv" \
    -n native "$build/depthweave make $work/depth.pgm -o $work/native.png --quiet $options" \
    -n web "$web $work/depth.pgm -o $work/web.png --quiet $options" >/dev/null
  awk -F, -v options="${options:-defaults}" 'NR > 1 { median[$1] = $4 }
    END {
      ratio = median["web"] / median["native"]
      printf "%s: native %.1f ms, WebAssembly in a whole Node.js process %.1f ms, ratio %.2f\n",
             options,
             median["native"] * 1000, median["web"] * 1000, ratio
    }' "$work/times.csv"
done
node bench/web_studio_speed.js "$site" "$build/depthweave" "$work/depth.pgm" || status=1
exit $status
