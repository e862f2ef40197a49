#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <opencv2/core/mat.hpp>
#include <thread>
#include <vector>

#include "camera/v4l2_stream.h"

// When a delivered frame was taken by the camera.
struct FrameStamp {
  std::uint32_t sequence = 0;
  std::int64_t timestampUs = 0;  // CLOCK_MONOTONIC
};

// Takes frames off a streaming node on a thread of its own as soon as the
// driver has them, and decodes them on as many threads as the machine has
// cores. The frame loop then only swaps a finished picture in: decoding a
// large motion-JPEG frame takes longer than a frame interval, and done in
// the loop it would both cap the picture rate and show ever older frames.
//
// A frame whose restart markers allow it is cut into as many bands as there
// are decoder threads, and the threads decode its bands side by side, so it
// is shown sooner; other frames are decoded whole, one per thread. A thread
// that is free takes the next band of a frame under way before it starts
// the newest frame read, and a frame that finishes after a newer one is
// dropped, so frames reach the loop in the order the camera took them.
//
// The stream belongs to the pipeline between start() and stop().
class FramePipeline {
 public:
  enum class Take { Frame, TimedOut, Ended };

  explicit FramePipeline(V4l2Stream& stream, unsigned decoderThreads = 0);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  void start();
  // Returns once every thread has ended: at most the decodes in progress are
  // waited for, never a frame.
  void stop();

  // The newest decoded frame that is newer than the one taken before,
  // waiting up to `timeout` for one; without one, `frame` is left empty.
  // `frame`'s old pixels are reused for a later frame when nothing else
  // refers to them. Ended once the stream has failed (an unplugged camera):
  // no frame comes any more.
  Take take(cv::Mat& frame, std::chrono::milliseconds timeout);
  FrameStamp lastTaken() const;
  // What ended the stream; None while it runs.
  StreamError streamError() const;
  // Frames since start() that were decoded in bands and handed on.
  std::uint64_t framesDecodedInBands() const;

 private:
  struct Job;

  void readFrames();
  void decodeFrames();
  // With the lock held: a frame with a band left to start, the oldest
  // first; nullptr when none.
  Job* jobWithPieceLeft();
  Job* freeJob();
  void finishPiece(Job& job, bool whole);
  cv::Mat sparePicture();
  void keepSparePicture(cv::Mat& picture);

  V4l2Stream& stream_;
  unsigned decoderThreads_;

  mutable std::mutex mutex_;
  std::condition_variable workArrived_;
  std::condition_variable frameDecoded_;
  bool stopping_ = false;
  StreamError streamError_ = StreamError::None;

  // The newest frame read and not yet picked up by a decoder; frames are
  // numbered in reading order, as driver sequence numbers restart.
  RawFrame pendingRaw_;
  std::uint64_t pendingNumber_ = 0;  // 0: none pending
  std::uint64_t readCount_ = 0;

  // The frames being decoded, at most one per thread.
  std::vector<std::unique_ptr<Job>> jobs_;

  // The newest decoded frame, and the number of the one last taken.
  cv::Mat decoded_;
  std::uint64_t decodedNumber_ = 0;
  FrameStamp decodedStamp_;
  std::uint64_t takenNumber_ = 0;
  FrameStamp takenStamp_;
  std::uint64_t bandedFrames_ = 0;

  // Pictures no one looks at any more, kept for the next frames: a frame of
  // 4000 x 3000 is above glibc's largest mmap threshold, so every one given
  // back and allocated anew would cost about 9,000 page faults and the
  // clearing of 36 MB.
  std::vector<cv::Mat> sparePictures_;

  std::thread reader_;
  std::vector<std::thread> decoders_;
};
