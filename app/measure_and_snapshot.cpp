#include "app/measure_and_snapshot.h"

#include <QColor>
#include <QFontMetricsF>
#include <QStringList>
#include <QTimer>
#include <utility>

#include "app/alignment_marks.h"
#include "app/app_globals.h"
#include "app/key_help.h"
#include "measure/measurement_text.h"
#include "measure/spot_brightness.h"
#include "platform/simple_controls.h"
#include "video/frame_to_picture.h"

namespace {

constexpr std::chrono::seconds noticeTime{4};

void append(QStringList& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out.push_back(QString::fromStdString(line));
}

}  // namespace

MeasureAndSnapshot::MeasureAndSnapshot(std::string cameraName, std::filesystem::path snapshotFolder,
                                       std::filesystem::path logFolder)
    : cameraName_(std::move(cameraName)),
      logFolder_(std::move(logFolder)),
      writer_(std::move(snapshotFolder)) {}

void MeasureAndSnapshot::setLastingNotices(std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& text) { return text.empty(); });
  lastingNotices_ = std::move(texts);
}

void MeasureAndSnapshot::tellUser(std::string text, bool failure) {
  notice(std::move(text), failure ? NoticeKind::Failure : NoticeKind::Success);
}

void MeasureAndSnapshot::setInstrument(const InstrumentSettings& instrument) {
  instrument_ = instrument;
  figures_.setInstrument(instrument);
}

ProposalResult MeasureAndSnapshot::centreFromRunout() const {
  return ::centreFromRunout(figures_.runout());
}

ProposalResult MeasureAndSnapshot::centreFromSpots(Clock::time_point now) const {
  return centreFromRecentSpots(figures_.recentSpots(), now);
}

void MeasureAndSnapshot::toggleLiveMeasurement() {
  // Switched on, it starts afresh: no spot of an earlier frame is shown.
  liveMeter_ = liveMeter_ ? nullptr : std::make_unique<SpotMeterThread>();
}

void MeasureAndSnapshot::switchLiveMeasurementOn() {
  if (!liveMeter_) toggleLiveMeasurement();
}

void MeasureAndSnapshot::toggleRunout() {
  figures_.setRunoutCollecting(!figures_.runoutCollecting());
  if (figures_.runoutCollecting()) switchLiveMeasurementOn();
}

void MeasureAndSnapshot::clearRunout() {
  figures_.clearRunout();
}

void MeasureAndSnapshot::toggleTrend() {
  figures_.stepTrend();
  if (figures_.trendShown()) switchLiveMeasurementOn();
}

void MeasureAndSnapshot::toggleLog(LogRows rows) {
  RunningLog& log = logs_[static_cast<std::size_t>(rows)];
  if (log.writer) {
    endLog(log);
    return;
  }
  log.path.clear();
  log.writer = std::make_unique<MeasurementLogWriter>(logFolder_, std::chrono::system_clock::now(), rows);
  switchLiveMeasurementOn();
}

void MeasureAndSnapshot::endLog(RunningLog& log) {
  // Writes the rows queued and closes the file; a failure on the way is told.
  // A log ended before its file was open (L twice in quick succession) has
  // opened it by now: the notice then says where it went, not where it goes.
  log.writer->stop();
  followLog(log);
  if (!log.writer) return;  // it failed, and the failure is the notice
  log.writer.reset();
  if (!log.path.empty()) notice(logStoppedNotice(log.path.string(), languageIndex), NoticeKind::Success);
}

void MeasureAndSnapshot::followLog(RunningLog& log) {
  if (!log.writer) return;
  for (const MeasurementLogEvent& event : log.writer->takeEvents()) {
    if (event.kind == MeasurementLogEvent::Kind::Opened) {
      log.path = event.path;
      notice(logStartedNotice(log.path.string(), languageIndex), NoticeKind::Success);
    } else {
      // The writer has stopped by itself; what it wrote before stays.
      notice(logFailedNotice(event.error, languageIndex), NoticeKind::Failure);
      log.writer.reset();
      return;
    }
  }
}

void MeasureAndSnapshot::measure(const cv::Mat& frame, std::int64_t passNumber, OverlayCenter center) {
  spotBrightness_ = cv::Mat();
  if (frame.empty()) return;
  // The live meter follows the spot from frame to frame; a snapshot searches
  // its own frame afresh, so its record holds that frame's spot.
  if (liveMeter_) {
    liveMeter_->sample(frame, passNumber);
    sampled_[static_cast<std::size_t>(passNumber % 2)] = {passNumber, std::chrono::system_clock::now(),
                                                          Clock::now(), center};
  }
  // The snapshot's spot is measured on the writer's thread, from a copy of
  // this frame's brightness taken before the overlay covers it.
  if (snapshotAsked_ && isMeasurableFrame(frame) && writer_.hasRoom())
    sampleBrightness(frame, 1, spotBrightness_);
}

void MeasureAndSnapshot::measureInBackground() {
  // Started from the loop's wait: waking the thread can take the processor
  // from the loop for a moment, which must not lengthen the pass; nor may
  // fitting the run-out circle.
  if (liveMeter_)
    QTimer::singleShot(0, &context_, [this] {
      if (!liveMeter_) return;
      takeLiveMeasurement();
      liveMeter_->measureSampled();
    });
}

void MeasureAndSnapshot::takeLiveMeasurement() {
  const std::optional<LiveMeasurement> live = liveMeter_->takeNew();
  // A frame whose search only found where to look holds no measurement.
  if (!live || (!live->measured.spot && live->measured.reason == NoSpotReason::Pending)) return;
  const SampledFrame& frame = sampled_[static_cast<std::size_t>(live->frameNumber % 2)];
  if (frame.number != live->frameNumber) return;
  figures_.add(live->measured, frame.center, frame.steadyTime);
  for (RunningLog& log : logs_)
    if (log.writer)
      log.writer->add({frame.time, live->frameNumber, live->measured.spot, frame.center, instrument_});
}

void MeasureAndSnapshot::takeSnapshot(const cv::Mat& frame, SnapshotRecord record) {
  // A failed read leaves nothing to keep; the request waits for a frame.
  if (!snapshotAsked_ || frame.empty()) return;
  snapshotAsked_ = false;
  // Each waiting snapshot holds a whole frame; a key held down must not
  // pile them up.
  if (!writer_.hasRoom()) {
    notice(snapshotBusyNotice(languageIndex), NoticeKind::Failure);
    return;
  }
  record.cameraName = cameraName_;
  record.frameSize = frame.size();
  record.runout = figures_.runout().circle;
  record.instrument = instrument_;
  if (!writer_.submit(std::move(record), frame.clone(), std::exchange(spotBrightness_, cv::Mat())))
    notice(snapshotBusyNotice(languageIndex), NoticeKind::Failure);
}

void MeasureAndSnapshot::notice(std::string text, NoticeKind kind) {
  notice_ = std::move(text);
  noticeKind_ = kind;
  noticeUntil_.reset();
}

void MeasureAndSnapshot::show(PictureCtrl& picture, OverlayCenter center, cv::Size frameSize,
                              const ViewState& view, Clock::time_point now) {
  for (const SnapshotResult& result : writer_.takeResults())
    notice(result.written ? snapshotSavedNotice(result.picturePath.string(), languageIndex)
                          : snapshotFailedNotice(result.error, languageIndex),
           result.written ? NoticeKind::Success : NoticeKind::Failure);
  for (RunningLog& log : logs_) followLog(log);
  const bool framePresented = !frameSize.empty();
  if (framePresented) frameRate_.framePresented(now);

  // The box comes up with the first answer, so it never says "no spot"
  // before the spot has been measured.
  QStringList box;
  const FigureStyle style{instrument_, languageIndex};
  std::optional<cv::Point2d> spot;
  if (liveMeter_ && liveMeter_->answered()) {
    const SpotResult latest = liveMeter_->latest();
    if (latest.spot) spot = cv::Point2d(latest.spot->x, latest.spot->y);
    append(box, measurementLines(latest, center, frameRate_.perSecond(now), style));
  }
  const RunoutTrack& track = figures_.runoutTrack();
  if (figures_.runoutCollecting() || track.size() > 0)
    append(box, runoutLines(figures_.runout(), track.size(), center, style));
  picture.setCornerText(PictureCorner::TopLeft, box);
  QStringList help;
  if (helpShown_) append(help, keyHelpLines(languageIndex));
  picture.setCornerText(PictureCorner::TopRight, help);

  // Drawn over the picture of the frame, so only with one: a pass without a
  // frame leaves the picture and what is drawn over it as they were.
  if (framePresented) {
    PictureMarks marks;
    if (const auto mapping = frameToPicture(frameSize, view, picture.width(), picture.height())) {
      addRunoutMarks(marks, track, figures_.runout(), *mapping, spot);
      if (spot) addSpotMark(marks, *spot, *mapping);
    }
    if (const std::optional<TrendSpan> span = figures_.trendSpan())
      addTrendMarks(marks, figures_.trend(), *span, now, QSizeF(picture.size()),
                    QFontMetricsF(picture.font()), languageIndex);
    picture.setMarks(std::move(marks));
  }

  if (!notice_.empty() && !noticeUntil_) noticeUntil_ = now + noticeTime;
  if (noticeUntil_ && now >= *noticeUntil_) notice_.clear();
  // The camera's state comes first and colours the corner: it matters more
  // than where the last snapshot went.
  QStringList notices;
  for (const std::string& lasting : lastingNotices_) notices.push_back(QString::fromStdString(lasting));
  if (!notice_.empty()) notices.push_back(QString::fromStdString(notice_));
  const bool failure = !lastingNotices_.empty() || noticeKind_ == NoticeKind::Failure;
  picture.setCornerText(PictureCorner::BottomLeft, notices,
                        failure ? QColor(255, 120, 90) : QColor(150, 255, 150));
}
