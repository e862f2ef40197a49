// One camera frame decoded on every core: camera-like motion JPEG (quality
// 90, 4:2:0) at 4000 x 3000 and 3264 x 2448, decoded
// - whole, on one thread (WholeFrame), with and without restart markers;
// - in bands between its restart markers (one marker a row of MCUs), on as
//   many threads as there are cores (MarkerBands), as the frame pipeline
//   does;
// - without markers, in bands that each decode and drop the rows above
//   their own with libjpeg-turbo's jpeg_skip_scanlines (SkippingBands): the
//   split a frame without usable markers could have.
// Time is the wall time per frame, CPU the whole process's processor time
// per frame; the threads are made once. Every variant's picture is checked
// against the whole-frame decode, byte for byte.

#include <benchmark/benchmark.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/camera_like_picture.h"
#include "bench/yardstick.h"
#include "camera/frame_decoder.h"

namespace {

unsigned cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Threads made once that run one task each per round, the caller's thread
// taking the first.
class Pool {
 public:
  explicit Pool(unsigned threads) {
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
  }
  ~Pool() {
    {
      const std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Runs task(0) here and task(1) ... on the workers; returns when all ended.
  void run(const std::function<void(unsigned)>& task) {
    {
      const std::lock_guard lock(mutex_);
      task_ = &task;
      ++round_;
      running_ = static_cast<unsigned>(workers_.size());
    }
    changed_.notify_all();
    task(0);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void work(unsigned index) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return quitting_ || round_ != seen; });
      if (quitting_) return;
      seen = round_;
      const std::function<void(unsigned)>& task = *task_;
      lock.unlock();
      task(index);
      lock.lock();
      if (--running_ == 0) changed_.notify_all();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void(unsigned)>* task_ = nullptr;
  std::uint64_t round_ = 0;
  unsigned running_ = 0;
  bool quitting_ = false;
};

// The frames, made once per size and marker setting: encoding takes a while.
const RawFrame& cameraFrame(int width, int height, int restartRows) {
  static std::map<std::tuple<int, int, int>, RawFrame> frames;
  RawFrame& frame = frames[{width, height, restartRows}];
  if (frame.bytes.empty()) {
    frame.bytes = encodeLikeACamera(cameraLikePicture(width, height), restartRows);
    frame.fourcc = V4L2_PIX_FMT_MJPEG;
  }
  return frame;
}

const cv::Mat& wholePicture(int width, int height, int restartRows) {
  static std::map<std::tuple<int, int, int>, cv::Mat> pictures;
  cv::Mat& picture = pictures[{width, height, restartRows}];
  if (picture.empty()) FrameDecoder().decode(cameraFrame(width, height, restartRows), picture);
  return picture;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

void WholeFrame(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const auto restartRows = static_cast<int>(state.range(2));
  const RawFrame& frame = cameraFrame(width, height, restartRows);
  FrameDecoder decoder;
  cv::Mat bgr;
  for (auto _ : state)
    if (!decoder.decode(frame, bgr)) state.SkipWithError("the frame did not decode");
  state.counters["bytes"] = static_cast<double>(frame.bytes.size());
}

void MarkerBands(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const RawFrame& frame = cameraFrame(width, height, 1);
  const unsigned threads = cores();
  std::vector<FrameDecoder> decoders(threads);
  Pool pool(threads);
  FramePlan plan;
  cv::Mat bgr;
  bool whole = true;
  const std::function<void(unsigned)> decodeBand = [&](unsigned band) {
    if (static_cast<int>(band) < plan.pieces() &&
        !decoders[band].decodePiece(frame, plan, static_cast<int>(band), bgr))
      whole = false;
  };
  for (auto _ : state) {
    if (!decoders[0].plan(frame, static_cast<int>(threads), plan, bgr)) whole = false;
    pool.run(decodeBand);
  }
  if (!whole || !samePixels(bgr, wholePicture(width, height, 1)))
    state.SkipWithError("the bands are not the whole frame's picture");
  state.counters["bands"] = plan.pieces();
}

// Rows [first, end) of the frame into `bgr`: the rows above are skipped
// (entropy-decoded only) up to one MCU row before `first`, which is decoded
// and dropped so the upsampling sees its true neighbours, as are the rows
// below `end` that libjpeg decodes ahead.
bool decodeBySkipping(jpeg_decompress_struct& decompress, JpegJump& errors, const RawFrame& frame, int first,
                      int end, std::uint8_t* dropped, cv::Mat& bgr) {
  if (setjmp(errors.jump) != 0) {
    jpeg_abort_decompress(&decompress);
    return false;
  }
  jpeg_mem_src(&decompress, frame.bytes.data(), static_cast<unsigned long>(frame.bytes.size()));
  (void)jpeg_read_header(&decompress, TRUE);
  decompress.out_color_space = JCS_EXT_BGR;
  (void)jpeg_start_decompress(&decompress);
  const int context = first > 0 ? decompress.max_v_samp_factor * DCTSIZE : 0;
  if (first - context > 0) (void)jpeg_skip_scanlines(&decompress, static_cast<JDIMENSION>(first - context));
  while (static_cast<int>(decompress.output_scanline) < end) {
    const int row = static_cast<int>(decompress.output_scanline);
    JSAMPROW pointer = row < first ? dropped : bgr.ptr(row);
    (void)jpeg_read_scanlines(&decompress, &pointer, 1);
  }
  jpeg_abort_decompress(&decompress);
  return true;
}

void SkippingBands(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const RawFrame& frame = cameraFrame(width, height, 0);
  const unsigned threads = cores();
  std::vector<JpegJump> errors(threads);
  std::vector<jpeg_decompress_struct> decompressors(threads);
  for (unsigned i = 0; i < threads; ++i) {
    decompressors[i].err = jpeg_std_error(&errors[i].library);
    errors[i].library.error_exit = jumpOnJpegError;
    jpeg_create_decompress(&decompressors[i]);
  }
  std::vector<std::vector<std::uint8_t>> dropped(threads, std::vector<std::uint8_t>(width * 3));
  // Equal rows, on MCU rows: the later bands pay for skipping more.
  const int mcuRows = (height + 15) / 16;
  Pool pool(threads);
  cv::Mat bgr(height, width, CV_8UC3);
  bool whole = true;
  const std::function<void(unsigned)> decodeBand = [&](unsigned band) {
    const int first = std::min(height, static_cast<int>(band) * mcuRows / static_cast<int>(threads) * 16);
    const int end = std::min(height, static_cast<int>(band + 1) * mcuRows / static_cast<int>(threads) * 16);
    if (!decodeBySkipping(decompressors[band], errors[band], frame, first, band + 1 == threads ? height : end,
                          dropped[band].data(), bgr))
      whole = false;
  };
  for (auto _ : state) pool.run(decodeBand);
  for (jpeg_decompress_struct& decompress : decompressors) jpeg_destroy_decompress(&decompress);
  if (!whole || !samePixels(bgr, wholePicture(width, height, 0)))
    state.SkipWithError("the bands are not the whole frame's picture");
}

// Wall time per frame, with the whole process's processor time beside it.
void registerPerFrame(const std::string& name, void (*run)(benchmark::State&),
                      const std::vector<std::int64_t>& args) {
  benchmark::RegisterBenchmark(name.c_str(), run)
      ->Args(args)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime();
}

const bool registered = [] {
  registerNearestResize();
  const FrameSize sizes[] = {{4000, 3000}, {3264, 2448}};
  for (const FrameSize& size : sizes) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    for (const int restartRows : {1, 0})
      registerPerFrame("WholeFrame/" + name + (restartRows > 0 ? "/markers" : "/no_markers"), WholeFrame,
                       {size.width, size.height, restartRows});
    registerPerFrame("MarkerBands/" + name, MarkerBands, {size.width, size.height});
    registerPerFrame("SkippingBands/" + name, SkippingBands, {size.width, size.height});
  }
  return true;
}();

}  // namespace
