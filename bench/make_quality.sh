#!/usr/bin/env bash
# How correct and how smooth `depthweave make` is, side by side with netpbm's pamstereogram on
# the same depth maps and geometry (E = 256 pixels: 2.56 inches at 100 dpi; mu = 1/3), decoded
# back by bench/quality/make_quality.cpp. Prints one line per tool and setting and checks the
# targets: with --oversample 1, visible links >= 0.99, hidden links <= 0.05, >= 90% of points
# decoded within one depth level, spurious matches <= 2x chance; with the defaults, all 63
# steps of a 64-band staircase told apart.
# Usage: bench/make_quality.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in pamstereogram pamtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup" >&2; exit 2; }
done
[ -x "$build/make_quality" ] || { echo "no $build/make_quality: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make_quality" maps "$work"
geometry=(--dpi 100 --eye-separation 2.56 --depth-of-field 0.3333)
pam() { pamstereogram -dpi 100 -eyesep 2.56 -depth 0.3333 "$1" | pamtopnm | pnmtopng >"$2"; }

"$build/depthweave" make "$work/scene.pgm" -o "$work/ours.png" "${geometry[@]}" --oversample 1 >/dev/null
"$build/depthweave" make "$work/scene.pgm" -o "$work/ltr.png" "${geometry[@]}" --oversample 1 \
  --method left-to-right >/dev/null
pam "$work/scene.pgm" "$work/pam.png"
"$build/depthweave" make "$work/staircase.pgm" -o "$work/stairs.png" "${geometry[@]}" >/dev/null
"$build/depthweave" make "$work/staircase.pgm" -o "$work/stairs1.png" "${geometry[@]}" \
  --oversample 1 >/dev/null
pam "$work/staircase.pgm" "$work/pstairs.png"

ours=$("$build/make_quality" measure "$work/scene.pgm" "$work/ours.png" 256 0.3333)
echo "make --oversample 1:            $ours"
echo "make --method left-to-right:    $("$build/make_quality" measure "$work/scene.pgm" "$work/ltr.png" 256 0.3333)"
echo "pamstereogram:                  $("$build/make_quality" measure "$work/scene.pgm" "$work/pam.png" 256 0.3333)"
steps=$("$build/make_quality" steps "$work/stairs.png" 256 0.3333)
echo "staircase, make defaults:       $steps"
echo "staircase, make --oversample 1: $("$build/make_quality" steps "$work/stairs1.png" 256 0.3333)"
echo "staircase, pamstereogram:       $("$build/make_quality" steps "$work/pstairs.png" 256 0.3333)"

set -- $ours
awk -v visible="$2" -v hidden="$4" -v decoded="$6" -v spurious="$8" -v steps="${steps#steps-apart }" '
  BEGIN {
    split(steps, s, " ")
    ok = (visible >= 0.99) && (hidden <= 0.05) && (decoded >= 0.90) && (spurious <= 2) && (s[1] == 63)
    printf "targets: visible %s, hidden %s, decoded %s, spurious %s, steps %s\n",
           (visible >= 0.99) ? "met" : "MISSED", (hidden <= 0.05) ? "met" : "MISSED",
           (decoded >= 0.90) ? "met" : "MISSED", (spurious <= 2) ? "met" : "MISSED",
           (s[1] == 63) ? "met" : "MISSED"
    exit ok ? 0 : 1
  }'
