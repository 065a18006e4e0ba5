#!/usr/bin/env bash
# Times `depthweave make` of a 1280 x 1024 depth map against netpbm's pamstereogram of the same
# map and geometry, as whole processes taking turns in hyperfine rounds, and measures the peak
# memory of a 4096 x 4096 stereogram. Both write to standard output, which hyperfine discards.
# Targets: with --oversample 1 at most half of pamstereogram's time, with the defaults at most
# its time; under 64 MB of memory.
# Usage: bench/make_speed.sh [BUILD_FOLDER] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-12}
for tool in hyperfine pamstereogram pgmramp; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pgmramp -ellipse 1280 1024 >"$work/depth.pgm"
geometry="--dpi 100 --eye-separation 2.56 --depth-of-field 0.3333"
# The machine's speed drifts: the three commands take turns, a few runs each, round after
# round, and each round's ratios to pamstereogram are taken before the median over the rounds.
for round in $(seq "$rounds"); do
  hyperfine -N --warmup 2 --runs 5 --export-csv "$work/round$round.csv" \
    -n pamstereogram "pamstereogram -dpi 100 -eyesep 2.56 -depth 0.3333 $work/depth.pgm" \
    -n oversample-1 "$build/depthweave make $work/depth.pgm -o - $geometry --oversample 1" \
    -n defaults "$build/depthweave make $work/depth.pgm -o - $geometry" \
    >/dev/null 2>"$work/round$round.log" || { cat "$work/round$round.log" >&2; exit 2; }
done
peak=$( { /usr/bin/time -f '%M' "$build/depthweave" make "$work/depth.pgm" -o "$work/big.png" \
          --width 4096 --height 4096 >/dev/null; } 2>&1 | tail -1)
awk -F, -v peak="$peak" '
  FNR == 1 { ++rounds; next }
  { median[rounds, $1] = $4 }
  function middle(values, count,    i, j, t) {
    for (i = 2; i <= count; ++i)
      for (j = i; j > 1 && values[j - 1] > values[j]; --j) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
  }
  END {
    for (r = 1; r <= rounds; ++r) {
      pam[r] = median[r, "pamstereogram"]; one[r] = median[r, "oversample-1"]
      four[r] = median[r, "defaults"]
      oneRatio[r] = one[r] / pam[r]; fourRatio[r] = four[r] / pam[r]
    }
    p = middle(pam, rounds); o = middle(one, rounds); f = middle(four, rounds)
    r1 = middle(oneRatio, rounds); r4 = middle(fourRatio, rounds)
    printf "medians over %d rounds: pamstereogram %.1f ms, make --oversample 1 %.1f ms, " \
           "make defaults %.1f ms\n", rounds, p * 1000, o * 1000, f * 1000
    printf "ratio to pamstereogram (median of the rounds): --oversample 1 %.2f (target <= 0.5), " \
           "defaults %.2f (target <= 1)\n", r1, r4
    printf "peak memory of a 4096 x 4096 stereogram: %.1f MB (target < 64)\n", peak / 1024
    exit (r1 <= 0.5 && r4 <= 1 && peak < 65536) ? 0 : 1
  }' "$work"/round*.csv
