#!/bin/sh
# Builds the player's fuzz target with clang and runs it for SECONDS on a seed
# corpus generated anew: fuzz/player/run.sh SECONDS
# The build goes to $FUZZ_BUILD_DIR (default: /tmp/player-fuzz-build). Inputs
# are a header and a few patterns (8 KB at most); the inputs that take long
# (large samples) get less of the fuzzer's time.
set -eu
seconds=${1:?usage: run.sh SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD_DIR:-/tmp/player-fuzz-build}
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 >/dev/null
rm -rf "$build/seeds" && mkdir -p "$build/seeds" "$build/corpus"
"$build/player_fuzz_seeds" "$build/seeds"
# The leak checker leaves out the leaks of other libraries.
export LSAN_OPTIONS="suppressions=$here/../../scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
exec ./player_fuzz -max_total_time="$seconds" -max_len=8192 -entropic_scale_per_exec_time=1 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 corpus seeds
