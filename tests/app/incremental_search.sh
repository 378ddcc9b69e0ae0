#!/usr/bin/env bash
# Starts the real program under a virtual X server and searches with the
# incremental search: romaji through Migemo to a Japanese folder name, then
# plain text, character by character; Escape leaves the cursor on what was
# found and Return enters it. The settings file then holds the folder
# reached.
set -euo pipefail
program=$1

if [ "${2:-}" = "--under-x" ]; then
  "$program" "-INI=$ini" "$work/left" "$work/right" &
  first=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$first" --name 'VEXO' | sed -n 1p)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  for text in kensaku bet; do
    xdotool key ctrl+f
    sleep 0.5
    xdotool type --delay 100 "$text"
    sleep 0.3
    xdotool key Escape
    sleep 0.3
    xdotool key Return
    sleep 0.5
  done
  kill -TERM "$first"
  timeout 20 tail --pid="$first" -f /dev/null
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=0   # the desktop libraries keep their caches to the end
unset QT_QPA_PLATFORM

mkdir -p "$work/left/alpha" "$work/left/beta" "$work/left/検索結果/bead" "$work/left/検索結果/better" "$work/right"
ini=$work/test.INI
printf '[Option]\nLanguage=1\nLoadMigemoOnStartup=1\n[IncrementalSearch]\nFromTop=0\nUseMigemo=1\n' > "$ini"
export work ini

xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" --under-x

grep -qaxF "0=$work/left/検索結果/better/" "$ini" || { echo "the searches did not lead to the folder" >&2; cat "$ini" >&2; exit 1; }
echo "ok"
