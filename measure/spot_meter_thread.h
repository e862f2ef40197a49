#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "measure/spot_measurement.h"

// One frame's measurement, and the number its frame was sampled with.
struct LiveMeasurement {
  SpotResult measured;
  std::int64_t frameNumber = 0;
};

// Measures a stream of frames with a SpotMeter on a thread of its own. The
// caller's thread only takes the meter's sample of each frame, after which
// it may change the frame (draw the overlay into it); the measuring itself
// is started when the caller has time to spare, so the two never compete
// for the processor. One frame is measured at a time; the thread starts
// with the first frame and is joined on destruction.
class SpotMeterThread {
 public:
  SpotMeterThread() = default;
  ~SpotMeterThread();
  SpotMeterThread(const SpotMeterThread&) = delete;
  SpotMeterThread& operator=(const SpotMeterThread&) = delete;

  // Waits for the frame being measured, then takes the sample of `frame`,
  // which takeNew() names by `frameNumber`.
  void sample(const cv::Mat& frame, std::int64_t frameNumber = 0);
  // Starts measuring the frame sampled last (nothing when it already was).
  void measureSampled();
  // The measurement of the last frame measured. A spot that a search has
  // only just found counts from the next frame measured on.
  SpotResult latest();
  // True once a frame was measured to the end. Until then no spot from
  // latest() says nothing yet: the first frame's search may have found a
  // spot that only the next frame measures.
  bool answered();
  // The measurement of the last frame measured, once: nullopt when there is
  // none newer than the last one taken. Taken once per frame sampled, it
  // gives every measurement once.
  std::optional<LiveMeasurement> takeNew();

 private:
  void run();
  // Waits until no frame is being measured; `lock` holds mutex_.
  void waitUntilIdle(std::unique_lock<std::mutex>& lock);

  SpotMeter meter_;                     // used by one thread at a time: the caller's while idle
  SpotSample sample_;                   // likewise
  std::int64_t sampleFrameNumber_ = 0;  // likewise
  std::mutex mutex_;
  std::condition_variable changed_;
  bool sampled_ = false;  // a sample waits to be measured
  bool busy_ = false;     // it is being measured
  bool stopping_ = false;
  SpotResult latest_;
  std::int64_t latestFrameNumber_ = 0;
  bool latestIsNew_ = false;
  bool answered_ = false;
  std::thread thread_;
};
