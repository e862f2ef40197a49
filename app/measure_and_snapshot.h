#pragma once

#include <QObject>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/alignment_figures.h"
#include "measure/centre_proposal.h"
#include "measure/frame_rate.h"
#include "measure/measurement_log_writer.h"
#include "measure/snapshot_writer.h"
#include "measure/spot_measurement.h"
#include "measure/spot_meter_thread.h"
#include "overlay/draw_overlay.h"
#include "video/view_state.h"

class PictureCtrl;

// The live spot measurement, what the alignment instrument makes of it (the
// run-out circle, the trend, the measurement log) and the snapshots of one
// capture run. All are off until the user asks: the measurement runs on a
// pass only while it is switched on or for a snapshot, and a snapshot costs
// the pass one copy of the frame. The live measurement takes a small sample
// of the frame in the pass and measures it on a thread of its own while the
// loop waits, so the box shows the frame before; the run-out, the trend and
// the log are fed from it in the wait too. A snapshot's spot is measured on
// the pass, on its frame. Destruction finishes the queued snapshots and the
// log.
class MeasureAndSnapshot {
 public:
  using Clock = std::chrono::steady_clock;

  MeasureAndSnapshot(std::string cameraName, std::filesystem::path snapshotFolder,
                     std::filesystem::path logFolder);

  void toggleLiveMeasurement();
  bool liveMeasurement() const { return liveMeter_ != nullptr; }
  // Collecting the run-out track on and off; the live measurement comes on
  // with it. Clearing empties the track.
  void toggleRunout();
  void clearRunout();
  // The trend's graph through its spans (30 s, 10 minutes, 2 hours) and
  // off; shown from off, it starts afresh and brings the live measurement.
  void toggleTrend();
  // Logging on (into a new file) and off, a row a frame (L) or a row a
  // second (Shift+L); likewise with the live measurement. The two logs are
  // independent of each other.
  void toggleLog(LogRows rows);
  void toggleFrameLog() { toggleLog(LogRows::EveryFrame); }
  void toggleSecondLog() { toggleLog(LogRows::EverySecond); }
  // F1: the list of the video window's keys over the picture, shown and hidden.
  void toggleHelp() { helpShown_ = !helpShown_; }
  // The next pass with a frame takes a snapshot.
  void requestSnapshot() { snapshotAsked_ = true; }

  // Before the overlay is drawn into `frame`, the pass's `passNumber`-th:
  // copies its brightness for a snapshot's spot, and samples it for the
  // live measurement, whose offsets count from `center`.
  void measure(const cv::Mat& frame, std::int64_t passNumber, OverlayCenter center);
  // After the overlay is drawn: hands a copy of `frame` to the writer when a
  // snapshot was asked for. `record` holds everything but the camera, the
  // frame size, the run-out and the instrument, which are filled in here,
  // and the spot, which the writer measures on its thread.
  void takeSnapshot(const cv::Mat& frame, SnapshotRecord record);
  // What is shown over the picture on every pass: the measurement box, the
  // run-out and the trend drawn over a `frameSize` frame shown by `view`,
  // and the notices; `frameSize` is empty when the pass had no frame.
  void show(PictureCtrl& picture, OverlayCenter center, cv::Size frameSize, const ViewState& view,
            Clock::time_point now);
  // Notices that stay over the picture until they are changed or cleared:
  // what is wrong with the camera or the calibration, for as long as it is.
  // Empty texts are left out.
  void setLastingNotices(std::vector<std::string> texts);
  // A short notice over the picture, from the next presented frame on.
  void tellUser(std::string text, bool failure);

  // The pixel pitch, magnification and focal length the figures are given
  // with besides pixels; from the next pass on.
  void setInstrument(const InstrumentSettings& instrument);
  const InstrumentSettings& instrument() const { return instrument_; }

  // A new optical centre from the run-out circle, or from the mean of the
  // last second's spots up to `now`; or why there is none.
  ProposalResult centreFromRunout() const;
  ProposalResult centreFromSpots(Clock::time_point now) const;

  // At the end of the pass: the live measurement of its frame starts in
  // the loop's wait, after the one before is handed to the figures and the log.
  void measureInBackground();

  bool snapshotAsked() const { return snapshotAsked_; }

 private:
  enum class NoticeKind { Success, Failure };
  // What a live measurement needs of its frame besides the frame.
  struct SampledFrame {
    std::int64_t number = -1;
    std::chrono::system_clock::time_point time;
    Clock::time_point steadyTime;
    OverlayCenter center;
  };

  void switchLiveMeasurementOn();
  // Hands the newest live measurement, if any, to the figures and the log.
  void takeLiveMeasurement();
  // Notices for what became of the log; a failed log is ended.
  struct RunningLog {
    std::unique_ptr<MeasurementLogWriter> writer;  // while logging
    std::filesystem::path path;                    // of the log, once open
  };
  void followLog(RunningLog& log);
  void endLog(RunningLog& log);
  // Shown from the next presented frame on, for a few seconds.
  void notice(std::string text, NoticeKind kind);

  const std::string cameraName_;
  const std::filesystem::path logFolder_;
  bool snapshotAsked_ = false;
  bool helpShown_ = false;
  std::unique_ptr<SpotMeterThread> liveMeter_;  // while the live measurement is on
  // The frames sampled last and the one before: one is being measured
  // while the other is sampled.
  std::array<SampledFrame, 2> sampled_;
  AlignmentFigures figures_;
  std::array<RunningLog, 2> logs_;  // by LogRows
  QObject context_;                 // of the calls posted to the event loop
  cv::Mat spotBrightness_;          // of this pass's frame, for a snapshot's spot
  FrameRate frameRate_;
  std::string notice_;
  NoticeKind noticeKind_ = NoticeKind::Success;
  std::optional<Clock::time_point> noticeUntil_;  // unset until first shown
  std::vector<std::string> lastingNotices_;
  InstrumentSettings instrument_;
  SnapshotWriter writer_;  // last: its thread ends before the rest goes
};
