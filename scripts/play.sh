#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game (see --help).
# Without a display it says so and plays a demo instead: the first stages, headless, with
# screenshots and a paged preview.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${QUILL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found (neither X11 nor Wayland); playing a headless demo instead."
  cmake --build "$build" -j "$(nproc)" --target quill quill_demo
  exec "$build/tools/demo/quill_demo" --quill "$build/quill" --out "$build/demo" --stages 3
fi
cmake --build "$build" -j "$(nproc)" --target quill
exec "$build/quill" "$@"
