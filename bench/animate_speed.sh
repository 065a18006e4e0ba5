#!/usr/bin/env bash
# Times `depthweave animate` of 30 frames of 1280 x 720 (a dome moving 3 pixels a frame)
# against 30 runs of netpbm's pamstereogram on the same frames and geometry, side by side in
# hyperfine rounds, and measures the peak memory of 200 frames of 640 x 400.
# Targets: with --oversample 1 at most half of the 30 pamstereogram runs' time, with the
# defaults at most their time; under 64 MB of memory.
# Usage: bench/animate_speed.sh [BUILD_FOLDER] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
for tool in hyperfine pamstereogram pgmramp pnmpad; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Frames: a dome on a far background, 3 pixels further right each frame (back to the left
# where it would leave the picture).
frames() {  # count width height side folder
  local count=$1 width=$2 height=$3 side=$4 folder=$5 i left
  mkdir -p "$folder"
  pgmramp -ellipse "$side" "$side" >"$work/dome.pgm"
  for i in $(seq 0 $((count - 1))); do
    left=$((width / 5 + 3 * i % (width - side - width / 5)))
    pnmpad -black -left "$left" -right $((width - side - left)) \
      -top $(((height - side) / 2)) -bottom $((height - side - (height - side) / 2)) \
      "$work/dome.pgm" >"$folder/$(printf 'f%04d.pgm' "$i")"
  done
}
frames 30 1280 720 300 "$work/hd"
hd=$(echo "$work"/hd/*.pgm)  # hyperfine -N runs no shell to expand a pattern
geometry="--dpi 100 --eye-separation 2.56 --depth-of-field 0.3333"
cat >"$work/pam.sh" <<SCRIPT
for f in $work/hd/*.pgm; do pamstereogram -dpi 100 -eyesep 2.56 -depth 0.3333 "\$f" >/dev/null; done
SCRIPT
for round in $(seq "$rounds"); do
  hyperfine -N --warmup 1 --runs 3 --export-csv "$work/round$round.csv" \
    -n pamstereogram "bash $work/pam.sh" \
    -n oversample-1 "$build/depthweave animate $hd -o $work/a.png $geometry --oversample 1" \
    -n defaults "$build/depthweave animate $hd -o $work/a.png $geometry" \
    >/dev/null 2>"$work/round$round.log" || { cat "$work/round$round.log" >&2; exit 2; }
done
frames 200 640 400 150 "$work/small"
peak=$( { /usr/bin/time -f '%M' "$build/depthweave" animate "$work"/small/*.pgm \
          -o "$work/small.png" >/dev/null; } 2>&1 | tail -1)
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
    printf "medians over %d rounds: 30 pamstereogram runs %.0f ms, animate --oversample 1 %.0f ms, " \
           "animate defaults %.0f ms\n", rounds, p * 1000, o * 1000, f * 1000
    printf "ratio to pamstereogram (median of the rounds): --oversample 1 %.2f (target <= 0.5), " \
           "defaults %.2f (target <= 1)\n", r1, r4
    printf "peak memory of 200 frames of 640 x 400: %.1f MB (target < 64)\n", peak / 1024
    exit (r1 <= 0.5 && r4 <= 1 && peak < 65536) ? 0 : 1
  }' "$work"/round*.csv
