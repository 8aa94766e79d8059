#!/usr/bin/env bash
# The whole show headless with the autopilot tour, from the dialogue to the
# closing text: seconds of show per second of CPU (user and system), the
# median of RUNS runs (goal: at least 400x real time).
# Usage: show_speed.sh [SHOW_FOLDER [RUNS]]
set -euo pipefail
show=${1:-build/show}
runs=${2:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$show"
TIMEFORMAT='%3U %3S'
cpus=()
for ((i = 0; i < runs; i++)); do
  cpu=$( { time ./pc --headless --keys autopilot.keys --out "$out" launcher >/dev/null 2>&1; } 2>&1 )
  cpus+=("$(awk -v c="$cpu" 'BEGIN { split(c, a, " "); print a[1] + a[2] }')")
done
seconds=$(tail -n 1 "$out/events.log" | cut -d' ' -f1)
median=$(printf '%s\n' "${cpus[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
awk -v c="$median" -v s="$seconds" -v n="$runs" 'BEGIN {
  printf "whole show headless: %.1f s of show in %.3f s of CPU (median of %d runs): %.0fx real time (goal: at least 400x)\n", s, c, n, s / c }'
