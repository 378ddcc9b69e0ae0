#!/usr/bin/env bash
# Deletes, changes attributes, renames and makes a folder with the default
# keys in the real program under a virtual X server, and checks the file
# system, the log lines the program showed (through the demo program's
# --print-log) and the trash with its info files. The first run deletes
# directly, the second one to the trash. With a second argument, shots of
# the attribute and the rename dialog go into that folder.
set -euo pipefail
program=$1
. "$(dirname "$0")/under_x.sh"

fail() { echo "$*" >&2; [ -n "${out:-}" ] && cat "$out" >&2; exit 1; }
# Waits up to 15 s for the command to succeed.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 75); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "$what"
}
waits() { [ "$(grep -c '^waiting' "$out")" -ge "$1" ]; }
closed() { [ "$(grep -c '^closed' "$out")" -ge "$1" ]; }
dialog() { xdotool search --onlyvisible --name "^$1\$"; }
keys() { xdotool key --delay 250 "$@"; }
title_is() { [ "$(xdotool getwindowname "$window")" = "VEXO - [$1]" ]; }
year_of() { date -r "$1" +%Y; }
shot() { [ -z "${shots:-}" ] || import -window "$(dialog "$1" | sed -n 1p)" "$shots/$2.png"; }

if [ "${2:-}" = "--under-x" ]; then
  out=$work/run1.out
  start_program "$program" "-INI=$work/direct.INI" "$work/left" "$work/right" --print-log > "$out"
  window=$(xdotool search --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  # ".." gone/ a-del.txt b-del.txt c-attr.txt d-ren.txt keep.txt
  keys Down space space space       # gone, a-del.txt and b-del.txt marked
  keys d y y                        # the delete question, then "no recycle bin"
  wait_for "the delete's log did not wait to be closed" waits 1
  for line in "$work/left/gone/inner.txt  ... Deleted" "$work/left/gone/out  ... Deleted" \
              "$work/left/gone  ... Deleted Directory" "$work/left/a-del.txt  ... Deleted" \
              "$work/left/b-del.txt  ... Deleted"; do
    grep -qxF "log $line" "$out" || fail "the log lacks '$line'"
  done
  keys Escape
  wait_for "Escape did not close the log" closed 1
  [ -e "$work/left/gone" ] && fail "the marked folder is still there"
  [ -e "$work/outside/kept.txt" ] || fail "the delete followed a link out of the tree"

  # The cursor stays on c-attr.txt: read-only and a new modification year.
  keys a
  wait_for "no attribute dialog" dialog 属性
  keys alt+a alt+r alt+d alt+w ctrl+a
  xdotool type --delay 50 2001
  shot 属性 attributes
  keys Return
  wait_for "the attribute dialog did not set the year" test "$(year_of "$work/left/c-attr.txt")" = 2001
  [ "$(stat -c %a "$work/left/c-attr.txt")" = 444 ] || fail "read-only is not the owner write bit alone"

  keys Down r                       # d-ren.txt, its base name selected
  wait_for "no rename dialog" dialog 名前の変更
  sleep 0.3; shot 名前の変更 rename
  xdotool type --delay 50 renamed
  keys Return
  wait_for "the rename dialog did not rename" test -e "$work/left/renamed.txt"

  keys k
  wait_for "no make-directory dialog" dialog ディレクトリの作成
  xdotool type --delay 50 newdir
  keys Return
  wait_for "the new folder was not entered" title_is "$work/left/newdir/"
  stop_program

  out=$work/run2.out
  start_program "$program" "-INI=$work/trash.INI" "$work/left" "$work/right" --print-log > "$out"
  # ".." newdir/ c-attr.txt keep.txt renamed.txt
  keys Down Down Down d y           # keep.txt, one question only
  wait_for "the trash delete's log did not wait to be closed" waits 1
  grep -qxF "log $work/left/keep.txt  ... Deleted" "$out" || fail "the log lacks the trashed file"
  keys Escape
  stop_program
  exit 0
fi

make_work_folder
mkdir -p "$work/left/gone" "$work/right" "$work/outside"
echo kept > "$work/outside/kept.txt"
touch "$work/left/gone/inner.txt" "$work/left/a-del.txt" "$work/left/b-del.txt" "$work/left/d-ren.txt"
ln -s ../../outside "$work/left/gone/out"
echo keep > "$work/left/keep.txt"
echo attr > "$work/left/c-attr.txt"
chmod 0644 "$work/left/c-attr.txt"
# The log waits to be closed (FilerOpt 0x2); questions before a delete and
# without the trash (QueryFlag 0x24); a new folder is entered (AutoMoveFlag 0x10).
options="Language=1\nFilerOpt=$((0x1005007C | 0x2))\nQueryFlag=$((0x24))\nAutoMoveFlag=$((0x10))\n"
printf "[Option]\n${options}FileOpMode=0\n" > "$work/direct.INI"
printf "[Option]\n${options}FileOpMode=2\n" > "$work/trash.INI"
export XDG_DATA_HOME=$work/data
shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"
export work shots
run_under_x "$0" "$program"

out=""
[ -e "$work/left/keep.txt" ] && fail "the trashed file is still there"
[ "$(cat "$work/data/Trash/files/keep.txt")" = keep ] || fail "the trashed file is not in the trash"
grep -qxF "Path=$work/left/keep.txt" "$work/data/Trash/info/keep.txt.trashinfo" \
  || fail "the trash info does not name the original place"
[ -d "$work/left/newdir" ] || fail "the new folder is missing"
echo "ok"
