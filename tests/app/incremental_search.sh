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
  fail() { echo "$*" >&2; kill "$first"; exit 1; }
  # Waits (up to 15 s) for the command to succeed: a loaded machine answers
  # at its own pace.
  wait_for() {
    local what=$1
    shift
    for _ in $(seq 75); do "$@" > /dev/null 2>&1 && return 0; sleep 0.2; done
    fail "$what"
  }
  searching() { xdotool search --onlyvisible --pid "$first" --name '^インクリメンタルサーチ$'; }
  title_is() { [ "$(xdotool getwindowname "$window")" = "VEXO - [$1]" ]; }
  for step in "kensaku $work/left/検索結果/" "bet $work/left/検索結果/better/"; do
    read -r text folder <<< "$step"
    xdotool key ctrl+f
    wait_for "no search dialog for '$text'" searching
    sleep 0.3
    xdotool type --delay 100 "$text"
    sleep 0.3
    xdotool key Escape
    sleep 0.5
    xdotool key Return
    wait_for "'$text' did not lead to $folder" title_is "$folder"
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
