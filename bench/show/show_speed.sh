#!/usr/bin/env bash
# The whole show headless with the autopilot tour: seconds of show per second
# of CPU (goal: at least 300x real time). Usage: show_speed.sh [SHOW_FOLDER]
set -euo pipefail
show=${1:-build/show}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$show"
TIMEFORMAT='%U %S'
cpu=$( { time ./pc --headless --keys autopilot.keys --out "$out" launcher >/dev/null 2>&1; } 2>&1 )
seconds=$(tail -n 1 "$out/events.log" | cut -d' ' -f1)
awk -v c="$cpu" -v s="$seconds" 'BEGIN { split(c, a, " "); cpu = a[1] + a[2];
  printf "whole show headless: %.1f s of show in %.2f s of CPU: %.0fx real time (goal: at least 300x)\n", s, cpu, s / cpu }'
