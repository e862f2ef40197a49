#pragma once

// The user-space camera's own account of a soak run (its FAKEUVC_LOG), read
// as it grows: when it was unplugged and plugged in again, which frames were
// taken from it, and whether the stream came back after each replug.

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class CameraEventLog {
 public:
  explicit CameraEventLog(std::string path) : path_(std::move(path)) {}

  // Takes in the lines written since the last call.
  void update() {
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (file == nullptr) return;
    if (std::fseek(file, offset_, SEEK_SET) == 0) {
      char buffer[8192];
      for (std::size_t got = std::fread(buffer, 1, sizeof buffer, file); got > 0;
           got = std::fread(buffer, 1, sizeof buffer, file)) {
        offset_ += static_cast<long>(got);
        pending_.append(buffer, got);
      }
    }
    std::fclose(file);
    // A line still being written stays for the next call.
    std::size_t start = 0;
    for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n', start)) {
      take(pending_.substr(start, end - start));
      start = end + 1;
    }
    pending_.erase(0, start);
  }

  int unplugs() const { return unplugs_; }
  int replugs() const { return replugs_; }
  // Replugs after which frames were taken again: the stream resumed.
  int resumedReplugs() const { return resumed_; }
  long frames() const { return frames_; }
  long truncatedFrames() const { return truncated_; }
  // Frames taken since the camera was last plugged in, which the camera
  // counts towards its next unplug (closing and opening it does not reset
  // the count).
  long framesSincePlugIn() const { return framesSincePlugIn_; }
  bool cameraPresent() const { return unplugs_ == replugs_; }
  // Mean time from one unplug to the next, as this reader saw them; 0 with
  // fewer than two.
  double meanSecondsBetweenUnplugs() const {
    if (unplugTimes_.size() < 2) return 0.0;
    const std::chrono::duration<double> span = unplugTimes_.back() - unplugTimes_.front();
    return span.count() / static_cast<double>(unplugTimes_.size() - 1);
  }

 private:
  void take(const std::string& line) {
    if (line.rfind("dqbuf ", 0) == 0) {
      ++frames_;
      ++framesSincePlugIn_;
      if (line.find(" truncated") != std::string::npos) ++truncated_;
      if (awaitingFrames_) {
        awaitingFrames_ = false;
        ++resumed_;
      }
    } else if (line == "unplug") {
      ++unplugs_;
      unplugTimes_.push_back(std::chrono::steady_clock::now());
    } else if (line.rfind("replug ", 0) == 0) {
      ++replugs_;
      framesSincePlugIn_ = 0;
      awaitingFrames_ = true;
    }
  }

  std::string path_;
  long offset_ = 0;
  std::string pending_;
  int unplugs_ = 0;
  int replugs_ = 0;
  int resumed_ = 0;
  bool awaitingFrames_ = false;
  long frames_ = 0;
  long truncated_ = 0;
  long framesSincePlugIn_ = 0;
  std::vector<std::chrono::steady_clock::time_point> unplugTimes_;
};
