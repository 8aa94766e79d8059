#!/bin/sh
# Builds the key script parser's fuzz target with clang and runs it for SECONDS:
# fuzz/keys/run.sh SECONDS. The build goes to $FUZZ_BUILD_DIR (default: /tmp/keys-fuzz-build).
set -eu
seconds=${1:?usage: run.sh SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD_DIR:-/tmp/keys-fuzz-build}
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target key_script_fuzz >/dev/null
mkdir -p "$build/corpus" "$build/seeds"
printf '0.5 tap y\n1.0 down left # a comment\n2.25 up left\n' >"$build/seeds/tour"
printf '# nothing but a comment\n\n   \n' >"$build/seeds/empty"
# The leak checker leaves out the leaks of other libraries.
export LSAN_OPTIONS="suppressions=$here/../../scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
exec ./key_script_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus seeds
