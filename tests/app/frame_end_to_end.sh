#!/usr/bin/env bash
# The frame in the real program under a virtual X server: both strips, both
# panes, the status bar and the permanent log row show; the title follows
# the active pane; resizing the window twice keeps the stored split ratios
# exactly. Then the program with a demo operation: the temporary log shows
# the operation's lines and closes on Escape.
set -euo pipefail
program=$1
demo=$2
. "$(dirname "$0")/under_x.sh"

if [ "${3:-}" = "--under-x" ]; then
  start_program "$program" "-INI=$ini" "$work/left" "$work/right"
  window=$(xdotool search --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  title=$(xdotool getwindowname "$window")
  [ "$title" = "VEXO - [$work/left/]" ] || { echo "the title at start is '$title'" >&2; exit 1; }
  xdotool key --delay 300 Tab
  title=$(xdotool getwindowname "$window")
  [ "$title" = "VEXO - [$work/right/]" ] || { echo "after Tab the title is '$title'" >&2; exit 1; }
  for size in "1200 780" "700 500" "1000 700"; do
    xdotool windowsize --sync "$window" $size
    sleep 0.4
  done
  stop_program

  # The demo operation with a log that waits to be closed.
  out=$work/demo.out
  "$demo" "-INI=$work/demo.INI" "$work/left" "$work/right" --log-demo 6 > "$out" &
  pid=$!
  timeout 30 bash -c "until grep -q '^waiting' '$out'; do sleep 0.1; done" || { echo "the log never waited" >&2; kill "$pid"; exit 1; }
  window=$(xdotool search --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  timeout 20 tail --pid="$pid" -f /dev/null || { echo "Escape did not close the log" >&2; kill "$pid"; exit 1; }
  grep -qxF "waiting 6 /demo/file5.txt  ... Copied" "$out" || { echo "the log held:" >&2; cat "$out" >&2; exit 1; }
  grep -qx "closed" "$out" || { echo "the log did not close" >&2; cat "$out" >&2; exit 1; }
  exit 0
fi

make_work_folder
mkdir -p "$work/left/sub" "$work/right"
touch "$work/left/a.txt" "$work/right/b.txt"
ini=$work/test.INI
# FilerOpt: the default, the log always shown (0x800), both ratios kept
# (0x2000, 0x4000); the window's last size kept.
printf '[Option]\nLanguage=1\nFilerOpt=%d\nStartSizeMode=1\nStartSizeX=900\nStartSizeY=600\n[Layout]\nHRatio=1\nHRatioMax=3\nVRatio=2\nVRatioMax=3\n' \
  $((0x1005007C | 0x800 | 0x2000 | 0x4000)) > "$ini"
# The default with 0x2: the log waits after the operation.
printf '[Option]\nLanguage=1\nFilerOpt=%d\n' $((0x1005007C | 0x2)) > "$work/demo.INI"
export work ini
xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" "$demo" --under-x

fail() { echo "$1" >&2; cat "$ini" >&2; exit 1; }
for line in HRatio=1 HRatioMax=3 VRatio=2 VRatioMax=3; do
  grep -qaxF "$line" "$ini" || fail "resizing changed the stored ratio ($line)"
done
grep -qaxF "StartSizeX=1000" "$ini" || fail "the last window size was not stored"
echo "ok"
