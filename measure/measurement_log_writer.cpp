#include "measure/measurement_log_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "measure/local_time.h"
#include "measure/second_summary.h"

namespace {

// Rows wait at most this long for the file; well within a second.
constexpr std::chrono::milliseconds flushInterval{500};
// Beyond this many logs started in one second something else is wrong.
constexpr int maxNameTries = 100;

std::string lastError() {
  return std::strerror(errno);
}

}  // namespace

MeasurementLogWriter::MeasurementLogWriter(std::filesystem::path folder,
                                           std::chrono::system_clock::time_point start, LogRows rows)
    : kind_(rows), thread_([this, folder = std::move(folder), start] { run(folder, start); }) {}

MeasurementLogWriter::~MeasurementLogWriter() {
  stop();
}

bool MeasurementLogWriter::add(const MeasurementLogRow& row) {
  const std::lock_guard lock(mutex_);
  if (failed_ || stopping_) return false;
  // No wake-up: the writer looks every flushInterval, and waking it for
  // every row would take the processor from the loop.
  rows_.push_back(row);
  return true;
}

void MeasurementLogWriter::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::vector<MeasurementLogEvent> MeasurementLogWriter::takeEvents() {
  const std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

void MeasurementLogWriter::fail(std::filesystem::path path, std::string error) {
  const std::lock_guard lock(mutex_);
  failed_ = true;
  rows_.clear();
  events_.push_back({MeasurementLogEvent::Kind::Failed, std::move(path), std::move(error)});
}

int MeasurementLogWriter::open(const std::filesystem::path& folder,
                               std::chrono::system_clock::time_point start) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    fail(folder, "cannot create folder " + folder.string());
    return -1;
  }
  const std::string stem = "varnix-" + fileTimeStamp(start, StampPrecision::Seconds);
  for (int n = 1; n <= maxNameTries; ++n) {
    path_ = folder / (n == 1 ? stem + ".csv" : stem + "-" + std::to_string(n) + ".csv");
    // O_EXCL: an earlier log of the same second is never opened, let alone replaced.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      fail(path_, "cannot create " + path_.string() + ": " + lastError());
      return -1;
    }
  }
  fail(folder, "no free name for " + (folder / stem).string() + ".csv");
  return -1;
}

bool MeasurementLogWriter::write(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = n < 0 ? lastError() : "nothing written";
      // A row cut short would read as a wrong row: the file ends with the
      // last rows written whole.
      if (ftruncate(fd, written_) != 0) why += "; its last row may be cut short";
      fail(path_, "cannot write " + path_.string() + ": " + why);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += static_cast<off_t>(text.size());
  return true;
}

void MeasurementLogWriter::run(const std::filesystem::path& folder,
                               std::chrono::system_clock::time_point start) {
  const int fd = open(folder, start);
  if (fd < 0) return;
  const bool bySecond = kind_ == LogRows::EverySecond;
  bool sound = write(fd, bySecond ? secondSummaryHeader() : measurementLogHeader());
  if (sound) {
    const std::lock_guard lock(mutex_);
    events_.push_back({MeasurementLogEvent::Kind::Opened, path_, {}});
  }
  std::vector<MeasurementLogRow> batch;
  SecondSummaries seconds;
  std::string text;
  bool last = false;
  while (sound && !last) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, flushInterval, [this] { return stopping_; });
      batch.swap(rows_);
      last = stopping_;
    }
    text.clear();
    for (const MeasurementLogRow& row : batch) text += bySecond ? seconds.add(row) : measurementLogLine(row);
    if (last && bySecond) text += seconds.finish();
    batch.clear();
    // Each batch goes to the system in one write: it is in the file from here.
    sound = write(fd, text);
  }
  if (::close(fd) != 0 && sound) fail(path_, "cannot write " + path_.string() + ": " + lastError());
}
