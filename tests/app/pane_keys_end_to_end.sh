#!/usr/bin/env bash
# Types the default keys into the real program under a virtual X server and
# checks what the left pane shows: where the cursor bar is, how many lines
# carry the mark colour, whether the information strip's counts changed,
# and which folder the window title names.
set -euo pipefail
program=$1

# Unique colours (0x00BBGGRR in the settings) so that a line's background
# tells marked lines and the cursor bar apart from everything else.
mark_colour='#FF8000'
cursor_colour='#FF00FF'

if [ "${2:-}" = "--under-x" ]; then
  "$program" "-INI=$ini" "$work/left" "$work/right" &
  pid=$!
  # Ended and waited for while the display still exists.
  trap 'kill "$pid" 2>/dev/null && timeout 20 tail --pid="$pid" -f /dev/null || true' EXIT
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  half=$((WIDTH / 2 - 10))   # the left pane, short of the split bar

  fail() { echo "$*" >&2; exit 1; }
  keys() { xdotool key --delay 100 "$@"; }
  grab() { import -window "$window" "$work/shot.png"; }
  # The y of every pixel row of the left pane that is mostly the colour.
  rows_of() {
    convert "$work/shot.png" -crop "${half}x${HEIGHT}+0+0" +repage -fill black +opaque "$1" -fill white -opaque "$1" \
      -scale "1x${HEIGHT}!" -depth 8 txt:- | awk -F'[:,( ]+' 'NR > 1 && $3 > 127 { print $2 }'
  }
  marked_lines() {
    local count
    count=$(rows_of "$mark_colour" | wc -l)
    echo $(( (count + line / 2) / line ))
  }
  cursor_row() {
    local last
    last=$(rows_of "$cursor_colour" | tail -n 1)
    [ -n "$last" ] && echo $(( (last + 1 - top) / line - 1 ))
  }
  strip() { convert "$work/shot.png" -crop "$((half / 3))x${top}+0+0" +repage rgb:- | md5sum | cut -d' ' -f1; }
  title() { xdotool getwindowname "$window"; }
  # Waits up to three seconds for what the command prints to be expected
  # (the program answers keys at its own pace).
  expect() {
    local what=$1 want=$2 got=""
    shift 2
    for _ in $(seq 10); do
      grab
      got=$("$@" || true)
      [ "$got" = "$want" ] && return 0
      sleep 0.3
    done
    fail "$what: got '$got', expected '$want'"
  }

  # The list: ".." alpha bravo apple.txt bean.txt cake.txt (rows 0..5).
  keys Down space              # Mark alpha, the cursor goes on to bravo
  line=0
  for _ in $(seq 10); do
    grab
    line=$(rows_of "$mark_colour" | wc -l)
    [ "$line" -gt 5 ] && break
    sleep 0.3
  done
  [ "$line" -gt 5 ] || fail "no marked line after Space"
  first=$(rows_of "$mark_colour" | sed -n 1p)
  top=$((first - line))        # row 1 is marked: row 0 starts one line higher
  expect "cursor after Down Space" 2 cursor_row
  expect "lines marked by Space" 1 marked_lines
  strip_one=$(strip)

  keys Up Up Up                # wraps from the first entry to the last
  expect "cursor after wrapping up" 5 cursor_row
  keys Down                    # and from the last to the first
  expect "cursor after wrapping down" 0 cursor_row
  keys Up
  expect "cursor back on the last entry" 5 cursor_row

  keys Home                    # Mark Toggle All File: the three files
  expect "lines marked after toggling the files" 4 marked_lines
  strip_four=$(strip)
  [ "$strip_four" != "$strip_one" ] || fail "the strip did not follow the marks"

  keys ctrl+a                  # Mark All File & Directory (bound in the settings)
  expect "lines marked by mark-all" 5 marked_lines
  keys shift+Home              # Mark Clear
  expect "lines marked after clearing" 0 marked_lines
  [ "$(strip)" != "$strip_four" ] || fail "the strip did not follow the cleared marks"

  keys shift+b                 # first-character jump from cake.txt: bravo, then bean.txt
  expect "cursor after the first jump" 2 cursor_row
  keys shift+b
  expect "cursor after the second jump" 4 cursor_row

  keys Tab
  expect "title after Tab" "VEXO - [$work/right/]" title
  keys Right                   # away from the other pane: the parent folder
  expect "title after Right in the right pane" "VEXO - [$work/]" title
  keys Left                    # towards the other pane: the left pane
  expect "title after Left in the right pane" "VEXO - [$work/left/]" title
  keys Left
  expect "title after Left in the left pane" "VEXO - [$work/]" title
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=0   # the desktop libraries keep their caches to the end
unset QT_QPA_PLATFORM

mkdir -p "$work/left/alpha" "$work/left/bravo" "$work/right"
for name in apple.txt bean.txt cake.txt; do echo "$name" > "$work/left/$name"; done
ini=$work/test.INI
# Decimal values, as the settings reader takes them: FilerOpt 0x1085007C,
# the defaults with wrapping (0x800000; 0x4 is among the defaults);
# COL_MARK 0x000080FF and COL_SELECT 0x00FF00FF.
printf '[Option]\nLanguage=1\nFilerOpt=277151868\n[Dir]\nCOL_MARK=33023\nCOL_SELECT=16711935\nCursorWidth=3\n[KeyMap_Dir]\n577=93\n' > "$ini"
export work ini

xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" --under-x
echo "ok"
