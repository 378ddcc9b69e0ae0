#!/usr/bin/env bash
# Starts the real program under a virtual X server on a folder, puts the
# cursor on an entry with keys, lets another process create a file there and
# checks, through the cursor the program remembers at exit, that the file
# appeared within a second and the cursor stayed on its entry.
set -euo pipefail
program=$1

if [ "${2:-}" = "--under-x" ]; then
  "$program" "-INI=$ini" "$work/left" "$work/right" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'VEXO' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key --delay 150 Down Down      # "..", a, b: the cursor on b
  touch "$work/left/0new"                # sorts above the cursor
  sleep 1
  # Kept on b (now one line lower), two lines up is the new file; had the
  # cursor kept its line, or the file not appeared, it would be elsewhere.
  xdotool key --delay 150 Up Up
  sleep 0.3
  kill -TERM "$pid"
  timeout 20 tail --pid="$pid" -f /dev/null
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=0   # the desktop libraries keep their caches to the end
unset QT_QPA_PLATFORM

mkdir -p "$work/left" "$work/right"
touch "$work/left/a" "$work/left/b" "$work/left/c"
ini=$work/test.INI
printf '[Option]\nLanguage=1\nNoMultiInstance=0\nAutoRefreshTime=5\n' > "$ini"
export work ini

xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" --under-x

grep -qaxF "$work/left/=0new" "$ini" || { echo "the new file did not show with the cursor kept" >&2; cat "$ini" >&2; exit 1; }
echo "ok"
