#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera_system.h"
#include "camera/frame_pipeline.h"
#include "camera/v4l2_controls.h"
#include "camera/v4l2_discovery.h"
#include "camera/v4l2_stream.h"

// A V4L2 camera opened by its node path, streaming through memory-mapped
// buffers with the frames decoded off the caller's thread (FramePipeline).
//
// Nothing is sent to the camera unless asked: it keeps the format and size it
// has, as a camera does on the platform this program comes from. Width,
// height and pixel format set through set() are sent together, once, before
// the next frame is read, so the camera sees one request, not three.
//
// Nodes are opened by path, not by a list position: node numbers skip
// metadata nodes and leave gaps, so a position would open the wrong device.
//
// A camera that goes away while open (a pulled cable) is let go at once, so
// the kernel can give it its old node when it comes back, and is then looked
// for about once a second among the nodes `findAgain` names. Once it is back
// it streams again in the format asked for through set(); until then, and
// until release(), the capture stays open and delivers nothing.
class V4l2Capture final : public CaptureDevice {
 public:
  // Candidate nodes of the same camera, best first; must open none of them.
  using NodeFinder = std::function<std::vector<std::string>()>;

  explicit V4l2Capture(std::string devicePath, NodeFinder findAgain = {});
  ~V4l2Capture() override;

  bool open() override;
  bool isOpened() const override { return opened_; }
  // Waits for a frame newer than the last one read, at most a second.
  bool read(cv::Mat& frame) override;
  bool waitForFrame(cv::Mat& frame, std::chrono::milliseconds timeout) override;
  bool disconnected() const override { return opened_ && lost_; }
  // CAP_PROP_FRAME_WIDTH, CAP_PROP_FRAME_HEIGHT and CAP_PROP_FOURCC; the
  // camera may settle on something near what was asked.
  bool set(int propertyId, double value) override;
  void release() override;
  CameraControls* controls() override { return controls_.get(); }
  OpenFailure openFailure() const override { return openFailure_; }
  std::string offeredFormats() const override { return offeredFormats_; }

  // The format the camera streams in now.
  V4l2Format format() const { return stream_.format(); }
  // The node the camera streams from now; another after a reconnection
  // when its old one was still taken.
  const std::string& devicePath() const { return devicePath_; }
  // When the frame last read was taken by the camera.
  FrameStamp lastFrameStamp() const;
  // Frames decoded in bands since the stream last started.
  std::uint64_t framesDecodedInBands() const { return pipeline_ ? pipeline_->framesDecodedInBands() : 0; }

 private:
  // Opens `path` in a format this program can show (the one asked for,
  // when one was) and starts streaming from it.
  StreamError startOn(const std::string& path);
  StreamError settleOnShowableFormat();
  bool applyRequestedFormat();
  // Lets go of the node at once: threads, mappings and descriptors.
  void letGo();
  void loseCamera();
  void lookForCameraAgain();

  std::string devicePath_;
  NodeFinder findAgain_;
  V4l2Stream stream_;
  std::unique_ptr<FramePipeline> pipeline_;
  std::unique_ptr<V4l2Controls> controls_;
  bool opened_ = false;
  bool lost_ = false;
  std::chrono::steady_clock::time_point nextLook_;
  V4l2Format requested_;
  bool hasRequest_ = false;       // a format was asked for through set()
  bool formatRequested_ = false;  // and is not sent yet
  FrameStamp lastTaken_;
  OpenFailure openFailure_ = OpenFailure::None;
  std::string offeredFormats_;
};

// The machine's V4L2 cameras.
class V4l2CameraSystem final : public CameraSystem {
 public:
  explicit V4l2CameraSystem(std::shared_ptr<V4l2NodeAccess> nodes = std::make_shared<SystemV4l2Nodes>());

  std::vector<CameraEntry> enumerateDevices() override;
  std::vector<CameraEntry> enumerateDeniedDevices() override;
  // The capture looks for a camera of the entry's name when it goes away.
  std::unique_ptr<CaptureDevice> createCapture(const CameraEntry& entry) override;

 private:
  std::shared_ptr<V4l2NodeAccess> nodes_;
};
