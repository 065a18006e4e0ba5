#!/usr/bin/env bash
# Times `depthweave make` of a 1280 x 1024 depth map against netpbm's pamstereogram of the same
# map and geometry, as whole processes side by side in one hyperfine run, and measures the peak
# memory of a 4096 x 4096 stereogram. Both write to standard output, which hyperfine discards. Targets: with --oversample 1 at most half of
# pamstereogram's time, with the defaults at most its time; under 64 MB of memory.
# Usage: bench/make_speed.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-30}
for tool in hyperfine pamstereogram pgmramp; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pgmramp -ellipse 1280 1024 >"$work/depth.pgm"
geometry="--dpi 100 --eye-separation 2.56 --depth-of-field 0.3333"
hyperfine -N --warmup 5 --runs "$runs" --export-csv "$work/times.csv" \
  -n pamstereogram "pamstereogram -dpi 100 -eyesep 2.56 -depth 0.3333 $work/depth.pgm" \
  -n oversample-1 "$build/depthweave make $work/depth.pgm -o - $geometry --oversample 1" \
  -n defaults "$build/depthweave make $work/depth.pgm -o - $geometry" >/dev/null
peak=$( { /usr/bin/time -f '%M' "$build/depthweave" make "$work/depth.pgm" -o "$work/big.png" \
          --width 4096 --height 4096 >/dev/null; } 2>&1 | tail -1)
awk -F, -v peak="$peak" 'NR > 1 { median[$1] = $4 }
  END {
    one = median["oversample-1"] / median["pamstereogram"]
    four = median["defaults"] / median["pamstereogram"]
    printf "median: pamstereogram %.1f ms, make --oversample 1 %.1f ms (ratio %.2f, target <= 0.5), " \
           "make defaults %.1f ms (ratio %.2f, target <= 1)\n",
           median["pamstereogram"] * 1000, median["oversample-1"] * 1000, one,
           median["defaults"] * 1000, four
    printf "peak memory of a 4096 x 4096 stereogram: %.1f MB (target < 64)\n", peak / 1024
    exit (one <= 0.5 && four <= 1 && peak < 65536) ? 0 : 1
  }' "$work/times.csv"
