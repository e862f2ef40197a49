#pragma once

#include <chrono>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <string>
#include <vector>

class CameraControls;

// One video device as discovery reports it. `name` is the device's friendly
// name byte for byte (leading blanks kept); `devicePath` is what the capture
// opens (a V4L2 node such as /dev/video2, or a simulated device's key).
struct CameraEntry {
  std::string name;
  std::string devicePath;
};

// Why a capture did not open, where the user can do something about it.
enum class OpenFailure {
  None,
  InUse,              // another program streams from the camera
  NoAccess,           // this user may not open the device
  UnsupportedFormat,  // the camera offers no format this program can show
  Other,
};

// A camera that can be opened, read and set, the way the capture run uses it.
// Implementations: our own V4L2 streaming, and the simulated camera.
class CaptureDevice {
 public:
  virtual ~CaptureDevice() = default;

  virtual bool open() = 0;
  virtual bool isOpened() const = 0;
  // Reads the next frame; on failure `frame` is left empty and false returned.
  virtual bool read(cv::Mat& frame) = 0;
  // Like read(), but gives up after about `timeout` when no frame has come,
  // so the caller can do other work meanwhile. A camera that makes its frames
  // on demand answers as read() does.
  virtual bool waitForFrame(cv::Mat& frame, std::chrono::milliseconds /*timeout*/) { return read(frame); }
  // True while an open camera has gone away (unplugged) and is being looked
  // for again; it stays open meanwhile and delivers nothing. Its controls()
  // are gone by the time this turns true: whatever shows them must let go.
  virtual bool disconnected() const { return false; }
  // `propertyId` is one of OpenCV's cv::CAP_PROP_* identifiers.
  virtual bool set(int propertyId, double value) = 0;
  virtual void release() = 0;
  // The device's adjustable controls while it is open; null when it has none.
  virtual CameraControls* controls() { return nullptr; }
  // Why the last open() failed; None after one that worked.
  virtual OpenFailure openFailure() const { return isOpened() ? OpenFailure::None : OpenFailure::Other; }
  // After UnsupportedFormat: the formats the camera offers, named for the
  // user ("Y10"); empty otherwise.
  virtual std::string offeredFormats() const { return {}; }
};

// Where cameras come from: the device list and a capture for one entry.
class CameraSystem {
 public:
  virtual ~CameraSystem() = default;

  // Every device that captures video, in discovery order. Never throws.
  virtual std::vector<CameraEntry> enumerateDevices() = 0;
  // Devices that exist but that this user may not open, with the names the
  // system shows for them, so a missing permission is not taken for a
  // missing camera. Never throws.
  virtual std::vector<CameraEntry> enumerateDeniedDevices() { return {}; }
  // A closed capture for `entry`; open() opens it.
  virtual std::unique_ptr<CaptureDevice> createCapture(const CameraEntry& entry) = 0;
};
