#!/usr/bin/env bash
# The window host's sound over a minute of the show, through SDL's disk driver,
# under a virtual X display: the latency and any gaps (see window_sound.cpp).
# Usage: window_sound.sh [SHOW_FOLDER] [SECONDS]
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" @CMAKE_CURRENT_BINARY_DIR@/window_sound \
  "$(realpath "${1:-@SHOW_DIR@}")" "${2:-60}"
