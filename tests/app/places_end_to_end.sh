#!/usr/bin/env bash
# Starts the real program under a virtual X server and moves a pane with the
# place keys: into a folder and back and forward through the history, to a
# registered directory through its popup, and to a typed place through the
# drive-change dialog. The settings file written at exit shows where the
# cursor was in each folder and where the pane ended.
set -euo pipefail
program=$1

if [ "${2:-}" = "--under-x" ]; then
  "$program" "-INI=$ini" "$work/one" "$work/right" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'VEXO' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key --delay 200 Down Return       # into one/deep (folders sort first)
  xdotool key --delay 200 Down Down         # the cursor on f2
  xdotool key --delay 300 shift+ctrl+Left   # back to one: the cursor on deep
  xdotool key --delay 300 shift+ctrl+Right  # forward to deep: the cursor on f2
  xdotool key --delay 300 1                 # the registered directories' popup
  xdotool key --delay 300 0                 # its first entry
  xdotool key --delay 300 l                 # the drive-change dialog
  xdotool type --delay 30 "$work/other/"
  xdotool key --delay 300 Return
  sleep 0.5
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

mkdir -p "$work/one/deep" "$work/right" "$work/target" "$work/other"
touch "$work/one/x" "$work/one/deep/f1" "$work/one/deep/f2" "$work/one/deep/f3"
ini=$work/test.INI
printf '[Option]\nLanguage=1\n[RegisteredDir]\nmode=1\ndir0=Target,%s/target/\n' "$work" > "$ini"
export work ini

xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" --under-x

fail() { echo "$1" >&2; cat "$ini" >&2; exit 1; }
grep -qaxF "$work/one/=deep" "$ini" || fail "stepping back did not put the cursor on the folder left"
grep -qaxF "$work/one/deep/=f2" "$ini" || fail "stepping forward did not put the cursor on its entry"
grep -qaxF "$work/target/=.." "$ini" || fail "the registered directory was not entered from its popup"
grep -qaxF "0=$work/other/" "$ini" || fail "the place typed in the drive-change dialog was not entered"
echo "ok"
