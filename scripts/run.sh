#!/usr/bin/env bash
# Installs what is missing, builds an optimised program and starts it.
# Arguments are passed to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVEXO_BUILD_TESTS=OFF -DVEXO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vexofiler
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
  echo "Start it under a virtual display instead:" >&2
  echo "  xvfb-run -a $build/vexofiler" >&2
  exit 1
fi
exec "$build/vexofiler" "$@"
