/*
 * Writes snapshot pairs to disk, either directly through writeSnapshot or in the background
 * through SnapshotWriter. submit queues a job under the mutex and starts the thread on first use.
 * run takes the front job, measures its spot when asked, and writes the pair with the lock
 * released; it then stores the result and pops the job. takeResults hands the finished results to
 * the caller, and the destructor sets stopping_ and joins the thread once the queue is drained.
 */
#include "measure/snapshot_writer.h"

#include <opencv2/imgcodecs.hpp>
#include <string_view>
#include <system_error>
#include <utility>

#include "measure/spot_measurement.h"
#include "params/atomic_file.h"

namespace {

// Beyond this many snapshots in one millisecond something else is wrong.
constexpr int maxNameTries = 100;

// A failing existence check counts as taken, so an unreadable folder ends in the no-free-name
// error rather than in an overwrite.
bool nameIsFree(const std::filesystem::path& folder, const std::string& base) {
  std::error_code error;
  return !std::filesystem::exists(folder / (base + ".png"), error) && !error &&
         !std::filesystem::exists(folder / (base + ".json"), error) && !error;
}

}  // namespace

SnapshotResult writeSnapshot(const std::filesystem::path& folder, const SnapshotRecord& record,
                             const cv::Mat& picture) {
  SnapshotResult result;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    result.error = "cannot create folder " + folder.string();
    return result;
  }
  const std::string stem = snapshotBaseName(record.time);
  std::string base = stem;
  // Tries the stem, then stem-2 up to stem-100; when stem-100 is also taken, n reaches 101 and the
  // write fails.
  for (int n = 2; !nameIsFree(folder, base); ++n) {
    if (n > maxNameTries) {
      result.error = "no free name for " + (folder / stem).string();
      return result;
    }
    base = stem + "-" + std::to_string(n);
  }

  std::vector<unsigned char> png;
  bool encoded = false;
  try {
    encoded = cv::imencode(".png", picture, png);
  } catch (const cv::Exception&) {
    encoded = false;  // a picture OpenCV cannot encode is reported like a full disk
  }
  const std::filesystem::path picturePath = folder / (base + ".png");
  const std::filesystem::path recordPath = folder / (base + ".json");
  // The picture is written first; should the JSON then fail, the picture is removed, so no picture
  // is left without its record.
  if (!encoded || !replaceFileContents(
                      picturePath, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    result.error = "cannot write " + picturePath.string();
    return result;
  }
  if (!replaceFileContents(recordPath, snapshotJson(record))) {
    std::filesystem::remove(picturePath, error);
    result.error = "cannot write " + recordPath.string();
    return result;
  }
  result.written = true;
  result.picturePath = picturePath;
  return result;
}

SnapshotWriter::SnapshotWriter(std::filesystem::path folder, std::size_t maxQueued)
    : folder_(std::move(folder)), maxQueued_(maxQueued) {}

SnapshotWriter::~SnapshotWriter() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so run's wait predicate cannot miss it between checking and sleeping.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SnapshotWriter::hasRoom() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size() < maxQueued_;
}

bool SnapshotWriter::submit(SnapshotRecord record, cv::Mat picture, cv::Mat spotBrightness) {
  {
    const std::lock_guard lock(mutex_);
    if (jobs_.size() >= maxQueued_) return false;
    jobs_.push_back({std::move(record), std::move(picture), std::move(spotBrightness)});
    // The thread is started here under the lock, so two submits cannot both start one.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
  return true;
}

std::vector<SnapshotResult> SnapshotWriter::takeResults() {
  const std::lock_guard lock(mutex_);
  return std::exchange(results_, {});
}

void SnapshotWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything queued is written
    // A deque's push_back keeps references to existing elements valid, so submit may append while
    // this job is being written.
    Job& job = jobs_.front();
    lock.unlock();
    // Only this thread touches the front job until it is popped.
    if (!job.spotBrightness.empty()) job.record.spot = measureSpot(job.spotBrightness).spot;
    SnapshotResult result = writeSnapshot(folder_, job.record, job.picture);
    lock.lock();
    results_.push_back(std::move(result));
    // The job is popped only after it is written, so hasRoom and submit count the job in progress
    // against maxQueued_.
    jobs_.pop_front();
  }
}
