# Shared by the end-to-end scripts that drive the real program: sourced, not
# run. run_under_x starts the program on a private X server with a fresh
# runtime folder; within, start_program waits for its window and focuses it,
# stop_program ends it as a session would (its state is stored at exit).

# A failing command names its line: set -e alone ends the script silently.
set -E
trap 'echo "$0: line $LINENO failed (exit $?)" >&2' ERR

make_work_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export ASAN_OPTIONS=detect_leaks=0   # the desktop libraries keep their caches to the end
  unset QT_QPA_PLATFORM
}

# run_under_x SCRIPT PROGRAM: runs SCRIPT PROGRAM --under-x on a virtual display.
run_under_x() {
  xvfb-run -a -s "-screen 0 1280x800x24" bash "$1" "$2" --under-x
}

start_program() {
  "$@" &
  pid=$!
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  xdotool windowfocus --sync "$window"
  # Keys typed before the pane shows its folder can be lost on a loaded
  # machine: wait for the title to name it.
  for _ in $(seq 100); do
    case $(xdotool getwindowname "$window") in "VEXO - ["*) break ;; esac
    sleep 0.1
  done
  sleep 0.5
}

stop_program() {
  kill -TERM "$pid"
  timeout 20 tail --pid="$pid" -f /dev/null
}
