#!/usr/bin/env bash
# Records what the show does, for proving that a change keeps behaviour:
# the autopilot tour headless (events, console, audio, a shot of every
# moment the autopilot names and the last screen) and the tune rendered by
# modrender. Compare two recordings with: diff -r DIR1 DIR2
#   scripts/record.sh DIR [BUILD]
set -euo pipefail
out=$(realpath -m "$1")
build=$(realpath "${2:-$(dirname "$0")/../build}")
rm -rf "$out"
mkdir -p "$out"
shots=()
while read -r _ word seconds _; do
  [ "$word" = shot ] && shots+=(--shot-at "$seconds")
done < <(grep '^# shot ' "$build/show/autopilot.keys")
(cd "$build/show" && ./pc --headless --keys autopilot.keys --out "$out/show" "${shots[@]}" launcher >"$out/stdout.txt" 2>"$out/stderr.txt")
"$build/tools/modrender/modrender" "$build/show/kvn_px27.001" "$out/tune.wav" >/dev/null
