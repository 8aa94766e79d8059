#!/usr/bin/env bash
# The window host's CPU use as a person sees it: the show in a window under a
# virtual X display with a window manager (openbox), beside a plain SDL
# program that presents a picture of the same size in a window of the same
# size on the same display. For each state: the share of one core over
# MEASURE seconds (default 10) and the thread wake-ups a second (context
# switches of all the process's threads), with the threads that make most.
# Needs xvfb-run and openbox (apt-get install xvfb openbox).
# Usage: window_cpu.sh [SHOW_FOLDER]   SDL_AUDIODRIVER defaults to dummy.
set -euo pipefail
show=$(realpath "${1:-@SHOW_DIR@}")
plain=@PLAIN_PRESENT@
measure=${MEASURE:-10}
if [ -z "${WINDOW_CPU_DISPLAY:-}" ]; then
  command -v openbox >/dev/null || { echo "window_cpu.sh needs openbox (apt-get install openbox)"; exit 1; }
  exec env WINDOW_CPU_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$show"
fi
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# cpu_ticks PID, switches PID: the process's CPU time (clock ticks) and its threads' context switches.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s + 0}'; }
thread_switches() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s\n' "$(tr ' ' _ <"$t/comm" 2>/dev/null)" "$(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null)"
  done | awk '{n[$1] += $2} END {for (k in n) print k, n[k]}' | sort
}
# measure NAME PID START: waits until START seconds after the process began, then measures.
measure() {
  local name=$1 pid=$2 start=$3
  sleep "$start"
  local t0 s0 b0 t1 s1 b1
  t0=$(cpu_ticks "$pid"); s0=$(switches "$pid"); b0=$(thread_switches "$pid")
  sleep "$measure"
  t1=$(cpu_ticks "$pid"); s1=$(switches "$pid"); b1=$(thread_switches "$pid")
  local top
  top=$(join <(echo "$b0") <(echo "$b1") | awk -v m="$measure" '{d = ($3 - $2) / m; if (d >= 1) printf "%s %.0f\n", $1, d}' |
        sort -k2 -n -r | head -n 4 | awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2}')
  awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$(getconf CLK_TCK)" -v m="$measure" -v n="$name" -v top="$top" \
    'BEGIN { printf "%-34s %6.2f%% of one core  %6.0f wake-ups/s  (%s)\n", n, (b - a) / hz / m * 100, (e - s) / m, top }'
}

cd "$show"
keys=$(mktemp)
trap 'kill $wm 2>/dev/null || true; rm -f "$keys"' EXIT
echo "Window host against a plain SDL program, ${measure} s each, $(nproc) cores"

./pc launcher >/dev/null 2>&1 &
pid=$!
measure "pc: the dialogue" "$pid" 3
kill "$pid"; wait "$pid" 2>/dev/null || true

# Y, then the card at 220h: the music plays, the title show runs from 3.4 s to 20.4 s, then the viewer waits.
printf '1.0 tap y\n1.5 tap 2\n' >"$keys"
./pc --keys "$keys" launcher >/dev/null 2>&1 &
pid=$!
measure "pc: the title show" "$pid" 7
measure "pc: the viewer waiting, music on" "$pid" 7
kill "$pid"; wait "$pid" 2>/dev/null || true

"$plain" 70 $((measure + 3)) &
pid=$!
measure "plain SDL program, 70 presents/s" "$pid" 2
wait "$pid" || true
"$plain" 0 $((measure + 3)) &
pid=$!
measure "plain SDL program, static picture" "$pid" 2
wait "$pid" || true
