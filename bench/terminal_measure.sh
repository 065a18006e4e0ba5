#!/usr/bin/env bash
# Measures the terminal front end in a real terminal (tmux, 80 x 25): the bytes written for the
# menu drawn over the drive prompt, for moving the menu's highlight by one item and for the whole
# screen after a resize (the pane's output recorded with pipe-pane), and the processor time the program takes while it idles at
# the menu for some seconds (utime + stime from /proc). Targets: a highlight move at most 400
# bytes, a whole screen at most 16 KB, idle under 1% of a core.
# Usage: bench/terminal_measure.sh [BUILD_FOLDER] [IDLE_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
idle=${2:-10}
command -v tmux >/dev/null || { echo "missing tmux: run scripts/setup" >&2; exit 2; }
[ -x "$build/depthweave" ] || { echo "no $build/depthweave: run scripts/build" >&2; exit 2; }
work=$(mktemp -d)
tmux_() { tmux -S "$work/sock" -f "$work/conf" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g status off\n' >"$work/conf"
mkdir "$work/drive"
cp samples/sphere.rle "$work/drive/SPHERE.RLE"
cat >"$work/run.sh" <<SCRIPT
cd "$work/drive"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 DEPTHWEAVE_DRIVE_C="$work/drive" DEPTHWEAVE_DRIVE_E=
sh -c 'echo \$\$ > "$work/pid"; exec "\$0" --terminal' "$PWD/$build/depthweave"
SCRIPT
tmux_ new-session -d -x 80 -y 25 -s m "sh '$work/run.sh'"
tmux_ pipe-pane -t m -o "cat > '$work/output'"
wait_for() {  # text
  for _ in $(seq 100); do
    tmux_ capture-pane -p -t m | grep -q "$1" && return 0
    sleep 0.05
  done
  echo "the screen never showed '$1'" >&2
  exit 1
}
wait_for "Select drive"
before=$(stat -c %s "$work/output")
tmux_ send-keys -t m c
wait_for "F9   Exit to Dos"
sleep 0.3
after_menu=$(stat -c %s "$work/output")
tmux_ send-keys -t m Down
wait_for "►F2"
sleep 0.3
after_move=$(stat -c %s "$work/output")
# A resize redraws everything: the whole screen's bytes.
tmux_ resize-window -t m -x 90 -y 30
sleep 0.5
after_resize=$(stat -c %s "$work/output")
pid=$(cat "$work/pid")
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
start=$(ticks)
sleep "$idle"
end=$(ticks)
hz=$(getconf CLK_TCK)
echo "menu drawn over the drive prompt: $((after_menu - before)) bytes"
echo "highlight moved by one item:      $((after_move - after_menu)) bytes"
echo "whole screen after a resize:      $((after_resize - after_move)) bytes"
awk -v t=$((end - start)) -v hz="$hz" -v s="$idle" \
  'BEGIN { printf "idle at the menu:                 %.3f%% of a core (%d ticks in %d s)\n", 100 * t / hz / s, t, s }'
