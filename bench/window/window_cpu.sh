#!/usr/bin/env bash
# The window host's CPU use while a program waits for retraces and idles:
# the share of one core over 10 seconds of the steady state, under a virtual
# X display with SDL's dummy sound driver.
# Usage: window_cpu.sh PC_COMMAND FOLDER_WITH_PROGRAM PROGRAM [pc options...]
# SETTLE (seconds, default 4): how long the program gets to reach its waiting state first.
set -euo pipefail
pc=$1 folder=$2 program=$3
shift 3
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$pc" "$folder" "$program" "$@"; fi
cd "$folder"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$pc" "$@" "$program" >/dev/null 2>&1 &
pid=$!
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep "${SETTLE:-4}"
t0=$(ticks)
sleep 10
t1=$(ticks)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v prog="$program" \
  'BEGIN { printf "window host: %.2f%% of one core while %s waits (goal: under 3%%)\n", (b - a) / hz / 10 * 100, prog }'
