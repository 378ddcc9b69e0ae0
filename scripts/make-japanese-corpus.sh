#!/usr/bin/env bash
# Builds a corpus of real Japanese text in every code the text viewer reads,
# from the Japanese manual pages Debian ships (package manpages-ja), for the
# text-code tests and benchmarks.
#
#   make-japanese-corpus.sh OUT_DIR [--every N] [--joined MIN_BYTES]
#
# OUT_DIR/<kind>/<page> for kind utf8 (the page as shipped), sjis (CP932),
# euc (EUC-JP), jis (ISO-2022-JP), utf16le and utf16be (each with its
# byte-order mark), utf7; OUT_DIR/expected/<page> is the text the Japanese
# codes decode to, as UTF-8 (code page 932 maps a few characters, such as the
# wave dash, to other code points than the page has). Only pages with text
# beyond ASCII and no control characters, that say the same in CP932,
# EUC-JP and ISO-2022-JP, are taken.
# --every N takes every Nth page (sorted by path); --joined also writes
# OUT_DIR/joined.<kind>, the taken pages one after another, repeated until
# the text holds at least MIN_BYTES bytes of UTF-8. OUT_DIR/complete marks a
# finished corpus.
set -euo pipefail

out=${1:?usage: make-japanese-corpus.sh OUT_DIR [--every N] [--joined MIN_BYTES]}
shift
every=1
joined=0
while [ $# -gt 0 ]; do
  case $1 in
    --every) every=$2; shift 2 ;;
    --joined) joined=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

shopt -s nullglob
pages=(/usr/share/man/ja/man*/*.gz)
if [ ${#pages[@]} -eq 0 ]; then
  echo "no Japanese manual pages in /usr/share/man/ja: install manpages-ja (scripts/install-deps.sh)" >&2
  exit 1
fi
mapfile -t pages < <(printf '%s\n' "${pages[@]}" | LC_ALL=C sort)

rm -rf "$out"
kinds=(utf8 sjis euc jis utf16le utf16be utf7 expected)
for kind in "${kinds[@]}"; do mkdir -p "$out/$kind"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the UTF-8 text $1 in every kind: as OUT_DIR/<kind>/$2, or as
# OUT_DIR/joined.<kind> when $2 is empty.
write_kinds() {
  local text=$1 name=$2
  dest() { if [ -n "$name" ]; then echo "$out/$1/$name"; else echo "$out/joined.$1"; fi; }
  cp "$text" "$(dest utf8)"
  iconv -f UTF-8 -t CP932 "$text" > "$(dest sjis)"
  iconv -f UTF-8 -t EUC-JP "$text" > "$(dest euc)"
  iconv -f UTF-8 -t ISO-2022-JP "$text" > "$(dest jis)"
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$text"; } > "$(dest utf16le)"
  { printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$text"; } > "$(dest utf16be)"
  iconv -f UTF-8 -t UTF-7 "$text" > "$(dest utf7)"
}

taken=()
for ((k = 0; k < ${#pages[@]}; k += every)); do
  page=${pages[k]}
  name=$(basename "$(dirname "$page")")-$(basename "$page" .gz)
  gzip -dc "$page" > "$work/u" 2>/dev/null || continue
  LC_ALL=C grep -qP '[^\x00-\x7F]' "$work/u" || continue
  # Control characters (bash.1 has BEL) make the viewer show a text as
  # Shift-JIS and binary whatever its code: a case of its own, not a sample
  # of a code.
  LC_ALL=C grep -qP '[\x00-\x08\x0b\x0e-\x19\x1c-\x1f]' "$work/u" && continue
  iconv -f UTF-8 -t CP932 "$work/u" > "$work/s" 2>/dev/null || continue
  iconv -f UTF-8 -t EUC-JP "$work/u" > "$work/e" 2>/dev/null || continue
  iconv -f UTF-8 -t ISO-2022-JP "$work/u" > "$work/j" 2>/dev/null || continue
  # The same characters in all three codes: this leaves out EUC-JP's third
  # plane and the characters iconv maps one way only.
  iconv -f EUC-JP -t CP932 "$work/e" 2>/dev/null | cmp -s - "$work/s" || continue
  iconv -f ISO-2022-JP -t CP932 "$work/j" 2>/dev/null | cmp -s - "$work/s" || continue
  write_kinds "$work/u" "$name"
  iconv -f CP932 -t UTF-8 "$work/s" > "$out/expected/$name"
  taken+=("$work/u.$name")
  cp "$work/u" "$work/u.$name"
done

if [ ${#taken[@]} -eq 0 ]; then
  echo "no page could be taken" >&2
  exit 1
fi

if [ "$joined" -gt 0 ]; then
  : > "$work/joined"
  while [ "$(stat -c %s "$work/joined")" -lt "$joined" ]; do
    cat "${taken[@]}" >> "$work/joined"
  done
  write_kinds "$work/joined" ""
fi

echo "${#taken[@]}" > "$out/complete"
