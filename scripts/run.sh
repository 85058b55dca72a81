#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it from its assembled
# game tree. Extra arguments go to the game (see `ironvale --help`).
#
# With no display (no DISPLAY variable) the game runs for a few seconds under
# a private Xvfb instead, and its last frame is saved as a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONVALE_TESTS=OFF -DIRONVALE_SANITIZE=OFF
cmake --build build -j"$(nproc)"

cd build/game
if [ -n "${DISPLAY:-}" ]; then
  exec ./ironvale "$@"
fi

shots="$root/screenshots"
mkdir -p "$shots"
shot="$shots/ironvale-$(date +%Y%m%d-%H%M%S).png"
echo "No display found: running the game under Xvfb for 12 seconds (the title intro, then its menu)."
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  ./ironvale -ticks 720 -screenshot "$shot" "$@"
echo "Screenshot of the last frame: $shot"
