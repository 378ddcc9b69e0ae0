#!/usr/bin/env bash
# Starts the real program under a virtual X server on a folder, puts the
# cursor on an entry with keys, lets another process create a file there and
# checks, through the cursor the program remembers at exit, that the file
# appeared within a second and the cursor stayed on its entry.
set -euo pipefail
program=$1
. "$(dirname "$0")/under_x.sh"

if [ "${2:-}" = "--under-x" ]; then
  start_program "$program" "-INI=$ini" "$work/left" "$work/right"
  xdotool key --delay 150 Down Down      # "..", a, b: the cursor on b
  touch "$work/left/0new"                # sorts above the cursor
  sleep 1
  # Kept on b (now one line lower), two lines up is the new file; had the
  # cursor kept its line, or the file not appeared, it would be elsewhere.
  xdotool key --delay 150 Up Up
  sleep 0.3
  stop_program
  exit 0
fi

make_work_folder
mkdir -p "$work/left" "$work/right"
touch "$work/left/a" "$work/left/b" "$work/left/c"
ini=$work/test.INI
printf '[Option]\nLanguage=1\nAutoRefreshTime=5\n' > "$ini"
export work ini
run_under_x "$0" "$program"

grep -qaxF "$work/left/=0new" "$ini" || { echo "the new file did not show with the cursor kept" >&2; cat "$ini" >&2; exit 1; }
echo "ok"
