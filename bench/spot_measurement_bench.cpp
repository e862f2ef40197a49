// Cost of the spot measurement, once per pass of the frame loop while it is
// switched on, next to the nearest-neighbour resize yardstick. The frames are
// camera-like: a dark field with sensor noise and one spot (bright and
// large, or faint and small: 8 times the noise, sigma 1.5 px), one ring or
// nothing. "stream" is the loop's case, one meter measuring frame after
// frame (it follows a spot it found and searches a band of the frame on
// every pass), "take" the part of it that the loop's own thread pays and
// "thread" the rest, which the measuring thread does; "search" is the
// whole-frame search at full resolution that a snapshot costs its writer's
// thread, and "snapshot" the copy of the frame's brightness that the loop
// pays for it.
// RunoutFit is the circle fit of a run-out track of so many points, as the
// measuring thread would refit it after each measurement.

#include <cmath>
#include <string>

#include "bench/yardstick.h"
#include "measure/runout_track.h"
#include "measure/spot_brightness.h"
#include "measure/spot_measurement.h"

namespace {

enum class Light { Spot, Ring, Nothing, Faint };

cv::Mat cameraLikeFrame(int width, int height, Light light) {
  cv::Mat frame(height, width, CV_8UC3);
  cv::randn(frame, cv::Scalar::all(24), cv::Scalar::all(4));
  const cv::Point center(width * 3 / 5, height * 2 / 5);
  if (light == Light::Spot) cv::circle(frame, center, 12, cv::Scalar::all(220), cv::FILLED, cv::LINE_AA);
  if (light == Light::Ring) cv::circle(frame, center, 300, cv::Scalar::all(180), 8, cv::LINE_AA);
  if (light == Light::Faint) {
    constexpr double sigma = 1.5;
    constexpr double peak = 32.0;
    for (int y = center.y - 8; y <= center.y + 8; ++y)
      for (int x = center.x - 8; x <= center.x + 8; ++x) {
        const double r2 =
            (x - center.x - 0.3) * (x - center.x - 0.3) + (y - center.y - 0.6) * (y - center.y - 0.6);
        cv::Vec3b& pixel = frame.at<cv::Vec3b>(y, x);
        for (int c = 0; c < 3; ++c)
          pixel[c] = cv::saturate_cast<uchar>(pixel[c] + peak * std::exp(-r2 / (2 * sigma * sigma)));
      }
  }
  return frame;
}

cv::Mat benchFrame(const benchmark::State& state) {
  return cameraLikeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<Light>(state.range(2)));
}

void MeasureStreamBench(benchmark::State& state) {
  const cv::Mat frame = benchFrame(state);
  SpotMeter meter;
  for (auto _ : state) {
    auto spot = meter.measure(frame);
    benchmark::DoNotOptimize(spot);
  }
}

// The loop thread's part of "stream": taking the sample, frame after frame;
// the rest runs on the measuring thread while the loop waits.
void MeasureTakeBench(benchmark::State& state) {
  const cv::Mat frame = benchFrame(state);
  SpotMeter meter;
  SpotSample sample;
  for (auto _ : state) {
    meter.take(frame, sample);
    state.PauseTiming();
    auto spot = meter.measureSample(sample);
    benchmark::DoNotOptimize(spot);
    state.ResumeTiming();
  }
}

// The measuring thread's part of "stream": measuring each frame's sample.
void MeasureThreadBench(benchmark::State& state) {
  const cv::Mat frame = benchFrame(state);
  SpotMeter meter;
  SpotSample sample;
  for (auto _ : state) {
    state.PauseTiming();
    meter.take(frame, sample);
    state.ResumeTiming();
    auto spot = meter.measureSample(sample);
    benchmark::DoNotOptimize(spot);
  }
}

void MeasureSearchBench(benchmark::State& state) {
  const cv::Mat frame = benchFrame(state);
  for (auto _ : state) {
    auto spot = measureSpot(frame);
    benchmark::DoNotOptimize(spot);
  }
}

// The loop's part of a snapshot's spot: the frame's brightness, which the
// snapshot writer's thread then searches.
void MeasureSnapshotBench(benchmark::State& state) {
  const cv::Mat frame = benchFrame(state);
  for (auto _ : state) {
    cv::Mat brightness;
    sampleBrightness(frame, 1, brightness);
    benchmark::DoNotOptimize(brightness.data);
  }
}

// A track swept a whole turn and then some, with sub-pixel centroid noise.
void RunoutFitBench(benchmark::State& state) {
  RunoutTrack track;
  cv::RNG rng(7);
  for (int64_t i = 0; i < state.range(0); ++i) {
    SpotMeasurement spot;
    spot.x = 2000.0 + 40.0 * std::cos(0.004 * static_cast<double>(i)) + rng.gaussian(0.3);
    spot.y = 1500.0 + 40.0 * std::sin(0.004 * static_cast<double>(i)) + rng.gaussian(0.3);
    track.add(spot);
  }
  for (auto _ : state) {
    auto fit = track.fit();
    benchmark::DoNotOptimize(fit);
  }
}

const bool registered = [] {
  const std::pair<Light, const char*> lights[] = {
      {Light::Spot, "spot"}, {Light::Ring, "ring"}, {Light::Nothing, "nothing"}, {Light::Faint, "faint"}};
  const std::pair<void (*)(benchmark::State&), const char*> kinds[] = {{MeasureStreamBench, "stream"},
                                                                       {MeasureTakeBench, "take"},
                                                                       {MeasureThreadBench, "thread"},
                                                                       {MeasureSearchBench, "search"},
                                                                       {MeasureSnapshotBench, "snapshot"}};
  for (const auto& [bench, kind] : kinds)
    for (const auto& [light, name] : lights)
      for (const auto& size : cameraFrameSizes)
        benchmark::RegisterBenchmark(("MeasureSpot/" + std::string(kind) + "/" + name + "/" +
                                      std::to_string(size.width) + "x" + std::to_string(size.height))
                                         .c_str(),
                                     bench)
            ->Args({size.width, size.height, static_cast<int>(light)})
            ->Unit(benchmark::kMicrosecond);
  for (const int points : {100, static_cast<int>(RunoutTrack::maxPoints)})
    benchmark::RegisterBenchmark(("RunoutFit/" + std::to_string(points)).c_str(), RunoutFitBench)
        ->Arg(points)
        ->Unit(benchmark::kMicrosecond);
  registerNearestResize();
  return true;
}();

}  // namespace
