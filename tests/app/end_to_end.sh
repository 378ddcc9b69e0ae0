#!/usr/bin/env bash
# Starts the real program under a virtual X server, moves a pane with keys,
# hands a folder over from a second instance and ends the first one as a
# session would; then checks what the settings file kept.
set -euo pipefail
program=$1
. "$(dirname "$0")/under_x.sh"

if [ "${2:-}" = "--under-x" ]; then
  # Runs on the virtual display: $work, $ini and $handed come from below.
  "$program" "-INI=$ini" "$work/left" "$work/right" &
  first=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$first" --name 'VEXO' | sed -n 1p)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key --delay 150 Down Return Tab
  sleep 0.5

  # A second start hands its path to the running program and ends at once.
  timeout 20 "$program" "-INI=$ini" "$handed"
  sleep 1
  title=$(xdotool getwindowname "$window")
  case $title in
    *"$shown/]") ;;
    *) echo "the title after the hand-over is '$title'" >&2; kill "$first"; exit 1 ;;
  esac

  kill -TERM "$first"
  timeout 20 tail --pid="$first" -f /dev/null
  exit 0
fi

make_work_folder
mkdir -p "$work/left/sub" "$work/right"
handed=$(printf "$work/caf\xe9")   # a name that is not UTF-8
shown="$work/caf"$'\xef\xbf\xbd'  # and how the title shows it
mkdir -p "$handed"
ini=$work/test.INI
printf '[Option]\nLanguage=1\nNoMultiInstance=1\n' > "$ini"
export work ini handed shown

run_under_x "$0" "$program"

grep -qaxF "0=$work/left/sub/" "$ini" || { echo "pane 0 did not keep the folder entered with keys" >&2; cat "$ini" >&2; exit 1; }
grep -qaxF "1=$handed/" "$ini" || { echo "pane 1 did not keep the handed-over folder" >&2; cat "$ini" >&2; exit 1; }
echo "ok"
