#!/usr/bin/env bash
# Frames per second of the window client on each level at 1280x720 under Xvfb with Mesa's
# software renderer, the bot playing. A benchmark, not a test: the figure depends on the machine
# and on its load. Usage: bench/client_fps.sh [FRAMES]   (from the repository root, after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-900}
for level in 0 1 2; do
  dir=$(mktemp -d)
  # The stored level picks the scene (level mod 3), as a returning player's would.
  printf '{ "ints": { "Level": %d }, "floats": { "coin": 0.0 } }\n' "$level" >"$dir/prefs.json"
  line=$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" build/isle-conquest --autoplay \
           --frames "$frames" --data-dir "$dir" 2>&1 >/dev/null | grep 'frames drawn' || true)
  echo "level $((level + 1)): ${line#isle-conquest: }"
  rm -rf "$dir"
done
