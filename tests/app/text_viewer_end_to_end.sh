#!/usr/bin/env bash
# The text viewer in the real program under a virtual X server: Enter on a
# Shift-JIS, an EUC-JP and a UTF-8 Japanese file shows it (screenshots go
# to the folder given), a search selects its match and Ctrl+C puts it on
# the clipboard, Escape returns to the pane with the cursor kept, and on a
# 1 GB file the bottom is reached and searched.
set -euo pipefail
program=$1
shots=${2:-}
. "$(dirname "$0")/under_x.sh"

if [ "${3:-}" = "--under-x" ]; then
  fail() { echo "$*" >&2; exit 1; }
  start_program "$program" "-INI=$ini" "$work/left/" "$work/right/"
  window=$(xdotool search --onlyvisible --pid "$pid" --name 'VEXO' | sed -n 1p)
  title() { xdotool getwindowname "$window"; }
  shot() { [ -z "$shots" ] || import -window "$window" "$shots/$1.png"; }
  wait_title() {
    for _ in $(seq 100); do [ "$(title)" = "$1" ] && return 0; sleep 0.1; done
    fail "the title is '$(title)', not '$1'"
  }
  clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

  # The entries: .., big.txt, euc.txt, sjis.txt, utf8.txt.
  xdotool key --delay 150 Down Down Return
  wait_title "VEXO - [$work/left/euc.txt]"
  sleep 0.5; shot euc-jp
  xdotool key Escape
  wait_title "VEXO - [$work/left/]"
  xdotool key --delay 150 Down Return
  wait_title "VEXO - [$work/left/sjis.txt]"
  sleep 0.5; shot shift-jis

  # Find: the dialog takes the string, Return searches down.
  xdotool key f
  sleep 0.5
  xdotool type --delay 50 'target'
  xdotool key Return
  sleep 0.5; shot shift-jis-found
  xdotool key ctrl+c
  sleep 0.3
  [ "$(clipboard)" = "TARGET" ] || fail "the clipboard holds '$(clipboard)' after the search"

  xdotool key Escape
  wait_title "VEXO - [$work/left/]"
  xdotool key --delay 150 Down Return
  wait_title "VEXO - [$work/left/utf8.txt]"
  sleep 0.5; shot utf-8
  xdotool key Escape
  wait_title "VEXO - [$work/left/]"

  # The cursor stayed on utf8.txt: Up Up Up is big.txt.
  xdotool key --delay 150 Up Up Up Return
  wait_title "VEXO - [$work/left/big.txt]"
  # The bottom waits for the layout pass, with the Cancel button on the
  # status bar meanwhile; the keys go on once the button has gone.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  status_crop="200x14+$((WIDTH / 2 - 100))+$((HEIGHT - 18))"
  import -window "$window" -crop "$status_crop" +repage "$work/status-before.png"
  xdotool key shift+Home
  sleep 1 # the button shows after half a second of waiting
  for _ in $(seq 600); do
    sleep 0.2
    import -window "$window" -crop "$status_crop" +repage "$work/status-now.png"
    differing=$(compare -metric AE "$work/status-before.png" "$work/status-now.png" null: 2>&1 || true)
    [ "$differing" = "0" ] && break
  done
  shot big-end
  xdotool key f
  sleep 0.5
  xdotool type --delay 50 'LAST'
  xdotool key Return
  sleep 1; shot big-found
  xdotool key ctrl+c
  sleep 0.3
  [ "$(clipboard)" = "LAST" ] || fail "the clipboard holds '$(clipboard)' after the search near the end"
  xdotool key Escape
  wait_title "VEXO - [$work/left/]"
  stop_program
  exit 0
fi

make_work_folder
mkdir -p "$work/left" "$work/right"
[ -z "$shots" ] || mkdir -p "$shots"
text='日本語のテキストビューアーです。
漢字とひらがなとカタカナが混ざります。
	タブの後の文字、半角ｶﾀｶﾅ、全角ＡＢＣ
探すのは TARGET です。'
# Real Japanese prose after it: the code detection needs more than a few
# lines to tell EUC-JP from Shift-JIS.
{ printf '%s\n' "$text"; zcat /usr/share/man/ja/man1/ls.1.gz | grep -v '^[.\\]' | sed -n 1,40p; } > "$work/left/utf8.txt"
iconv -f UTF-8 -t SHIFT_JIS "$work/left/utf8.txt" > "$work/left/sjis.txt"
iconv -f UTF-8 -t EUC-JP "$work/left/utf8.txt" > "$work/left/euc.txt"
{ yes 'a line of the big file, 日本語も少し' | head -c $((1024 * 1024 * 1024 - 64)) || true; printf '\nTHE LAST LINE\n'; } > "$work/left/big.txt"
ini=$work/test.INI
printf '[Option]\nLanguage=1\n' > "$ini"
export work ini
xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$program" "$shots" --under-x
echo "ok"
