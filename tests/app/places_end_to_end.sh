#!/usr/bin/env bash
# Starts the real program under a virtual X server and moves a pane with the
# place keys: into a folder and back and forward through the history, to a
# registered directory through its popup, and to a typed place through the
# drive-change dialog. The settings file written at exit shows where the
# cursor was in each folder and where the pane ended.
set -euo pipefail
program=$1
. "$(dirname "$0")/under_x.sh"

if [ "${2:-}" = "--under-x" ]; then
  start_program "$program" "-INI=$ini" "$work/one" "$work/right"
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
  stop_program
  exit 0
fi

make_work_folder
mkdir -p "$work/one/deep" "$work/right" "$work/target" "$work/other"
touch "$work/one/x" "$work/one/deep/f1" "$work/one/deep/f2" "$work/one/deep/f3"
ini=$work/test.INI
printf '[Option]\nLanguage=1\n[RegisteredDir]\nmode=1\ndir0=Target,%s/target/\n' "$work" > "$ini"
export work ini
run_under_x "$0" "$program"

fail() { echo "$1" >&2; cat "$ini" >&2; exit 1; }
grep -qaxF "$work/one/=deep" "$ini" || fail "stepping back did not put the cursor on the folder left"
grep -qaxF "$work/one/deep/=f2" "$ini" || fail "stepping forward did not put the cursor on its entry"
grep -qaxF "$work/target/=.." "$ini" || fail "the registered directory was not entered from its popup"
grep -qaxF "0=$work/other/" "$ini" || fail "the place typed in the drive-change dialog was not entered"
echo "ok"
