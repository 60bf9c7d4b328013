#!/usr/bin/env bash
# Frame times of the window client on each level, in a landscape and a phone-shaped window, under
# Xvfb with Mesa's software renderer, the bot playing (long enough by default to reach a battle on
# every level). A benchmark, not a test: the figures depend on the machine and on its load.
# One line per level and shape:
#   client level=1 size=1280x720 median_ms=8.1 p99_ms=14.2 fps=123 draws=85 first_ms=420
# median and 99th percentile of the frame time after the first frame, fps from the median, the
# median frame's scene draw calls, and the first frame (start to first drawn frame is the time to
# load plus that). LP_NUM_THREADS (llvmpipe's raster threads) is passed through as it is set.
# Usage: bench/client_fps.sh [FRAMES]   (from the repository root, after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-2400}
for level in 0 1 2; do
  for size in 1280x720 720x1280; do
    dir=$(mktemp -d)
    # The stored level picks the scene (level mod 3), as a returning player's would.
    printf '{ "ints": { "Level": %d }, "floats": { "coin": 0.0 } }\n' "$level" >"$dir/prefs.json"
    line=$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1280x24" build/isle-conquest --autoplay --size "$size" \
             --frames "$frames" --data-dir "$dir" 2>&1 >/dev/null | grep 'median_ms=' || true)
    echo "client level=$((level + 1)) size=$size ${line#isle-conquest: }"
    rm -rf "$dir"
  done
done
