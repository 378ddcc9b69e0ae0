#!/usr/bin/env bash
# Starts the real program under a virtual X server with an external command
# bound to N and file types by name and by header bytes, presses the keys
# and checks what the recorder program received.
set -euo pipefail
program=$1
recorder=$2

# Waits for the next record and compares it with the expected fields
# (the recorder writes its folder and argv NUL-separated).
expect_record() {
  local what=$1; shift
  local file=""
  for _ in $(seq 100); do
    file=$(ls "$records"/*.argv 2>/dev/null | sed -n 1p || true)
    [ -n "$file" ] && break
    sleep 0.1
  done
  [ -n "$file" ] || { echo "$what: nothing ran" >&2; return 1; }
  local expected
  expected=$(printf '%s\0' "$@" | od -c)
  local got
  got=$(od -c < "$file")
  rm -f "$file"
  [ "$got" = "$expected" ] || { echo "$what: got"; echo "$got"; echo "expected"; echo "$expected"; return 1; } >&2
}

if [ "${3:-}" = "--under-x" ]; then
  "$program" "-INI=$ini" -NOEXEC "$work/left/a b.txt" "$work/right" &
  first=$!
  trap 'kill "$first" 2>/dev/null || true' EXIT
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$first" --name 'VEXO' | sed -n 1p)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # N runs external command 0 on the cursor file, a name with a blank.
  xdotool key n
  expect_record "external command" "$work/left" "$recorder" "--" "$work/left/a b.txt"
  # Return on c.rec: its type runs the recorder.
  xdotool key Down Return
  expect_record "type by name" "$work/left" "$recorder" "$work/left/c.rec"
  # Return on a PNG whatever its name: the type that reads its header.
  xdotool key Down Return
  expect_record "type by header" "$work/left" "$recorder" "png" "picture.dat"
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
records=$work/records
mkdir -p "$records" "$work/left" "$work/right"
export VEXO_ARGV_RECORD_DIR=$records
: > "$work/left/a b.txt"
: > "$work/left/c.rec"
printf '\211PNG\r\n\032\n0000000000000000' > "$work/left/picture.dat"
ini=$work/test.INI
cat > "$ini" <<INI
[Option]
Language=1
[ExternalCommand]
0=Record,0,$recorder,-- \$MF
[FileType2]
*.REC=0,0,$recorder,"\$F",0,0,512,0,0,
*=0,0,$recorder,png \$C,0,0,16,0,2,s(0x89,0x50,0x4e,0x47)
INI
export work ini records

xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" "$recorder" --under-x
echo "ok"
