#!/usr/bin/env bash
# The memory a long key script takes: 2 million tap lines (30 MB) read by a
# headless run of the report viewer for 2 s of machine time; the peak resident
# size (goal: about the size of the file, not many times it).
# Usage: key_script_memory.sh [SHOW_FOLDER]
set -euo pipefail
show=$(realpath "${1:-build/show}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 2000000; ++i) printf "%.6f tap a\n", 5 + i / 1e6 }' >"$work/long.keys"
cd "$show"
python3 - "$work/long.keys" <<'PY'
import os, resource, subprocess, sys
script = sys.argv[1]
subprocess.run(["./pc", "--headless", "--keys", script, "--max-seconds", "2", "kvn_px27.000"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024 / 1e6   # kB
size = os.path.getsize(script) / 1e6
print(f"key script of 2000000 lines ({size:.0f} MB): peak resident {peak:.0f} MB ({peak / size:.1f}x the file)")
PY
