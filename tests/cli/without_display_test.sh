#!/usr/bin/env bash
# The real binary where there is no display at all: DISPLAY, WAYLAND_DISPLAY
# and QT_QPA_PLATFORM unset, and an empty runtime folder where a Wayland
# socket would be. --help and --version answer, a start says in one line that
# there is no display, a command line the program does not understand gets
# the usage, and a Qt platform that cannot start ends the start; each with
# its exit code, and none by a signal or with a core dump. What --version
# prints into a full disk is a failure.
#
# Usage: without_display_test.sh <path to varnix> <project version>
set -euo pipefail

binary="$(realpath "$1")"
version="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -m 700 runtime
# So that an abort would leave a core here (where the kernel's pattern allows).
ulimit -c unlimited 2>/dev/null || true

# Runs the program with the settings before "--" added to the display-less
# environment and the arguments after it; checks its exit code is $1.
# Leaves its standard output in $out and its standard error in $err.
expect() {
  local expected="$1"
  shift
  local settings=()
  while [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  shift
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR="$work/runtime" ${settings[@]+"${settings[@]}"} "$binary" "$@" >out 2>err || status=$?
  out="$(cat out)"
  err="$(cat err)"
  local what="${settings[*]-} varnix $*"
  [ "$status" -lt 128 ] || fail "$what: ended by signal $((status - 128)): $err"
  if compgen -G 'core*' >/dev/null; then fail "$what: dumped core"; fi
  [ "$status" -eq "$expected" ] || fail "$what: exit code $status, expected $expected: $err"
}

expect 0 -- --help
for option in --simulate-camera --simulate-source --language --help --version; do
  grep -q -e "^ *$option" <<<"$out" || fail "--help does not list $option: $out"
done
[ -z "$err" ] || fail "--help wrote to standard error: $err"
expect 0 -- -platform xcb --help
grep -q '^usage: varnix' <<<"$out" || fail "--help after a Qt option printed no usage: $out"

expect 0 -- --version
[ "$out" = "varnix $version" ] || fail "--version printed '$out', expected 'varnix $version'"
[ -z "$err" ] || fail "--version wrote to standard error: $err"

# Output that cannot be written is a failure, not a success.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --version >/dev/full 2>err || status=$?
[ "$status" -eq 1 ] && grep -q 'cannot write' err || fail "--version into a full disk: exit code $status, $(cat err)"

# No display: one line on standard error, naming where each was looked for.
expect 1 -- --simulate-camera vexa3
[ -z "$out" ] || fail "a start without a display wrote to standard output: $out"
[ "$(wc -l <err)" -eq 1 ] || fail "a start without a display wrote more than one line: $err"
grep -q 'no display' <<<"$err" && grep -q 'DISPLAY not set' <<<"$err" && grep -q 'WAYLAND_DISPLAY not set' <<<"$err" ||
  fail "the line does not say that neither DISPLAY nor WAYLAND_DISPLAY led to a display: $err"
# An X display without a server, as the only platform: only DISPLAY is named.
expect 1 DISPLAY=:59999 QT_QPA_PLATFORM=xcb --
grep -q 'no X server (DISPLAY=:59999) could be reached' <<<"$err" || fail "DISPLAY=:59999: $err"
if grep -q WAYLAND <<<"$err"; then fail "the X platform alone named WAYLAND_DISPLAY: $err"; fi
expect 1 -- -display :59999 -platform xcb
grep -q 'no X server (-display :59999)' <<<"$err" || fail "-display :59999: $err"
# A Wayland socket name that leads nowhere.
expect 1 WAYLAND_DISPLAY=wayland-nowhere QT_QPA_PLATFORM=wayland --
grep -q 'no Wayland compositor (WAYLAND_DISPLAY=wayland-nowhere)' <<<"$err" || fail "WAYLAND_DISPLAY: $err"

# A platform Qt cannot start ends the start with Qt's reason, not with Qt's abort.
expect 1 QT_QPA_PLATFORM=no-such-platform --
grep -q '^varnix: .*no Qt platform plugin could be initialized' <<<"$err" || fail "an unknown platform: $err"

# What the program does not understand: the usage, on standard error.
expect 2 -- --no-such-option
grep -q "unknown argument '--no-such-option'" <<<"$err" && grep -q '^usage: varnix' <<<"$err" ||
  fail "an unknown option: $err"
[ -z "$out" ] || fail "an unknown option wrote to standard output: $out"
expect 2 -- --language fr
grep -q "unknown language 'fr'" <<<"$err" && grep -q '^usage: varnix' <<<"$err" || fail "a bad language: $err"
expect 2 -- --language
grep -q "'--language' needs a value" <<<"$err" || fail "a language without a value: $err"

echo "PASS: --help, --version, no display, usage errors; no signal, no core"
