// What the alignment instrument draws over the picture, at its largest: a
// full run-out track of 2,000 points with its circle, and the trend after
// two hours at 30 measurements a second, shown over each of its spans (30 s
// sample by sample; 10 minutes and 2 hours second by second, with a band).
// "Build" is what the pass pays (mapping the track into the picture, laying
// out the graph); "Paint" is the repaint of a picture control of the
// yardstick's size with them, which the loop makes in its wait. Yardstick,
// measured in the same run: a nearest-neighbour resize of a camera frame to
// the picture's size.

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <string>

#include "app/alignment_marks.h"
#include "measure/alignment_figures.h"
#include "platform/simple_controls.h"
#include "video/frame_to_picture.h"
#include "yardstick.h"

namespace {

using Clock = AlignmentFigures::Clock;

// A part turned round and round for two hours with the spot's figures a
// little noisy, the trend shown all along.
struct FullFigures {
  FullFigures() {
    figures.setRunoutCollecting(true);
    figures.setTrendShown(true);
    const OverlayCenter center{2000.0f, 1500.0f};
    constexpr int twoHours = 2 * 60 * 60 * 1000 / 33 + 1;
    for (int n = 0; n < twoHours; ++n) {
      SpotMeasurement spot;
      const double angle = 0.0314 * n;
      spot.x = 2100.0 + 300.0 * std::cos(angle) + 0.1 * std::sin(7.0 * n);
      spot.y = 1400.0 + 300.0 * std::sin(angle) + 0.1 * std::cos(5.0 * n);
      spot.halfFluxDiameter = 6.0 + std::sin(0.01 * n);
      now += std::chrono::milliseconds(33);
      figures.add({spot, {}}, center, now);
    }
  }
  AlignmentFigures figures;
  Clock::time_point now{};
};

struct Picture {
  Picture() {
    window.resize(yardstickWidth, yardstickHeight);
    control = new PictureCtrl(&window);
    control->setGeometry(0, 0, yardstickWidth, yardstickHeight);
    control->showPicture(QImage::Format_RGB32, [](QImage& picture) { picture.fill(Qt::darkGray); });
    window.show();
    QApplication::processEvents();
  }
  QWidget window;
  PictureCtrl* control = nullptr;
};

QApplication& application() {
  static int argc = 1;
  static char name[] = "alignment_marks_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

const FullFigures& fullFigures() {
  static const FullFigures full;
  return full;
}

PictureMarks buildMarks(const FullFigures& full, const PictureCtrl& control, TrendSpan span) {
  PictureMarks marks;
  const auto mapping =
      frameToPicture({4000, 3000}, ViewState{1, 2000, 1500, 4000, 3000}, control.width(), control.height());
  addRunoutMarks(marks, full.figures.runoutTrack(), full.figures.runout(), *mapping);
  addTrendMarks(marks, full.figures.trend(), span, full.now, QSizeF(control.size()),
                QFontMetricsF(control.font()));
  return marks;
}

void BuildMarks(benchmark::State& state, TrendSpan span) {
  application();
  const FullFigures& full = fullFigures();
  static Picture picture;
  for (auto _ : state) {
    PictureMarks marks = buildMarks(full, *picture.control, span);
    benchmark::DoNotOptimize(marks.dots.data());
  }
}

void PaintWithMarks(benchmark::State& state, TrendSpan span) {
  application();
  const FullFigures& full = fullFigures();
  static Picture picture;
  picture.control->setMarks(buildMarks(full, *picture.control, span));
  for (auto _ : state) picture.control->repaint();
  state.counters["dots"] = static_cast<double>(full.figures.runoutTrack().size());
  state.counters["trendSeconds"] = static_cast<double>(full.figures.trend().seconds().size());
}

void PaintWithoutMarks(benchmark::State& state) {
  application();
  static Picture picture;
  for (auto _ : state) picture.control->repaint();
}

const bool registered = [] {
  registerNearestResize();
  const struct {
    const char* name;
    TrendSpan span;
  } spans[] = {{"30s", TrendSpan::Seconds30}, {"10min", TrendSpan::Minutes10}, {"2h", TrendSpan::Hours2}};
  for (const auto& span : spans) {
    benchmark::RegisterBenchmark((std::string("Build/") + span.name).c_str(), BuildMarks, span.span)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Paint/withMarks/") + span.name).c_str(), PaintWithMarks,
                                 span.span)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Paint/withoutMarks", PaintWithoutMarks)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
