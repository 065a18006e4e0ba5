#!/usr/bin/env bash
# Times, side by side in one run, `depthweave ps` of a 512-row depth picture and netpbm's
# pamstereogram making a 1280 x 1024 stereogram of a depth map, each as a whole process, and
# prints the ratio of their medians. Target: depthweave at most a third of pamstereogram's time.
# Usage: bench/compare_stereogram.sh [BUILD_FOLDER] [PICTURE.rle]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
picture=${2:-samples/sphere.rle}
for tool in hyperfine pamstereogram pgmramp; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pgmramp -ellipse 1280 1024 >"$work/depth.pgm"
"$build/depthweave" info "$picture" | grep -q "Output rows:  512" ||
  { echo "$picture does not have 512 output rows" >&2; exit 2; }
hyperfine -N --warmup 5 --runs 40 --export-csv "$work/times.csv" \
  -n depthweave "$build/depthweave ps $picture -o $work/picture.ps" \
  -n pamstereogram "pamstereogram $work/depth.pgm"
awk -F, 'NR > 1 { median[$1] = $4 }
  END {
    ratio = median["depthweave"] / median["pamstereogram"]
    printf "median: depthweave %.2f ms, pamstereogram %.2f ms, ratio %.3f (target <= 0.333)\n",
           median["depthweave"] * 1000, median["pamstereogram"] * 1000, ratio
    exit ratio <= 1 / 3 ? 0 : 1
  }' "$work/times.csv"
