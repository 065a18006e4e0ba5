#!/usr/bin/env bash
# Times `depthweave make` of a 16384 x 200 depth map with real occluders (spheres, steps and a
# plateau at the near plane) at --oversample 16, at --dpi 100 and at --dpi 4800, as whole
# processes taking turns in hyperfine rounds. The separation grows with the dpi while the
# pixels worked on stay the same, so the time must barely grow: target, the time at 4800 at
# most 3 times the time at 100.
# Usage: bench/make_dpi.sh [BUILD_FOLDER] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
command -v hyperfine >/dev/null || { echo "missing hyperfine: run scripts/setup" >&2; exit 2; }
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Spheres of several sizes along the row, tall boxes, a staircase and a plateau at the near
# plane, over a far floor; grey levels 0..255, white near.
awk -v w=16384 -v h=200 'BEGIN {
  print "P2"; print w, h; print 255
  for (y = 0; y < h; ++y) {
    line = ""
    for (x = 0; x < w; ++x) {
      v = 0
      cx = int(x / 2048) * 2048 + 1024; r = 200 + (int(x / 2048) % 4) * 180
      dx = (x - cx) / r; dy = (y - 100) / (r < 100 ? r : 100)
      if (dx * dx + dy * dy < 1) v = 255 * sqrt(1 - dx * dx - dy * dy)
      if (x % 1500 < 60 && y > 20 && y < 180) v = 230
      if (x >= 6000 && x < 7000) v = int((x - 6000) / 125) * 32
      if (x >= 12000 && x < 12600 && y > 40) v = 255
      line = line int(v) (x + 1 < w ? " " : "")
    }
    print line
  }
}' >"$work/depth.pgm"
for round in $(seq "$rounds"); do
  hyperfine -N --warmup 1 --runs 3 --export-csv "$work/round$round.csv" \
    -n dpi-100 "$build/depthweave make $work/depth.pgm -o $work/a.png --oversample 16 --dpi 100" \
    -n dpi-4800 "$build/depthweave make $work/depth.pgm -o $work/b.png --oversample 16 --dpi 4800" \
    >/dev/null 2>"$work/round$round.log" || { cat "$work/round$round.log" >&2; exit 2; }
done
awk -F, '
  FNR == 1 { ++rounds; next }
  { median[rounds, $1] = $4 }
  function middle(values, count,    i, j, t) {
    for (i = 2; i <= count; ++i)
      for (j = i; j > 1 && values[j - 1] > values[j]; --j) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
  }
  END {
    for (r = 1; r <= rounds; ++r) {
      low[r] = median[r, "dpi-100"]; high[r] = median[r, "dpi-4800"]; ratio[r] = high[r] / low[r]
    }
    l = middle(low, rounds); h = middle(high, rounds); q = middle(ratio, rounds)
    printf "medians over %d rounds: --dpi 100 %.2f s, --dpi 4800 %.2f s; ratio %.2f (target <= 3)\n", \
           rounds, l, h, q
    exit q <= 3 ? 0 : 1
  }' "$work"/round*.csv
