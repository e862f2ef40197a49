#!/usr/bin/env bash
# End to end, the real binary on a virtual X server with a simulated camera
# showing a video of a still faint spot (peak 8 times the noise, sigma
# 1.5 px) in fresh noise on every frame, written losslessly so the noise is
# as drawn. Keys M and L in the video window, a few seconds, then the
# program ends: the measurement log finds the spot in its rows, and the
# spread of their positions is near the Cramer-Rao bound,
# sigma_n / (A * sqrt(pi / 2)) per axis.
#
# Usage: faint_spot_log_test.sh <path to varnix> <path to faint_spot_video>
set -euo pipefail

binary="$(realpath "$1")"
# Kept in the environment: the shared start-up runs this script again under
# its own X server with the binary alone.
export VARNIX_E2E_FAINT_VIDEO="${VARNIX_E2E_FAINT_VIDEO:-$(realpath "$2")}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/e2e_lib.sh"

cd "$workdir"
spot_x=300.3
spot_y=200.7
sigma=1.5
peak=24
noise=3
"$VARNIX_E2E_FAINT_VIDEO" still.avi 640 480 "$spot_x" "$spot_y" "$sigma" "$peak" "$noise" 90 ||
  fail "the video was not written"
printf '320 240\n' > focus.txt
printf '150 1 100 1 50 1 100 1 0 0 0\n' > config4k.txt
start_program_and_open_camera --simulate-camera vexa3 --simulate-source still.avi

keys "$video" m l
sleep 8
keys "$main" Escape
expect_exit 0
log="$(ls measurements/varnix-*.csv)" || fail "no log under measurements/"
python3 - "$log" "$spot_x" "$spot_y" "$sigma" "$peak" "$noise" <<'PY' || fail "the log does not measure the faint spot to its bound"
import csv, math, statistics, sys
x0, y0, sigma, peak, noise = (float(value) for value in sys.argv[2:7])
with open(sys.argv[1], newline="") as log:
    rows = list(csv.DictReader(log))
assert len(rows) >= 60, len(rows)
spots = [row for row in rows if row["x"]]
assert len(spots) >= 0.95 * len(rows), (len(spots), len(rows))
xs = [float(row["x"]) for row in spots]
ys = [float(row["y"]) for row in spots]
bound = noise / (peak * math.sqrt(math.pi / 2))
sd = math.sqrt((statistics.pvariance(xs) + statistics.pvariance(ys)) / 2)
bias = (statistics.fmean(xs) - x0, statistics.fmean(ys) - y0)
snr = statistics.median(float(row["snr"]) for row in spots)
print(f"{len(rows)} rows, {len(spots)} with the spot; bias {bias[0]:+.3f} {bias[1]:+.3f} px, "
      f"sd {sd:.3f} px, bound {bound:.3f} px, ratio {sd / bound:.2f}, median snr {snr:.1f}")
# The video holds 90 noise fields, so the mean is known to about sd / 9.
assert abs(bias[0]) < 0.05 and abs(bias[1]) < 0.05, bias
assert 0.6 * bound < sd < 1.6 * bound, (sd, bound)
# A * sqrt(pi) * sigma / sigma_n for the spot drawn: 21.3.
expected = peak * math.sqrt(math.pi) * sigma / noise
assert 0.8 * expected < snr < 1.25 * expected, (snr, expected)
PY
echo "PASS: faint spot measured in $log"
