#!/usr/bin/env bash
# End to end, the real binary on a virtual X server with a simulated camera
# showing a video of a spot going round a known centre, as a part turning on
# a rotary table sweeps its spot over the sensor, and focus.txt pointing
# elsewhere. M, R, then C before half a turn is refused and changes no file;
# after a full turn C asks, Esc changes nothing, and C with Enter writes the
# circle's centre into focus.txt, keeping the old file byte for byte under a
# dated name. A snapshot then counts from the new centre, and its figures in
# micrometres and arc seconds follow the instrument.txt given.
#
# Usage: calibration_test.sh <path to varnix> <path to spot_circle_video>
set -euo pipefail

binary="$(realpath "$1")"
export VARNIX_E2E_SPOT_VIDEO="${VARNIX_E2E_SPOT_VIDEO:-$(realpath "$2")}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/e2e_lib.sh"

cd "$workdir"
center_x=652.5
center_y=341.25
radius=101.75
"$VARNIX_E2E_SPOT_VIDEO" circle.avi 1280 720 "$center_x" "$center_y" "$radius" 80 || fail "the video was not written"
printf '640 360\r\n# the bench of 2026-11\r\n' > focus.txt
cp focus.txt focus.before
printf '300 4 600 4 900 4 100 1 0 0 0\n' > config4k.txt
printf 'pixel_pitch_um 3.45\nmagnification 0.5\nfocal_length_mm 400\nautocollimation 1\n' > instrument.txt
start_program_and_open_camera --simulate-camera vexa3 --simulate-source circle.avi

confirm_box() {
  xdotool search --onlyvisible --name '^设置光学中心$' | head -n 1
}

# Less than half a turn (a turn takes the video 2.7 s): refused, no box, no file.
keys "$video" m r
sleep 0.6
keys "$video" c
sleep 1
[ -z "$(confirm_box)" ] || fail "a box asked after less than half a turn"
cmp -s focus.txt focus.before || fail "focus.txt changed after less than half a turn"
! ls focus-*.txt >/dev/null 2>&1 || fail "a copy was made after less than half a turn"

sleep 4
keys "$video" c
box="$(wait_for_window '^设置光学中心$')" || fail "no confirmation box after a full turn"
keys "$box" Escape
wait_for 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^设置光学中心$")" ]' || fail "Esc left the box up"
cmp -s focus.txt focus.before || fail "focus.txt changed after Esc"

keys "$video" c
box="$(wait_for_window '^设置光学中心$')" || fail "no confirmation box the second time"
keys "$box" Return
wait_for 10 bash -c '! cmp -s focus.txt focus.before' || fail "focus.txt was not written"
copies=(focus-*.txt)
[ "${#copies[@]}" -eq 1 ] || fail "expected one copy of the old file: ${copies[*]}"
[[ "${copies[0]}" =~ ^focus-[0-9]{8}-[0-9]{6}\.txt$ ]] || fail "unexpected copy name ${copies[0]}"
cmp -s "${copies[0]}" focus.before || fail "the copy is not the old file byte for byte"

sleep 0.5
keys "$video" ctrl+s
wait_for 20 bash -c 'ls snapshots/varnix-*.json' || fail "no snapshot appeared under snapshots/"
record="$(ls snapshots/varnix-*.json)"
python3 - focus.txt "$record" "$center_x" "$center_y" <<'PY' || fail "the new centre is not the circle's: $(cat focus.txt) $(cat "$record")"
import json, math, re, struct, sys
text = open(sys.argv[1]).read()
assert re.fullmatch(r"-?\d+\.\d{3} -?\d+\.\d{3}\n", text), repr(text)
x, y = (float(v) for v in text.split())
cx, cy = float(sys.argv[3]), float(sys.argv[4])
assert abs(x - cx) < 0.5 and abs(y - cy) < 0.5, (x, y)
record = json.load(open(sys.argv[2]))
as_float = lambda v: struct.unpack("f", struct.pack("f", v))[0]
centre = record["overlayCenter"]
assert centre["x"] == as_float(x) and centre["y"] == as_float(y), centre
assert record["instrument"] == {"pixelPitchUm": 3.45, "magnification": 0.5, "focalLengthMm": 400.0,
                                "autocollimation": True}, record["instrument"]
spot = record["spot"]
dx, dy = spot["x"] - centre["x"], spot["y"] - centre["y"]
um, arcsec = spot["um"], spot["arcsec"]
assert abs(um["dx"] - dx * 3.45 / 0.5) < 1e-6 and abs(um["dy"] - dy * 3.45 / 0.5) < 1e-6, um
assert abs(um["distance"] - math.hypot(dx, dy) * 6.9) < 1e-6 and abs(um["hfd"] - spot["hfd"] * 6.9) < 1e-6, um
to_arcsec = lambda d: math.degrees(math.atan(d * 3.45 / 400000.0)) * 3600.0 / 2.0
assert abs(arcsec["dx"] - to_arcsec(dx)) < 1e-6 and abs(arcsec["dy"] - to_arcsec(dy)) < 1e-6, arcsec
runout = record["runout"]
assert abs(runout["radiusUm"] - runout["radius"] * 6.9) < 1e-6, runout
assert abs(runout["radiusArcsec"] - to_arcsec(runout["radius"])) < 1e-6, runout
print(f"centre {x} {y}, spot {dx:.2f} {dy:.2f} px = {um['distance']:.1f} um, {arcsec['distance']:.2f} arcsec")
PY

keys "$main" Escape
expect_exit 0
echo "PASS: focus.txt $(cat focus.txt) from the turn, old file kept as ${copies[0]}"
