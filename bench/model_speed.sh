#!/usr/bin/env bash
# Times `depthweave depth` of a binary STL of a million triangles (a rippled terrain of
# 708 x 708 squares) into a 1280 x 1024 map, side by side with `assimp info` reading the same
# file, as whole processes taking turns in hyperfine rounds. Target: depth takes at most a
# tenth of assimp's time.
# Usage: bench/model_speed.sh [BUILD_FOLDER] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
command -v hyperfine >/dev/null || { echo "missing hyperfine: run scripts/setup" >&2; exit 2; }
command -v assimp >/dev/null || { echo "missing assimp: run scripts/setup" >&2; exit 2; }
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
perl -e '
  my $n = 708; my $count = 2 * $n * $n;
  binmode STDOUT;
  print "binary terrain" . (" " x 66), pack("V", $count);
  sub z { my ($i, $j) = @_; return 20 * sin($i / 23.0) * cos($j / 31.0) + 5 * sin(($i + $j) / 7.0); }
  for my $i (0 .. $n - 1) {
    for my $j (0 .. $n - 1) {
      my @a = ($i, $j, z($i, $j)); my @b = ($i + 1, $j, z($i + 1, $j));
      my @c = ($i + 1, $j + 1, z($i + 1, $j + 1)); my @d = ($i, $j + 1, z($i, $j + 1));
      print pack("f<12 v", 0, 0, 1, @a, @b, @c, 0);
      print pack("f<12 v", 0, 0, 1, @a, @c, @d, 0);
    }
  }' >"$work/terrain.stl"
for round in $(seq "$rounds"); do
  hyperfine -N --warmup 1 --runs 5 --export-csv "$work/round$round.csv" \
    -n depth "$build/depthweave depth $work/terrain.stl -o $work/terrain.png --width 1280 --height 1024" \
    -n assimp "assimp info $work/terrain.stl" \
    >/dev/null 2>"$work/round$round.log" || { cat "$work/round$round.log" >&2; exit 2; }
done
# The median of the rounds' means, in milliseconds.
awk -F, 'FNR > 1 { gsub(/"/, ""); t[$1] = t[$1] " " $2 * 1000 }
  END {
    for (name in t) {
      n = split(substr(t[name], 2), v, " ")
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { s = v[i]; v[i] = v[j]; v[j] = s }
      median[name] = v[int((n + 1) / 2)]
    }
    printf "depth of 1,000,000 triangles at 1280 x 1024: %.1f ms\n", median["depth"]
    printf "assimp info of the same file:              %.1f ms\n", median["assimp"]
    ratio = median["depth"] / median["assimp"]
    printf "ratio: %.3f (target at most 0.1) %s\n", ratio, ratio <= 0.1 ? "met" : "NOT MET"
  }' "$work"/round*.csv
