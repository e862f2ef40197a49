/*
 * Splits a SpotMeter's work between the caller's thread and one worker thread, with busy_ deciding
 * which of them owns the meter and its sample. sample() waits until no measurement runs, then
 * fills the sample outside the lock. measureSampled() hands that sample over and starts the worker
 * on first use. run() measures without the lock and publishes the result under it.
 */
#include "measure/spot_meter_thread.h"

SpotMeterThread::~SpotMeterThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SpotMeterThread::waitUntilIdle(std::unique_lock<std::mutex>& lock) {
  // The predicate guards against spurious wakeups, and the wait releases mutex_ while it blocks.
  changed_.wait(lock, [this] { return !busy_; });
}

void SpotMeterThread::sample(const cv::Mat& frame, std::int64_t frameNumber) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    waitUntilIdle(lock);
  }
  // Idle: the meter and its sample are this thread's until busy_ is set.
  meter_.take(frame, sample_);
  sampleFrameNumber_ = frameNumber;
  std::lock_guard<std::mutex> lock(mutex_);
  sampled_ = true;
}

void SpotMeterThread::measureSampled() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each sample is handed over at most once. A second call, or a call made while the worker is
    // measuring, does nothing.
    if (!sampled_ || busy_) return;
    sampled_ = false;
    busy_ = true;
    if (!thread_.joinable()) thread_ = std::thread(&SpotMeterThread::run, this);
  }
  changed_.notify_all();
}

SpotResult SpotMeterThread::latest() {
  std::lock_guard<std::mutex> lock(mutex_);
  return latest_;
}

std::optional<LiveMeasurement> SpotMeterThread::takeNew() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!latestIsNew_) return std::nullopt;
  latestIsNew_ = false;
  return LiveMeasurement{latest_, latestFrameNumber_};
}

bool SpotMeterThread::answered() {
  std::lock_guard<std::mutex> lock(mutex_);
  return answered_;
}

void SpotMeterThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    SpotResult result = meter_.measureSample(sample_);
    const bool measuredToTheEnd = !meter_.wantsMoreOfThisFrame();
    lock.lock();
    latest_ = result;
    latestFrameNumber_ = sampleFrameNumber_;
    latestIsNew_ = true;
    // Once set, answered_ stays true. A frame whose search only found places leaves it unchanged.
    answered_ = answered_ || measuredToTheEnd;
    busy_ = false;
    changed_.notify_all();
  }
}
