#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "measure/measurement_log.h"

// What became of a measurement log, for a notice.
struct MeasurementLogEvent {
  enum class Kind { Opened, Failed };
  Kind kind = Kind::Opened;
  std::filesystem::path path;  // the log file; or, when it failed before there was one, its folder
  std::string error;           // why it failed
};

// Writes a measurement log on a thread of its own, so the frame loop only
// hands over each row. The file is varnix-YYYYMMDD-HHMMSS.csv by the start
// time in `folder` (created when missing); a name already taken gets "-2",
// "-3", ... rather than replacing an earlier log. Rows reach the file at
// least once a second. A failed write ends the log: the file keeps the rows
// written whole before it, and later rows are refused.
//
// The file holds a line for every row given, or for every second of them
// (see second_summary.h).
enum class LogRows { EveryFrame, EverySecond };

class MeasurementLogWriter {
 public:
  MeasurementLogWriter(std::filesystem::path folder, std::chrono::system_clock::time_point start,
                       LogRows rows = LogRows::EveryFrame);
  // Stops, as stop() does.
  ~MeasurementLogWriter();
  MeasurementLogWriter(const MeasurementLogWriter&) = delete;
  MeasurementLogWriter& operator=(const MeasurementLogWriter&) = delete;

  // Queues a row; false, and nothing queued, once the log has failed.
  bool add(const MeasurementLogRow& row);
  // Writes every row queued, closes the file and ends the thread; a failure
  // on the way is in the next takeEvents(). Later rows are refused.
  void stop();
  // The events since the last call, oldest first.
  std::vector<MeasurementLogEvent> takeEvents();

 private:
  void run(const std::filesystem::path& folder, std::chrono::system_clock::time_point start);
  // Opens a new file; -1 after reporting why not.
  int open(const std::filesystem::path& folder, std::chrono::system_clock::time_point start);
  // Writes `text` whole, or reports why not; `fd` then ends with its last whole rows.
  bool write(int fd, const std::string& text);
  void fail(std::filesystem::path path, std::string error);

  const LogRows kind_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<MeasurementLogRow> rows_;  // queued
  std::vector<MeasurementLogEvent> events_;
  bool stopping_ = false;
  bool failed_ = false;
  std::filesystem::path path_;  // of the file, once open; the writer's thread's
  off_t written_ = 0;           // bytes in the file, all of whole rows; likewise
  std::thread thread_;          // last: it starts once everything else is there
};
