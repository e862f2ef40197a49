#!/usr/bin/env bash
# v4l2-ctl, a V4L2 client written elsewhere, on the fake camera. ctest
# preloads the library for the whole script, so bash, ls, grep and the rest
# run with it too and must not notice it.
#
#   v4l2_ctl_test.sh v4l2_ctl             FAKEUVC_CARD=vexa4.0 FAKEUVC_FORMAT="MJPG 4000x3000"
#   v4l2_ctl_test.sh v4l2_ctl_monochrome  FAKEUVC_FORMATS=GREY,Y16,Y10
#   v4l2_ctl_test.sh v4l2_ctl_faults      FAKEUVC_FAULT=truncate:3,hugeheader:2,pad
set -euo pipefail

node="${FAKEUVC_NODE:-/dev/video0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect FILE REGEX WHAT: FILE has a line matching REGEX, or the test fails
# saying WHAT went wrong and showing FILE.
expect() {
  if ! grep -Eq -- "$2" "$1"; then
    cat "$1" >&2
    fail "$3"
  fi
}

# The colour camera: listing, queries, controls and capture.
check_camera() {
  ls -l "$(dirname "$node")" >"$work/ls"
  expect "$work/ls" "^c.* 81, +[0-9]+ .* $(basename "$node")\$" "ls does not list the node as a V4L2 character device"

  v4l2-ctl -d "$node" --all >"$work/all"
  expect "$work/all" "Driver name +: uvcvideo\$" "--all: wrong driver"
  expect "$work/all" "Card type +: vexa4.0\$" "--all: wrong card"
  expect "$work/all" "Width/Height +: 4000/3000\$" "--all: not the FAKEUVC_FORMAT size"
  expect "$work/all" "Pixel Format +: 'MJPG'" "--all: not the FAKEUVC_FORMAT pixel format"
  expect "$work/all" "Frames per second: 30.000" "--all: wrong frame rate"

  v4l2-ctl -d "$node" --list-formats-ext >"$work/formats"
  expect "$work/formats" "'MJPG' \(Motion-JPEG, compressed\)" "--list-formats-ext: no MJPG"
  expect "$work/formats" "'YUYV' \(YUYV 4:2:2\)" "--list-formats-ext: no YUYV"
  expect "$work/formats" "Size: Discrete 3264x2448" "--list-formats-ext: a size is missing"
  [ "$(grep -c 'Size: Discrete' "$work/formats")" -eq 8 ] || fail "--list-formats-ext: not 6 MJPG and 2 YUYV sizes"

  v4l2-ctl -d "$node" --list-ctrls-menus >"$work/controls"
  for control in brightness contrast gain white_balance_automatic auto_exposure exposure_time_absolute; do
    expect "$work/controls" "^ *$control 0x" "--list-ctrls-menus: no $control"
  done
  expect "$work/controls" "auto_exposure .*\(menu\).*default=3" "--list-ctrls-menus: auto_exposure is not a menu"
  expect "$work/controls" "1: Manual Mode" "--list-ctrls-menus: no manual exposure item"
  expect "$work/controls" "exposure_time_absolute .*flags=inactive" "the exposure time is not inactive in auto mode"

  # Each v4l2-ctl is a process of its own with a camera of its own, so a value
  # is set and read back in one run. Out of range values are clamped.
  v4l2-ctl -d "$node" -c brightness=20,gain=500 -C brightness,gain >"$work/set"
  expect "$work/set" "^brightness: 20\$" "brightness does not read back as set"
  expect "$work/set" "^gain: 100\$" "gain is not clamped to its maximum"
  v4l2-ctl -d "$node" -c auto_exposure=1,exposure_time_absolute=500 -C exposure_time_absolute >"$work/exposure"
  expect "$work/exposure" "^exposure_time_absolute: 500\$" "the exposure time does not set in manual mode"

  # Capture: five Motion-JPEG frames, each a JPEG whose comment names its frame.
  v4l2-ctl -d "$node" --set-fmt-video=width=1280,height=720,pixelformat=MJPG \
    --stream-mmap --stream-count=5 --stream-to="$work/frames.mjpg" 2>"$work/stream.log"
  [ "$(grep -a -o 'fakeuvc frame [0-9]*' "$work/frames.mjpg" | wc -l)" -eq 5 ] || fail "not five MJPG frames"
  # And five YUYV frames waited for with select, each exactly 640x480x2 bytes.
  v4l2-ctl -d "$node" --set-fmt-video=width=640,height=480,pixelformat=YUYV \
    --stream-mmap --stream-poll --stream-count=5 --stream-to="$work/frames.yuyv" 2>"$work/stream.log"
  [ "$(stat -c %s "$work/frames.yuyv")" -eq $((5 * 640 * 480 * 2)) ] || fail "not five whole YUYV frames"
  echo "PASS: v4l2-ctl lists, queries, sets and streams the fake camera"
}

# The monochrome camera: its three formats, and frames of whole samples.
check_monochrome() {
  v4l2-ctl -d "$node" --list-formats-ext >"$work/formats"
  expect "$work/formats" "'GREY' \(8-bit Greyscale\)" "--list-formats-ext: no GREY"
  expect "$work/formats" "'Y16 ' \(16-bit Greyscale\)" "--list-formats-ext: no Y16"
  expect "$work/formats" "'Y10 ' \(10-bit Greyscale\)" "--list-formats-ext: no Y10"
  [ "$(grep -c "'" "$work/formats")" -eq 3 ] || fail "--list-formats-ext: not exactly three formats"
  [ "$(grep -c 'Size: Discrete 1280x1024' "$work/formats")" -eq 3 ] || fail "--list-formats-ext: not 1280x1024 each"
  for format in GREY:1 "Y16 :2" "Y10 :2"; do
    v4l2-ctl -d "$node" --set-fmt-video=pixelformat="${format%:*}" \
      --stream-mmap --stream-count=3 --stream-to="$work/frames.raw" 2>"$work/stream.log"
    [ "$(stat -c %s "$work/frames.raw")" -eq $((3 * 1280 * 1024 * ${format#*:})) ] ||
      fail "${format%:*}: not three whole frames"
  done
  echo "PASS: v4l2-ctl lists and streams the monochrome camera"
}

# Faulty frames reach v4l2-ctl as they are: every third cut short, every
# second announcing 65500x65500, the whole ones padded with zeros.
check_faults() {
  v4l2-ctl -d "$node" --set-fmt-video=width=640,height=480,pixelformat=MJPG \
    --stream-mmap --stream-count=12 --stream-to="$work/frames.mjpg" 2>"$work/stream.log"
  local cut=0 huge=0 sequence
  for sequence in $(grep -a -o 'fakeuvc frame [0-9]*' "$work/frames.mjpg" | cut -d' ' -f3); do
    [ $(((sequence + 1) % 3)) -eq 0 ] && cut=$((cut + 1))
    [ $(((sequence + 1) % 2)) -eq 0 ] && huge=$((huge + 1))
  done
  count() { LC_ALL=C grep -a -o -P "$1" "$work/frames.mjpg" | wc -l; }
  [ "$(count 'fakeuvc frame')" -eq 12 ] || fail "not twelve frames"
  [ "$(count '\xff\xd9')" -eq $((12 - cut)) ] || fail "not every third frame is cut short"
  [ "$(count '\xff\xc0\x00\x11\x08\xff\xdc\xff\xdc')" -eq "$huge" ] || fail "not every second frame is 65500x65500"
  [ "$(count '\xff\xd9\x00{4096}')" -eq $((12 - cut)) ] || fail "whole frames are not padded with zeros"
  echo "PASS: v4l2-ctl streams the faulty frames as they are"
}

case "${1:-v4l2_ctl}" in
  v4l2_ctl) check_camera ;;
  v4l2_ctl_monochrome) check_monochrome ;;
  v4l2_ctl_faults) check_faults ;;
  *) fail "unknown case $1" ;;
esac
