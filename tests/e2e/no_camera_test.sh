#!/usr/bin/env bash
# End to end, the real binary on a virtual X server: without a camera the
# program shows its no-hardware box before its main dialog ever appears,
# Enter dismisses the box and the program exits with code 0.
# With --language the box speaks the language asked for.
#
# Once under each of these locales: the POSIX one (a login without LANG),
# and two UTF-8 ones. The box's caption must reach both of the window's
# names intact, the one older readers take (WM_NAME, which xdotool searches
# and Xlib converts by the program's locale) as well as _NET_WM_NAME.
#
# Usage: no_camera_test.sh <path to varnix>
set -euo pipefail

binary="$(realpath "$1")"
source "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"

# Prints the value of the window's text property $2, as xprop reads it in the
# tests' own locale.
window_name() {
  xprop -id "$1" "$2" | sed -n "s/^$2([A-Z0-9_]*) = //p"
}

cd "$workdir"
for locale in C C.UTF-8 de_DE.UTF-8; do
  if ! locale -a | grep -qixF "${locale/UTF-8/utf8}"; then
    echo "note: no locale $locale here (scripts/install-deps makes de_DE.UTF-8)"
    continue
  fi
  env LC_ALL="$locale" "$binary" &
  pid=$!

  wait_for 30 xdotool search --onlyvisible --name '^异常$' || fail "LC_ALL=$locale: no message box appeared"
  if xdotool search --onlyvisible --name '^VEXA$' >/dev/null 2>&1; then
    fail "LC_ALL=$locale: the main dialog is visible while the message box is up"
  fi

  box="$(xdotool search --onlyvisible --name '^异常$' | head -n 1)"
  for property in WM_NAME _NET_WM_NAME; do
    name="$(window_name "$box" "$property")"
    [ "$name" = '"异常"' ] || fail "LC_ALL=$locale: the box's $property is $name"
  done
  xdotool windowfocus --sync "$box"
  xdotool key --clearmodifiers Return

  expect_exit 0
  echo "LC_ALL=$locale: message box first, named right, Enter dismissed it, exit code 0"
done

# The language asked for on the command line names the box.
for language in zh-TW:異常 en:abnormal; do
  "$binary" --language "${language%%:*}" &
  pid=$!
  caption="${language#*:}"
  wait_for 30 xdotool search --onlyvisible --name "^$caption\$" || fail "--language ${language%%:*}: no box named $caption"
  box="$(xdotool search --onlyvisible --name "^$caption\$" | head -n 1)"
  xdotool windowfocus --sync "$box"
  xdotool key --clearmodifiers Return
  expect_exit 0
  echo "--language ${language%%:*}: the box is named $caption"
done
echo "PASS: message box first, named right under each locale and in each language, Enter dismissed it, exit code 0"
