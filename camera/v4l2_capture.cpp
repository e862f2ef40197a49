#include "camera/v4l2_capture.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <opencv2/videoio.hpp>
#include <optional>
#include <utility>

#include "camera/frame_decoder.h"
#include "camera/pixel_formats.h"

namespace {

// A camera that sends nothing for this long is waited for again in the next
// pass, so the close button and the sliders stay usable.
constexpr std::chrono::milliseconds frameWait{1000};

// How often a camera that went away is looked for again.
constexpr std::chrono::seconds lookAgainEvery{1};

OpenFailure openFailureOf(StreamError error) {
  switch (error) {
    case StreamError::None: return OpenFailure::None;
    case StreamError::Busy: return OpenFailure::InUse;
    case StreamError::NoAccess: return OpenFailure::NoAccess;
    default: return OpenFailure::Other;
  }
}

// A property value as a positive pixel count or FOURCC; nullopt for anything
// a camera could not be asked for.
std::optional<std::uint32_t> propertyValue(double value) {
  if (!std::isfinite(value) || value < 1.0 || value > 4294967295.0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

V4l2Capture::V4l2Capture(std::string devicePath, NodeFinder findAgain)
    : devicePath_(std::move(devicePath)), findAgain_(std::move(findAgain)) {}

V4l2Capture::~V4l2Capture() {
  release();
}

bool V4l2Capture::open() {
  release();
  offeredFormats_.clear();
  const StreamError error = startOn(devicePath_);
  openFailure_ = error == StreamError::Unsupported && !offeredFormats_.empty()
                     ? OpenFailure::UnsupportedFormat
                     : openFailureOf(error);
  opened_ = error == StreamError::None;
  return opened_;
}

StreamError V4l2Capture::startOn(const std::string& path) {
  StreamError error = stream_.open(path);
  if (error == StreamError::None && hasRequest_) {
    // Back after an unplug: straight into the format asked for, so the
    // camera starts streaming once, not twice.
    formatRequested_ = false;
    if (stream_.setFormat(requested_) != StreamError::None ||
        !FrameDecoder::canDecode(stream_.format().fourcc))
      error = settleOnShowableFormat();
  } else if (error == StreamError::None && !FrameDecoder::canDecode(stream_.format().fourcc)) {
    error = settleOnShowableFormat();
  }
  if (error == StreamError::None) error = stream_.start();
  if (error != StreamError::None) {
    stream_.close();
    return error;
  }
  pipeline_ = std::make_unique<FramePipeline>(stream_);
  pipeline_->start();
  // Without controls the camera still shows its picture; the settings
  // window then has nothing to offer.
  controls_ = V4l2Controls::open(path);
  return StreamError::None;
}

StreamError V4l2Capture::settleOnShowableFormat() {
  // Motion JPEG at the size the camera has first, as most cameras offer it;
  // then any other format it offers that this program can show.
  const V4l2Format current = stream_.format();
  std::vector<std::uint32_t> tries{V4L2_PIX_FMT_MJPEG};
  const std::vector<std::uint32_t> offered = stream_.offeredFourccs();
  for (const std::uint32_t fourcc : offered)
    if (FrameDecoder::canDecode(fourcc) && fourcc != V4L2_PIX_FMT_MJPEG) tries.push_back(fourcc);
  for (const std::uint32_t fourcc : tries) {
    const StreamError error = stream_.setFormat({fourcc, current.width, current.height, 0});
    if (error != StreamError::None && error != StreamError::Unsupported) return error;
    if (error == StreamError::None && FrameDecoder::canDecode(stream_.format().fourcc))
      return StreamError::None;
  }
  // Named for the user: what the camera offers, or at least what it is in.
  for (const std::uint32_t fourcc : offered.empty() ? std::vector<std::uint32_t>{current.fourcc} : offered)
    offeredFormats_ += (offeredFormats_.empty() ? "" : ", ") + fourccName(fourcc);
  return StreamError::Unsupported;
}

bool V4l2Capture::set(int propertyId, double value) {
  if (!isOpened()) return false;
  const auto asked = propertyValue(value);
  if (!asked) return false;
  if (!hasRequest_) requested_ = stream_.format();
  switch (propertyId) {
    case cv::CAP_PROP_FRAME_WIDTH:
      requested_.width = static_cast<int>(std::min<std::uint32_t>(*asked, 1u << 16));
      break;
    case cv::CAP_PROP_FRAME_HEIGHT:
      requested_.height = static_cast<int>(std::min<std::uint32_t>(*asked, 1u << 16));
      break;
    case cv::CAP_PROP_FOURCC:
      if (!FrameDecoder::canDecode(*asked)) return false;
      requested_.fourcc = *asked;
      break;
    default: return false;
  }
  hasRequest_ = true;
  formatRequested_ = true;
  return true;
}

bool V4l2Capture::applyRequestedFormat() {
  formatRequested_ = false;
  if (requested_ == stream_.format()) return true;
  pipeline_->stop();
  stream_.stop();
  // A camera that refuses keeps streaming in its own format; the rest of the
  // program works with whatever size arrives.
  const V4l2Format before = stream_.format();
  if (stream_.setFormat(requested_) != StreamError::None || !FrameDecoder::canDecode(stream_.format().fourcc))
    (void)stream_.setFormat(before);
  const bool restarted = stream_.start() == StreamError::None;
  pipeline_->start();
  return restarted;
}

bool V4l2Capture::read(cv::Mat& frame) {
  return waitForFrame(frame, frameWait);
}

bool V4l2Capture::waitForFrame(cv::Mat& frame, std::chrono::milliseconds timeout) {
  if (opened_ && lost_) lookForCameraAgain();
  if (opened_ && !lost_) {
    if (formatRequested_) (void)applyRequestedFormat();
    const FramePipeline::Take taken =
        stream_.isStreaming() ? pipeline_->take(frame, timeout) : FramePipeline::Take::Ended;
    if (taken == FramePipeline::Take::Frame) {
      lastTaken_ = pipeline_->lastTaken();
      return true;
    }
    // Nothing comes from a stream that has failed (uvcvideo's answer to a
    // pulled cable) or could not be restarted.
    if (taken == FramePipeline::Take::Ended) loseCamera();
  }
  // As with any capture: no frame leaves the target empty.
  frame.release();
  return false;
}

void V4l2Capture::loseCamera() {
  letGo();
  lost_ = true;
  nextLook_ = std::chrono::steady_clock::now() + lookAgainEvery;
}

void V4l2Capture::lookForCameraAgain() {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return;
  nextLook_ = now + lookAgainEvery;
  std::vector<std::string> candidates = findAgain_ ? findAgain_() : std::vector<std::string>{};
  for (const std::string& path : candidates) {
    if (startOn(path) != StreamError::None) continue;
    devicePath_ = path;
    lost_ = false;
    return;
  }
}

FrameStamp V4l2Capture::lastFrameStamp() const {
  return lastTaken_;
}

void V4l2Capture::letGo() {
  controls_.reset();
  if (pipeline_) pipeline_->stop();
  pipeline_.reset();
  stream_.close();
}

void V4l2Capture::release() {
  letGo();
  opened_ = false;
  lost_ = false;
  hasRequest_ = false;
  formatRequested_ = false;
}

V4l2CameraSystem::V4l2CameraSystem(std::shared_ptr<V4l2NodeAccess> nodes) : nodes_(std::move(nodes)) {}

std::vector<CameraEntry> V4l2CameraSystem::enumerateDevices() {
  return discoverV4l2Cameras(*nodes_);
}

std::vector<CameraEntry> V4l2CameraSystem::enumerateDeniedDevices() {
  return discoverDeniedV4l2Nodes(*nodes_);
}

std::unique_ptr<CaptureDevice> V4l2CameraSystem::createCapture(const CameraEntry& entry) {
  // By the name the kernel shows, read without opening anything: opening
  // another program's camera to ask its name could disturb it.
  auto findAgain = [nodes = nodes_, name = entry.name, path = entry.devicePath] {
    std::vector<std::string> candidates = nodesNamed(*nodes, name);
    // Without the kernel's names, the node it had is the best guess.
    if (candidates.empty()) {
      const std::vector<std::string> listed = nodes->listVideoNodes();
      if (std::find(listed.begin(), listed.end(), path) != listed.end()) candidates.push_back(path);
    }
    return candidates;
  };
  return std::make_unique<V4l2Capture>(entry.devicePath, std::move(findAgain));
}
