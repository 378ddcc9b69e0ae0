#!/usr/bin/env bash
# Starts the real program under a virtual X server and enters archives of
# each kind with Enter, browses a folder inside, leaves with the parent key
# (the cursor back on the archive), and opens an archive inside an archive.
# The window title names the place at each step.
set -euo pipefail
program=$1
. "$(dirname "$0")/under_x.sh"

title_is() {
  local expected=$1 title
  for _ in $(seq 30); do
    title=$(xdotool search --onlyvisible --pid "$pid" --name VEXO getwindowname 2>/dev/null | sed -n 1p || true)
    [ "$title" = "VEXO - [$expected]" ] && return 0
    sleep 0.1
  done
  echo "the title is '$title', not 'VEXO - [$expected]'" >&2
  kill "$pid"
  exit 1
}

if [ "${2:-}" = "--under-x" ]; then
  start_program "$program" "-INI=$ini" "$work/box" "$work/box"
  # The box holds, in this order: a.zip b.7z c.lzh d.cab e.tar.gz
  xdotool key Down Return
  title_is "$work/box/a.zip\\\\"
  xdotool key Down Return                     # the folder docs
  title_is "$work/box/a.zip\\\\docs/"
  xdotool key BackSpace                       # back to the archive's root
  title_is "$work/box/a.zip\\\\"
  xdotool key Down Return                     # inner.zip, inside a.zip
  title_is "$work/box/a.zip\\\\inner.zip\\\\"
  xdotool key BackSpace BackSpace             # out of both
  title_is "$work/box/"
  xdotool key Return                          # the cursor is on a.zip again
  title_is "$work/box/a.zip\\\\"
  xdotool key BackSpace
  for name in b.7z c.lzh d.cab e.tar.gz; do
    xdotool key Down Return
    title_is "$work/box/$name\\\\"
    xdotool key BackSpace
    title_is "$work/box/"
  done
  stop_program
  exit 0
fi

make_work_folder
mkdir -p "$work/src/docs" "$work/box" "$work/inner"
echo "hello" > "$work/src/docs/readme.txt"
echo "top" > "$work/src/top.txt"
echo "deep" > "$work/inner/deep.txt"
(cd "$work/inner" && bsdtar --format zip -cf "$work/src/inner.zip" deep.txt)
(cd "$work/src" && bsdtar --format zip -cf "$work/box/a.zip" docs top.txt inner.zip)
(cd "$work/src" && 7zz a -bd "$work/box/b.7z" docs top.txt > /dev/null)
(cd "$work/src" && jlha a "$work/box/c.lzh" top.txt > /dev/null)
(cd "$work/src" && gcab -c "$work/box/d.cab" top.txt)
(cd "$work/src" && bsdtar -czf "$work/box/e.tar.gz" docs top.txt)
ini=$work/test.INI
printf '[Option]\nLanguage=1\n' > "$ini"
export work ini
run_under_x "$0" "$program"
echo "ok"
