#!/usr/bin/env bash
# How well `depthweave reveal` reads the depth back, side by side with plain fixed-window sums of
# absolute differences (given the far plane, the best of radii 2 to 8), on stereograms of one
# test scene (a sphere, a box, a ramp and a step; 1024 x 768, 2.5 inches at 100 dpi, mu 1/3)
# made by depthweave make (every kind of dots and a pattern) and by netpbm's pamstereogram,
# JPEG copies at quality 75 and copies scaled by 1.5, measured by bench/quality/reveal_quality.cpp.
# Targets: within one of 64 levels after an affine fit for 95% of the objects' interior (90% for
# black-white dots), an ROC area of objects against the far plane of at least 0.99.
# Usage: bench/reveal_quality.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in pamstereogram pamtopnm pnmtopng pngtopnm ppmpat pamscale cjpeg; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/reveal_quality" ] || { echo "no $build/reveal_quality: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
q="$build/reveal_quality"
dw="$build/depthweave"
"$q" scene "$work/scene.pgm" 1024 768
pamscale 1.5 "$work/scene.pgm" >"$work/scene-scaled.pgm"
# A camouflage texture, fine enough to match: drawn four times larger, then scaled down.
ppmpat -camo -randomseed 7 600 600 2>/dev/null | pamscale -width 150 -height 150 | pnmtopng \
  >"$work/texture.png"

"$dw" make "$work/scene.pgm" -o "$work/black-white.png" >/dev/null
"$dw" make "$work/scene.pgm" -o "$work/one-bit.png" --oversample 1 >/dev/null
"$dw" make "$work/scene.pgm" -o "$work/grey.png" --dots grey >/dev/null
"$dw" make "$work/scene.pgm" -o "$work/colour.png" --dots colour >/dev/null
"$dw" make "$work/scene.pgm" -o "$work/pattern.png" --pattern "$work/texture.png" >/dev/null
pamstereogram -blackandwhite -dpi 100 -eyesep 2.5 -depth 0.3333 "$work/scene.pgm" | pamtopnm |
  pnmtopng >"$work/pam-black-white.png"
pamstereogram -grayscale -dpi 100 -eyesep 2.5 -depth 0.3333 "$work/scene.pgm" | pamtopnm |
  pnmtopng >"$work/pam-grey.png"
for name in grey colour pam-grey; do
  pngtopnm "$work/$name.png" | cjpeg -quality 75 >"$work/$name-q75.jpg"
done
for name in black-white grey; do
  pngtopnm "$work/$name.png" | pamscale 1.5 | pnmtopng >"$work/$name-scaled.png"
done

failed=0
printf '%-20s %-8s %-8s %-8s %-8s %s\n' picture within auc sad-in sad-auc target
for file in black-white.png one-bit.png grey.png colour.png pattern.png pam-black-white.png \
            pam-grey.png grey-q75.jpg colour-q75.jpg pam-grey-q75.jpg black-white-scaled.png \
            grey-scaled.png; do
  name=${file%.*}
  truth="$work/scene.pgm" far=125 margin=8
  case $name in *-scaled) truth="$work/scene-scaled.pgm" far=187.5 margin=12 ;; esac
  least=0.95
  case $name in *black-white* | one-bit*) least=0.90 ;; esac
  read -r _ within _ auc _ < <("$dw" reveal "$work/$file" -o "$work/$name-depth.png" 2>/dev/null \
                                  >/dev/null && "$q" measure "$truth" "$work/$name-depth.png" "$margin" ||
                                echo "within 0 auc 0 -")
  best_within=0 best_auc=0
  for radius in 2 4 6 8; do
    "$q" plain "$work/$file" "$work/$name-sad.png" "$far" "$radius"
    read -r _ w _ a _ < <("$q" measure "$truth" "$work/$name-sad.png" "$margin")
    best_within=$(awk -v a="$w" -v b="$best_within" 'BEGIN { print (a > b ? a : b) }')
    best_auc=$(awk -v a="$a" -v b="$best_auc" 'BEGIN { print (a > b ? a : b) }')
  done
  verdict=$(awk -v w="$within" -v a="$auc" -v l="$least" \
    'BEGIN { print (w >= l && a >= 0.99) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || failed=1
  printf '%-20s %-8s %-8s %-8s %-8s %s (%s)\n' "$name" "$within" "$auc" "$best_within" \
    "$best_auc" "$verdict" "$least"
done
exit "$failed"
