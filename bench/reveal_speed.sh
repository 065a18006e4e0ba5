#!/usr/bin/env bash
# Times `depthweave reveal` against `depthweave make` drawing the same picture, as whole
# processes taking turns (farm-bench pairs the runs and takes the ratio run by run), for each
# kind of dots and a pattern at 1024 x 768 and for black-white dots at 4096 x 3072, and gives
# reveal's peak memory on the large picture. Target: reveal at most five times make's time.
# Usage: bench/reveal_speed.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-9}
for tool in farm-bench ppmpat pamscale pnmtopng; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/reveal_quality" ] || { echo "no $build/reveal_quality: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/reveal_quality" scene "$work/scene.pgm" 1024 768
"$build/reveal_quality" scene "$work/large.pgm" 4096 3072
ppmpat -camo -randomseed 7 600 600 2>/dev/null | pamscale -width 150 -height 150 | pnmtopng \
  >"$work/texture.png"

failed=0
printf '%-22s %-10s %-10s %-8s %-8s %s\n' picture reveal-s make-s wall-x cpu-x target
measure() {  # name depth [make options]
  local name=$1 depth=$2
  shift 2
  "$build/depthweave" make "$depth" -o "$work/$name.png" "$@" >/dev/null
  farm-bench -n "$runs" --timeout 600 \
    --vs "$build/depthweave make $depth -o $work/$name-again.png $*" -- \
    "$build/depthweave" reveal "$work/$name.png" -o "$work/$name-depth.png" >"$work/$name.txt" 2>&1
  local a b wall cpu verdict
  a=$(awk '$1 == "A" && $2 == "wall" { print $5 }' "$work/$name.txt")
  b=$(awk '$1 == "B" && $2 == "wall" { print $5 }' "$work/$name.txt")
  wall=$(awk '$1 == "A/B" && $2 == "wall" { print $4 }' "$work/$name.txt")
  cpu=$(awk '$1 == "A/B" && $2 == "cpu" { print $4 }' "$work/$name.txt")
  verdict=$(awk -v r="$wall" 'BEGIN { print (r <= 5) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || failed=1
  printf '%-22s %-10s %-10s %-8s %-8s %s\n' "$name" "$a" "$b" "$wall" "$cpu" "$verdict"
}
measure black-white "$work/scene.pgm"
measure one-bit "$work/scene.pgm" --oversample 1
measure grey "$work/scene.pgm" --dots grey
measure colour "$work/scene.pgm" --dots colour
measure pattern "$work/scene.pgm" --pattern "$work/texture.png"
measure large-black-white "$work/large.pgm"
peak=$(awk '$1 == "A" && $2 == "peak" { print $4 }' "$work/large-black-white.txt")
echo "reveal's peak memory on 4096 x 3072: $peak MiB"
exit "$failed"
