#!/usr/bin/env bash
# End to end, the real binary on a virtual X server with a simulated camera
# showing a video of a bright spot going round a circle of known centre and
# radius, as a turning part sweeps a spot over the sensor. Keys M, R and L in
# the video window, a few turns, then Ctrl+S: the snapshot's run-out circle
# lies within half a pixel of the truth, the run-out is drawn over the
# picture, and the measurement log, finished when the program ends, has a
# row per measured frame with the spot on the circle.
#
# Usage: runout_log_test.sh <path to varnix> <path to spot_circle_video>
set -euo pipefail

binary="$(realpath "$1")"
# Kept in the environment: the shared start-up runs this script again under
# its own X server with the binary alone.
export VARNIX_E2E_SPOT_VIDEO="${VARNIX_E2E_SPOT_VIDEO:-$(realpath "$2")}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/e2e_lib.sh"

cd "$workdir"
center_x=652.5
center_y=341.25
radius=101.75
"$VARNIX_E2E_SPOT_VIDEO" circle.avi 1280 720 "$center_x" "$center_y" "$radius" 80 || fail "the video was not written"
printf '640 360\n' > focus.txt
printf '300 4 600 4 900 4 100 1 0 0 0\n' > config4k.txt
start_program_and_open_camera --simulate-camera vexa3 --simulate-source circle.avi

keys "$video" m r l
# A turn takes the video 2.7 s.
sleep 8
keys "$video" ctrl+s
wait_for 20 bash -c 'ls snapshots/varnix-*.json' || fail "no snapshot appeared under snapshots/"
record="$(ls snapshots/varnix-*.json)"

# The track and its circle in the run-out's yellow over the picture.
import -window "$video" shot.png
yellow="$(convert shot.png -fx 'r > 0.8 && g > 0.7 && b < 0.35 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:)"
[ "$yellow" -gt 300 ] || fail "no run-out drawn over the picture ($yellow yellow pixels)"

python3 - "$record" "$center_x" "$center_y" "$radius" <<'PY' || fail "the run-out is not the spot's circle: $(cat "$record")"
import json, sys
runout = json.load(open(sys.argv[1]))["runout"]
x, y, radius = (float(value) for value in sys.argv[2:5])
assert runout is not None
assert abs(runout["x"] - x) < 0.5 and abs(runout["y"] - y) < 0.5, runout
assert abs(runout["radius"] - radius) < 0.5, runout
assert runout["points"] >= 100 and runout["arcDegrees"] > 350 and runout["rms"] < 0.5, runout
PY

# Ending the program finishes the log.
keys "$main" Escape
expect_exit 0
log="$(ls measurements/varnix-*.csv)" || fail "no log under measurements/"
[[ "$(basename "$log")" =~ ^varnix-[0-9]{8}-[0-9]{6}\.csv$ ]] || fail "unexpected name $log"
python3 - "$log" "$center_x" "$center_y" "$radius" <<'PY' || fail "the log does not follow the spot"
import csv, math, sys
x0, y0, radius = (float(value) for value in sys.argv[2:5])
with open(sys.argv[1], newline="") as log:
    rows = list(csv.DictReader(log))
assert len(rows) >= 150, len(rows)
frames = [int(row["frame"]) for row in rows]
assert frames == sorted(set(frames)), "frames not one row each, in order"
spots = [row for row in rows if row["x"]]
assert len(spots) >= 0.9 * len(rows), (len(spots), len(rows))
for row in spots:
    off = abs(math.hypot(float(row["x"]) - x0, float(row["y"]) - y0) - radius)
    assert off < 1.0, row
    assert abs(float(row["dx"]) - (float(row["x"]) - 640)) < 0.002, row
print(f"{len(rows)} rows, {len(spots)} with the spot")
PY
echo "PASS: run-out $(python3 -c "import json; r=json.load(open('$record'))['runout']; print(round(r['x'], 3), round(r['y'], 3), 'radius', round(r['radius'], 3), r['points'], 'points')"), log $log"
