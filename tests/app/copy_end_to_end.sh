#!/usr/bin/env bash
# Copy, move and the same-name dialog in the real program under a virtual X
# server: marking files and pressing C copies them to the other pane with
# the log lines of each entry; a taken name brings up the same-name dialog
# and each of its choices does what it says (Shift on OK answers for every
# later conflict); M moves; Escape in the middle of a large copy leaves no
# partial file; C on a member of a zip extracts it to the other pane. The
# log is read from the file the demo program keeps of it. With a second
# argument, a screenshot of the same-name dialog goes into that folder.
set -euo pipefail
program=$1
. "$(dirname "$0")/under_x.sh"

fail() {
  echo "$*" >&2
  [ -n "${SHOT:-}" ] && import -window root "$SHOT"
  echo "--- the log:" >&2
  cat "$log" >&2 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  exit 1
}
keys() { xdotool key --delay 120 "$@"; }
# Waits for a visible window of the program named exactly $1, focuses it.
dialog() {
  local found
  found=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$pid" --name "^$1\$" | sed -n 1p) \
    || fail "no window '$1'"
  xdotool windowfocus --sync "$found"
  sleep 0.3
}
# Waits until the command succeeds (at most ten seconds).
wait_for() {
  local what=$1
  shift
  for _ in $(seq 50); do
    "$@" && return 0
    sleep 0.2
  done
  fail "$what"
}
has_line() { grep -qxF "$1" "$log" 2>/dev/null; }
# Whether the log holds line $1 at least $2 times.
has_lines() { [ "$(grep -cxF "$1" "$log" 2>/dev/null || true)" -ge "$2" ]; }
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
content_is() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
no_dialog() { ! xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" > /dev/null 2>&1; }
main_window() {
  xdotool windowfocus --sync "$window"
  sleep 0.3
}
# C, then Enter in the destination dialog (the other pane's folder).
copy_to_other() {
  keys c
  dialog 'コピー'
  keys Return
}

if [ "${2:-}" = "--under-x" ]; then
  log=$work/log.txt
  start_program "$program" "-INI=$ini" "$work/left" "$work/right" --log-lines "$log"
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  L=$work/left
  R=$work/right

  # The list: ".." sub a.txt b.txt big.bin c.txt d.txt e.txt pack.zip
  keys Down space space            # marks sub and a.txt
  copy_to_other
  wait_for "a.txt was not copied" content_is "$R/a.txt" alpha
  wait_for "the copy's log lines" has_line "$R/a.txt  ... Copied"
  has_line "$R/sub ... Made directory" || fail "no line for the new folder"
  has_line "$R/sub/c.txt  ... Copied" || fail "no line for the file in the folder"
  content_is "$R/sub/c.txt" charlie || fail "the folder's file was not copied"

  # b.txt (the cursor is on it) is taken in the right pane: skip.
  main_window
  copy_to_other
  dialog '同名のファイル'
  [ -z "${shots:-}" ] || import -window root "$shots/same-name-dialog.png"
  keys alt+i Return
  wait_for "skip left no log line" has_line "$R/b.txt  ... Skipped"
  content_is "$R/b.txt" old || fail "skip changed the target"

  # Overwrite.
  main_window
  copy_to_other
  dialog '同名のファイル'
  keys alt+o Return
  wait_for "overwrite did not copy" content_is "$R/b.txt" bravo

  # Rename: a second copy under the typed name.
  main_window
  copy_to_other
  dialog '同名のファイル'
  keys alt+r ctrl+a
  xdotool type --delay 50 'b2.txt'
  keys Return
  wait_for "rename did not copy" content_is "$R/b2.txt" bravo
  content_is "$R/b.txt" bravo || fail "rename touched the taken name"

  # Newer only: the target is newer than the source, so nothing happens.
  printf 'newer' > "$R/b.txt"
  touch -d '+1 hour' "$R/b.txt"
  main_window
  copy_to_other
  dialog '同名のファイル'
  keys alt+n Return
  wait_for "newer only left no log line" has_lines "$R/b.txt  ... Skipped" 2
  content_is "$R/b.txt" newer || fail "newer only replaced a newer file"

  # Newer only, the source newer this time: the target is replaced.
  touch -d '-2 days' "$R/b.txt"
  main_window
  copy_to_other
  dialog '同名のファイル'
  keys alt+n Return
  wait_for "newer only kept an older file" content_is "$R/b.txt" bravo

  # Cancel in the dialog: nothing changes.
  printf 'kept' > "$R/b.txt"
  main_window
  copy_to_other
  dialog '同名のファイル'
  keys Escape
  wait_for "the dialog did not close" no_dialog '同名のファイル'
  content_is "$R/b.txt" kept || fail "cancel changed the target"

  # Shift on OK with overwrite answers for both of two conflicts.
  main_window
  keys Down Down Down space space  # marks d.txt and e.txt (after big.bin, c.txt)
  copy_to_other
  dialog '同名のファイル'
  keys alt+o shift+Return
  wait_for "d.txt was not overwritten" content_is "$R/d.txt" delta
  wait_for "e.txt was not overwritten without a second question" content_is "$R/e.txt" echo
  no_dialog '同名のファイル' || fail "a second question after Shift"

  # M moves c.txt (marked alone).
  main_window
  keys Up Up Up space
  keys m
  dialog '移動'
  keys Return
  wait_for "c.txt was not moved" content_is "$R/c.txt" charlie
  [ ! -e "$L/c.txt" ] || fail "the moved file is still in the left pane"
  has_line "$R/c.txt  ... Moved" || fail "no log line for the move"

  # Escape in the middle of the large copy: no partial file.
  main_window
  keys Up
  keys c
  dialog 'コピー'
  keys Return
  sleep 0.1
  main_window
  keys Escape
  wait_for "the cancelled copy left no line" has_line "$R/big.bin  ... Skipped"
  [ ! -e "$R/big.bin" ] || fail "a partial big.bin is left"
  leftovers=$(find "$R" -maxdepth 1 -name '.vexo*' | wc -l)
  [ "$leftovers" = 0 ] || fail "temporary files are left: $(ls -a "$R")"

  # Into the zip and out again: C on a member extracts it.
  main_window
  keys Down Down Down Return       # pack.zip, after d.txt and e.txt
  wait_for "the zip did not open" title_is "VEXO - [$L/pack.zip\\\\]"
  keys Down                        # inner.txt
  copy_to_other
  wait_for "the member was not extracted" content_is "$R/inner.txt" "from the zip"
  stop_program
  exit 0
fi

shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"
make_work_folder
mkdir -p "$work/left/sub" "$work/right" "$work/zip"
printf alpha > "$work/left/a.txt"
printf bravo > "$work/left/b.txt"
printf charlie > "$work/left/sub/c.txt"
printf charlie > "$work/left/c.txt"
printf delta > "$work/left/d.txt"
printf echo > "$work/left/e.txt"
printf old > "$work/right/b.txt"
printf 'old d' > "$work/right/d.txt"
printf 'old e' > "$work/right/e.txt"
touch -d '-1 day' "$work/left/"*.txt
printf 'from the zip' > "$work/zip/inner.txt"
(cd "$work/zip" && bsdtar --format zip -cf "$work/left/pack.zip" inner.txt)
# Real data, so that the copy takes long enough to be stopped part-way.
head -c 3G /dev/zero > "$work/left/big.bin"
ini=$work/test.INI
# FilerOpt: the default with the log always shown (0x800).
printf '[Option]\nLanguage=1\nFilerOpt=%d\n' $((0x1005007C | 0x800)) > "$ini"
export work ini shots
run_under_x "$0" "$program"
echo "ok"
