#include "camera/frame_pipeline.h"

#include <algorithm>
#include <utility>

#include "camera/frame_buffers.h"
#include "camera/frame_decoder.h"

namespace {

// How long the reader waits for the driver before looking whether it should
// stop; stop() wakes it at once anyway.
constexpr int readerWaitMs = 500;

unsigned defaultDecoderThreads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// A frame being decoded: planned by the thread that took it up, then
// decoded piece by piece by whichever threads are free.
struct FramePipeline::Job {
  RawFrame raw;
  FramePlan plan;
  cv::Mat picture;
  std::uint64_t number = 0;  // 0: free
  int pieces = 0;            // 0 while being planned
  int nextPiece = 0;
  int running = 0;
  bool damaged = false;
};

FramePipeline::FramePipeline(V4l2Stream& stream, unsigned decoderThreads)
    : stream_(stream), decoderThreads_(decoderThreads > 0 ? decoderThreads : defaultDecoderThreads()) {
  for (unsigned i = 0; i < decoderThreads_; ++i) jobs_.push_back(std::make_unique<Job>());
}

FramePipeline::~FramePipeline() {
  stop();
}

void FramePipeline::start() {
  stop();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = false;
    streamError_ = StreamError::None;
    pendingNumber_ = 0;
    readCount_ = 0;
    decodedNumber_ = 0;
    takenNumber_ = 0;
    bandedFrames_ = 0;
    decoded_.release();
    for (const std::unique_ptr<Job>& job : jobs_) job->number = 0;
  }
  reader_ = std::thread([this] { readFrames(); });
  for (unsigned i = 0; i < decoderThreads_; ++i) decoders_.emplace_back([this] { decodeFrames(); });
}

void FramePipeline::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workArrived_.notify_all();
  frameDecoded_.notify_all();
  stream_.wake();
  if (reader_.joinable()) reader_.join();
  for (std::thread& decoder : decoders_) decoder.join();
  decoders_.clear();
}

void FramePipeline::readFrames() {
  RawFrame raw;
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    const V4l2Stream::Wait result = stream_.waitNewest(raw, readerWaitMs);
    if (result == V4l2Stream::Wait::Error) {
      // Nothing comes after a failed dequeue (uvcvideo's answer to a pulled
      // cable); the loop keeps its last picture until the camera is closed.
      const std::lock_guard lock(mutex_);
      streamError_ = stream_.lastError() == StreamError::None ? StreamError::Failed : stream_.lastError();
      frameDecoded_.notify_all();
      return;
    }
    if (result != V4l2Stream::Wait::Frame) continue;
    {
      // A frame still waiting for a decoder is replaced by the newer one.
      const std::lock_guard lock(mutex_);
      std::swap(raw, pendingRaw_);
      pendingNumber_ = ++readCount_;
    }
    workArrived_.notify_one();
  }
}

void FramePipeline::decodeFrames() {
  FrameDecoder decoder;
  const auto bands = static_cast<int>(decoderThreads_);
  std::unique_lock lock(mutex_);
  for (;;) {
    workArrived_.wait(lock, [this] {
      return stopping_ || jobWithPieceLeft() != nullptr || (pendingNumber_ != 0 && freeJob() != nullptr);
    });
    if (stopping_) return;
    Job* job = jobWithPieceLeft();
    int piece = 0;
    if (job != nullptr) {
      piece = job->nextPiece++;
      ++job->running;
    } else {
      // There is always a free job here: each job under way keeps a thread.
      job = freeJob();
      std::swap(job->raw, pendingRaw_);
      job->number = std::exchange(pendingNumber_, 0);
      job->pieces = 0;
      job->nextPiece = 0;
      job->running = 1;
      job->damaged = false;
      job->picture = sparePicture();
      lock.unlock();
      // plan() and decodePiece() throw nothing, as an exception leaving this
      // thread would end the program over one frame.
      const bool planned = decoder.plan(job->raw, bands, job->plan, job->picture);
      lock.lock();
      if (stopping_) return;
      if (!planned) {
        finishPiece(*job, false);
        continue;
      }
      job->pieces = job->plan.pieces();
      job->nextPiece = 1;
      if (job->pieces > 1) workArrived_.notify_all();
    }
    lock.unlock();
    const bool whole = decoder.decodePiece(job->raw, job->plan, piece, job->picture);
    lock.lock();
    finishPiece(*job, whole);
  }
}

FramePipeline::Job* FramePipeline::jobWithPieceLeft() {
  Job* oldest = nullptr;
  for (const std::unique_ptr<Job>& job : jobs_)
    if (job->number != 0 && !job->damaged && job->nextPiece < job->pieces &&
        (oldest == nullptr || job->number < oldest->number))
      oldest = job.get();
  return oldest;
}

FramePipeline::Job* FramePipeline::freeJob() {
  for (const std::unique_ptr<Job>& job : jobs_)
    if (job->number == 0) return job.get();
  return nullptr;
}

void FramePipeline::finishPiece(Job& job, bool whole) {
  --job.running;
  // A damaged piece damages the frame: the pieces not yet started are dropped.
  if (!whole) job.damaged = true;
  if (job.running > 0 || (!job.damaged && job.nextPiece < job.pieces)) return;
  // Another frame may have been finished first, a newer one.
  if (!job.damaged && job.number > decodedNumber_) {
    std::swap(job.picture, decoded_);
    decodedNumber_ = job.number;
    decodedStamp_ = {job.raw.sequence, job.raw.timestampUs};
    if (job.pieces > 1) ++bandedFrames_;
    frameDecoded_.notify_all();
  }
  keepSparePicture(job.picture);
  job.number = 0;
}

cv::Mat FramePipeline::sparePicture() {
  if (sparePictures_.empty()) return {};
  cv::Mat picture = std::move(sparePictures_.back());
  sparePictures_.pop_back();
  return picture;
}

void FramePipeline::keepSparePicture(cv::Mat& picture) {
  // As many as may be under way, plus the one the loop hands back.
  if (isSoleOwner(picture) && sparePictures_.size() <= decoderThreads_) {
    sparePictures_.emplace_back();
    std::swap(sparePictures_.back(), picture);
  }
  picture.release();
}

FramePipeline::Take FramePipeline::take(cv::Mat& frame, std::chrono::milliseconds timeout) {
  // Pixels that someone else still sees must not be decoded into later; the
  // check is made here, on the only thread that may hold them.
  if (!isSoleOwner(frame)) frame.release();
  std::unique_lock lock(mutex_);
  const bool ready = frameDecoded_.wait_for(lock, timeout, [this] {
    return stopping_ || decodedNumber_ > takenNumber_ || streamError_ != StreamError::None;
  });
  if (ready && decodedNumber_ > takenNumber_) {
    std::swap(frame, decoded_);
    takenNumber_ = decodedNumber_;
    takenStamp_ = decodedStamp_;
    return Take::Frame;
  }
  // The caller is left without a frame, as after any read that gets none;
  // its pixels are kept for a frame to come rather than freed, as the loop
  // reads without a frame many times a second.
  keepSparePicture(frame);
  return streamError_ != StreamError::None || stopping_ ? Take::Ended : Take::TimedOut;
}

FrameStamp FramePipeline::lastTaken() const {
  const std::lock_guard lock(mutex_);
  return takenStamp_;
}

StreamError FramePipeline::streamError() const {
  const std::lock_guard lock(mutex_);
  return streamError_;
}

std::uint64_t FramePipeline::framesDecodedInBands() const {
  const std::lock_guard lock(mutex_);
  return bandedFrames_;
}
