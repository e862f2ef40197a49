#!/usr/bin/env bash
# The manual page as built: groff (-ww, every warning) and man --warnings
# find nothing to say about it, lexgrog makes the whatis entry from its NAME
# line, and it documents every option that `varnix --help` lists.
#
# Usage: manual_page_test.sh <built varnix.1> <path to varnix>
set -euo pipefail

page="$1"
binary="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

warnings="$(groff -man -z -ww "$page" 2>&1)" || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" || fail "man failed: $warnings"
[ -z "$warnings" ] || fail "man warns: $warnings"

whatis="$(lexgrog "$page")" || fail "lexgrog finds no whatis entry: $whatis"
grep -q '"varnix - .\+"' <<<"$whatis" || fail "the whatis entry is not the program's: $whatis"

options="$(env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --help | grep -o -e '--[a-z-]\+' | sort -u)"
[ -n "$options" ] || fail "--help lists no options"
while read -r option; do
  grep -qF -e "${option//-/\\-}" "$page" || fail "the page does not document $option"
done <<<"$options"

echo "manual page: ok"
