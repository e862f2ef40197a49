/*
 * Emulates a V4L2 capture device for tests: one process-wide Device answers open, ioctl, mmap,
 * poll and close requests, each open kept as an OpenFile that carries an eventfd whose readability
 * mirrors whether a dequeue would find a buffer. One mutex guards all state. dispatch routes each
 * ioctl to a handler; the first open to set a format, parameters, input or buffers becomes owner_,
 * and streamOn starts a producer thread that fills queued buffers on a fixed period. unplug and
 * replug change incarnation_, which each open records when made, and producer threads retired by
 * stopStream are joined by ioctl and release only after the mutex is dropped.
 */
#include "device.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "event_log.h"
#include "frame_writer.h"
#include "libc_next.h"
#include "mapping_table.h"
#include "node_path.h"
#include "settings.h"

namespace fakeuvc {

namespace {

constexpr std::uint32_t captureType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
// The kernel's count of video nodes.
constexpr unsigned nodeNumbers = 256;

template <std::size_t N>
void copyText(std::uint8_t (&field)[N], const std::string& text) {
  // Like the kernel's strscpy: cut to the field, always terminated.
  std::memset(field, 0, N);
  // A 16-byte field given a 20-character text keeps the first 15 characters and a terminating
  // zero.
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The running kernel's version, as the V4L2 core reports it.
std::uint32_t kernelVersion() {
  utsname name{};
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  // Missing or unparsed parts stay 0; minor and patch are clamped to 255 to stay in their byte, so
  // major 1, minor 2, patch 300 gives 0x0102FF.
  if (::uname(&name) == 0) std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
  return (major << 16) | (std::min(minor, 255u) << 8) | std::min(patch, 255u);
}

// Requests the V4L2 core refuses with EBUSY while another open holds a
// higher priority.
bool checksPriority(unsigned long request) {
  switch (request) {
    case VIDIOC_S_FMT:
    case VIDIOC_S_PARM:
    case VIDIOC_S_INPUT:
    case VIDIOC_REQBUFS:
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
    case VIDIOC_S_CTRL:
    case VIDIOC_S_EXT_CTRLS:
    case VIDIOC_S_PRIORITY: return true;
    default: return false;
  }
}

std::int64_t microseconds(const timespec& time) {
  return std::int64_t{time.tv_sec} * 1'000'000 + time.tv_nsec / 1000;
}

}  // namespace

std::atomic<Device*> Device::current_{nullptr};

// Returns current_ when set; otherwise creates the function-local Device once and installs it only
// if current_ is still null, then returns whatever current_ holds, so concurrent first callers all
// get the same object.
Device& Device::instance() {
  if (Device* device = current_.load(std::memory_order_acquire)) return *device;
  // Never destroyed: a stream may still run while the process exits.
  static Device* const first = new Device();
  Device* expected = nullptr;
  current_.compare_exchange_strong(expected, first, std::memory_order_acq_rel);
  return *current_.load(std::memory_order_acquire);
}

// With no device installed yet nothing is done; otherwise the child gets a fresh Device, and the
// old one's state, mutex and threads are left alone.
void Device::startOverInChild() {
  // The parent's device is left as it is; it is the parent's.
  if (current_.load(std::memory_order_acquire) != nullptr)
    current_.store(new Device(), std::memory_order_release);
}

// Whether the node exists at start decides plugged_; the first entry of intervals_ is the default
// rate, which setFormat and replug also fall back to.
Device::Device() : plugged_(node::present()) {
  mode_ = startMode();
  intervals_ = frameIntervals(settings().framesPerSecond);
  interval_ = intervals_.front();
}

std::shared_ptr<OpenFile> Device::open(int flags, int& error) {
  const std::lock_guard lock(mutex_);
  // Checks run in this order: unplugged gives ENOENT, then the configured EACCES, then directory
  // and exclusive-create flags; a file is made only after all pass.
  if (!plugged_) {
    error = ENOENT;
    return nullptr;
  }
  if (settings().openFailsWithEacces) {
    error = EACCES;
    return nullptr;
  }
  if ((flags & O_DIRECTORY) != 0) {
    error = ENOTDIR;
    return nullptr;
  }
  if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
    error = EEXIST;
    return nullptr;
  }
  int eventFlags = 0;
  if ((flags & O_CLOEXEC) != 0) eventFlags |= EFD_CLOEXEC;
  if ((flags & O_NONBLOCK) != 0) eventFlags |= EFD_NONBLOCK;
  // The eventfd makes poll work on the open: updateReadiness writes 1 to make it readable and
  // reads it back to clear it; dequeueBuffer reads O_NONBLOCK back from this fd.
  const int fd = ::eventfd(0, eventFlags);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  auto file = std::make_shared<OpenFile>();
  file->fd = fd;
  // incarnation and nodeNumber tie the open to the camera as it is now; hold counts it against
  // that node number, so freeNodeNumber will not hand that number out while the open lives.
  file->incarnation = incarnation_;
  file->nodeNumber = node::number();
  files_.push_back(file);
  hold(file->nodeNumber);
  updateReadiness();
  return file;
}

void Device::release(const std::shared_ptr<OpenFile>& file) {
  std::unique_lock lock(mutex_);
  file->closed = true;
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  letGo(file->nodeNumber);
  // A close by any other open leaves the stream and buffers alone.
  if (owner_ == file.get()) {
    // Closing the owner stops the stream and frees its buffers.
    stopStream();
    buffers_.release();
    owner_ = nullptr;
  }
  bufferDone_.notify_all();
  updateReadiness();
  // Threads retired by stopStream are joined only after the lock is released, since a producer
  // needs the mutex to see it is stopped and return.
  std::vector<std::thread> retired = std::move(retired_);
  retired_.clear();
  lock.unlock();
  for (std::thread& thread : retired) thread.join();
}

int Device::ioctl(const std::shared_ptr<OpenFile>& file, unsigned long request, void* argument) {
  std::unique_lock lock(mutex_);
  int result = 0;
  // A camera gone takes precedence over a closed open; EFAULT applies only to requests whose
  // encoded size says they carry data.
  if (!alive(*file))
    result = ENODEV;
  else if (file->closed)
    result = EBADF;
  else if (argument == nullptr && _IOC_SIZE(request) > 0)
    result = EFAULT;
  else
    result = dispatch(*file, request, argument, lock);
  std::vector<std::thread> retired = std::move(retired_);
  retired_.clear();
  lock.unlock();
  for (std::thread& thread : retired) thread.join();
  return result;
}

int Device::dispatch(OpenFile& file, unsigned long request, void* argument,
                     std::unique_lock<std::mutex>& lock) {
  // Only a strictly higher priority held by another live open blocks; equal priorities do not.
  if (checksPriority(request)) {
    // Opens of a camera that is gone have no say over this one.
    for (const auto& other : files_)
      if (other.get() != &file && alive(*other) && other->priority > file.priority) return EBUSY;
  }

  switch (request) {
    case VIDIOC_QUERYCAP: {
      auto& capability = *static_cast<v4l2_capability*>(argument);
      capability = v4l2_capability{};
      copyText(capability.driver, "uvcvideo");
      copyText(capability.card, settings().card);
      copyText(capability.bus_info, "usb-0000:00:14.0-1");
      capability.version = kernelVersion();
      capability.device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
      capability.capabilities = capability.device_caps | V4L2_CAP_DEVICE_CAPS;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto& description = *static_cast<v4l2_fmtdesc*>(argument);
      const auto formats = supportedFormats();
      // The format list is rebuilt on each call; an index past its end ends the caller's
      // enumeration with EINVAL.
      if (description.type != captureType || description.index >= formats.size()) return EINVAL;
      const FormatInfo& format = formats[description.index];
      const std::uint32_t index = description.index;
      // The struct is cleared, then index and type are put back so the caller's loop keeps its own
      // values.
      description = v4l2_fmtdesc{};
      description.index = index;
      description.type = captureType;
      description.flags = format.flags;
      copyText(description.description, format.description);
      description.pixelformat = format.fourcc;
      return 0;
    }
    case VIDIOC_G_FMT: {
      auto& format = *static_cast<v4l2_format*>(argument);
      if (format.type != captureType) return EINVAL;
      std::memset(&format.fmt, 0, sizeof format.fmt);
      describe(mode_, format.fmt.pix);
      return 0;
    }
    case VIDIOC_TRY_FMT: {
      auto& format = *static_cast<v4l2_format*>(argument);
      if (format.type != captureType) return EINVAL;
      // TRY_FMT reports what settle would pick without claiming the stream or touching mode_.
      const Mode mode = settle(format.fmt.pix.pixelformat, format.fmt.pix.width, format.fmt.pix.height);
      describe(mode, format.fmt.pix);
      return 0;
    }
    case VIDIOC_S_FMT: return setFormat(file, *static_cast<v4l2_format*>(argument));
    case VIDIOC_ENUM_FRAMESIZES: {
      auto& size = *static_cast<v4l2_frmsizeenum*>(argument);
      const FormatInfo* format = findFormat(size.pixel_format);
      if (format == nullptr || size.index >= format->sizes.size()) return EINVAL;
      size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
      size.discrete = {format->sizes[size.index].width, format->sizes[size.index].height};
      std::memset(size.reserved, 0, sizeof size.reserved);
      return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto& interval = *static_cast<v4l2_frmivalenum*>(argument);
      const FormatInfo* format = findFormat(interval.pixel_format);
      // Every offered size has the same interval list, but a size not among the format's gives
      // EINVAL.
      if (format == nullptr || interval.index >= intervals_.size()) return EINVAL;
      const bool offered =
          std::any_of(format->sizes.begin(), format->sizes.end(), [&](const FrameSize& size) {
            return size.width == interval.width && size.height == interval.height;
          });
      if (!offered) return EINVAL;
      interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
      interval.discrete = intervals_[interval.index];
      std::memset(interval.reserved, 0, sizeof interval.reserved);
      return 0;
    }
    case VIDIOC_G_PARM: {
      auto& parameters = *static_cast<v4l2_streamparm*>(argument);
      if (parameters.type != captureType) return EINVAL;
      describeParameters(parameters);
      return 0;
    }
    case VIDIOC_S_PARM: return setParameters(file, *static_cast<v4l2_streamparm*>(argument));
    case VIDIOC_ENUMINPUT: {
      auto& input = *static_cast<v4l2_input*>(argument);
      if (input.index != 0) return EINVAL;
      input = v4l2_input{};
      copyText(input.name, "Camera 1");
      input.type = V4L2_INPUT_TYPE_CAMERA;
      return 0;
    }
    case VIDIOC_G_INPUT: *static_cast<int*>(argument) = 0; return 0;
    case VIDIOC_S_INPUT: {
      // The stream is claimed before the input is checked, so a request for input 0 or any other
      // index makes this open the owner.
      if (const int error = acquire(file)) return error;
      return *static_cast<int*>(argument) == 0 ? 0 : EINVAL;
    }
    case VIDIOC_QUERYCTRL: return controls_.query(*static_cast<v4l2_queryctrl*>(argument));
    case VIDIOC_QUERY_EXT_CTRL: return controls_.queryExtended(*static_cast<v4l2_query_ext_ctrl*>(argument));
    case VIDIOC_QUERYMENU: return controls_.queryMenu(*static_cast<v4l2_querymenu*>(argument));
    case VIDIOC_G_CTRL: return controls_.get(*static_cast<v4l2_control*>(argument));
    case VIDIOC_S_CTRL: return controls_.set(*static_cast<v4l2_control*>(argument));
    case VIDIOC_G_EXT_CTRLS:
    case VIDIOC_S_EXT_CTRLS:
    case VIDIOC_TRY_EXT_CTRLS: return controls_.extended(request, *static_cast<v4l2_ext_controls*>(argument));
    case VIDIOC_CROPCAP: {
      // The V4L2 core answers this from the selection bounds: no cropping.
      auto& crop = *static_cast<v4l2_cropcap*>(argument);
      if (crop.type != captureType) return EINVAL;
      // No cropping: the bounds and default rectangle are both the full frame of the current mode.
      const v4l2_rect full{0, 0, mode_.width, mode_.height};
      crop.bounds = full;
      crop.defrect = full;
      crop.pixelaspect = {1, 1};
      return 0;
    }
    case VIDIOC_G_SELECTION: {
      auto& selection = *static_cast<v4l2_selection*>(argument);
      if (selection.type != captureType) return EINVAL;
      if (selection.target != V4L2_SEL_TGT_CROP_DEFAULT && selection.target != V4L2_SEL_TGT_CROP_BOUNDS)
        return EINVAL;
      selection.r = {0, 0, mode_.width, mode_.height};
      return 0;
    }
    // The current crop rectangle is not a selection target the driver has.
    case VIDIOC_G_CROP: return EINVAL;
    case VIDIOC_G_PRIORITY:
    case VIDIOC_S_PRIORITY: return priority(file, request, static_cast<std::uint32_t*>(argument));
    case VIDIOC_REQBUFS: return requestBuffers(file, *static_cast<v4l2_requestbuffers*>(argument));
    case VIDIOC_QUERYBUF: {
      auto& buffer = *static_cast<v4l2_buffer*>(argument);
      // Only the owner may query buffers; other opens get EBUSY even for valid indices.
      if (!owns(file)) return EBUSY;
      if (buffer.type != captureType || buffer.index >= buffers_.count()) return EINVAL;
      buffers_.describe(buffer.index, buffer);
      return 0;
    }
    case VIDIOC_QBUF: return queueBuffer(file, *static_cast<v4l2_buffer*>(argument));
    case VIDIOC_DQBUF: return dequeueBuffer(file, *static_cast<v4l2_buffer*>(argument), lock);
    case VIDIOC_STREAMON: return streamOn(file, static_cast<const int*>(argument));
    case VIDIOC_STREAMOFF: return streamOff(file, static_cast<const int*>(argument));
    // The driver sends control-change events only, which this camera does
    // not emulate; no event is ever pending.
    case VIDIOC_SUBSCRIBE_EVENT: return EINVAL;
    case VIDIOC_UNSUBSCRIBE_EVENT: return 0;
    case VIDIOC_DQEVENT: return ENOENT;
    default: return ENOTTY;
  }
}

// With heldByAnotherProgram set every claim is EBUSY; otherwise the first claimant keeps the
// stream until it closes, frees its buffers with a zero-count REQBUFS, or the camera is unplugged.
int Device::acquire(OpenFile& file) {
  if (settings().heldByAnotherProgram) return EBUSY;
  if (owner_ == &file) return 0;
  if (owner_ != nullptr) return EBUSY;
  owner_ = &file;
  return 0;
}

bool Device::owns(const OpenFile& file) const {
  return !settings().heldByAnotherProgram && owner_ == &file;
}

int Device::setFormat(OpenFile& file, v4l2_format& format) {
  if (format.type != captureType) return EINVAL;
  if (const int error = acquire(file)) return error;
  const Mode mode = settle(format.fmt.pix.pixelformat, format.fmt.pix.width, format.fmt.pix.height);
  // The settled format is written back before the busy check, so a caller refused with EBUSY still
  // learns what it would have got.
  describe(mode, format.fmt.pix);
  if (buffers_.allocated()) return EBUSY;
  mode_ = mode;
  // A new format starts at its size's default rate.
  interval_ = intervals_.front();
  logEvent("s_fmt " + fourccText(mode.fourcc) + " " + std::to_string(mode.width) + "x" +
           std::to_string(mode.height));
  return 0;
}

void Device::describeParameters(v4l2_streamparm& parameters) const {
  parameters = v4l2_streamparm{};
  parameters.type = captureType;
  parameters.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
  parameters.parm.capture.timeperframe = interval_;
}

int Device::setParameters(OpenFile& file, v4l2_streamparm& parameters) {
  if (parameters.type != captureType) return EINVAL;
  if (const int error = acquire(file)) return error;
  if (streaming_) return EBUSY;
  // The requested interval is replaced by the nearest one offered, and the answer written back
  // shows which was taken.
  interval_ = nearestInterval(intervals_, parameters.parm.capture.timeperframe);
  describeParameters(parameters);
  return 0;
}

int Device::priority(OpenFile& file, unsigned long request, std::uint32_t* value) {
  if (request == VIDIOC_G_PRIORITY) {
    // Reports the highest priority among live opens, or UNSET when there are none.
    std::uint32_t highest = V4L2_PRIORITY_UNSET;
    for (const auto& other : files_)
      if (alive(*other)) highest = std::max(highest, other->priority);
    *value = highest;
    return 0;
  }
  // Only the three named levels are accepted; S_PRIORITY also passes the check in dispatch, so an
  // open outranked by another cannot change its level.
  if (*value != V4L2_PRIORITY_BACKGROUND && *value != V4L2_PRIORITY_INTERACTIVE &&
      *value != V4L2_PRIORITY_RECORD)
    return EINVAL;
  file.priority = *value;
  return 0;
}

int Device::requestBuffers(OpenFile& file, v4l2_requestbuffers& request) {
  if (const int error = acquire(file)) return error;
  if (request.type != captureType || request.memory != V4L2_MEMORY_MMAP) return EINVAL;
  if (streaming_) return EBUSY;
  // Earlier buffers are released before the new count is used, so any REQBUFS outside streaming
  // drops them; waitingForBuffers_ keeps poll at POLLERR until a buffer is queued.
  buffers_.release();
  waitingForBuffers_ = true;
  // Requests above 32 are cut: asking for 40 yields 32, and the count written back tells the
  // caller.
  const std::uint32_t count = std::min(request.count, BufferQueue::maxBuffers);
  if (count > 0) {
    if (const int error = buffers_.allocate(count, frameBufferSize(mode_))) return error;
  } else {
    owner_ = nullptr;  // freeing the buffers gives the stream up
  }
  request.count = count;
  request.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP | V4L2_BUF_CAP_SUPPORTS_ORPHANED_BUFS;
  request.flags = 0;
  std::memset(request.reserved, 0, sizeof request.reserved);
  updateReadiness();
  return 0;
}

int Device::queueBuffer(OpenFile& file, v4l2_buffer& buffer) {
  if (!owns(file)) return EBUSY;
  if (buffer.type != captureType || buffer.memory != V4L2_MEMORY_MMAP) return EINVAL;
  const std::uint32_t index = buffer.index;
  if (const int error = buffers_.queue(index)) return error;
  // The first queued buffer ends the wait that makes poll report POLLERR.
  waitingForBuffers_ = false;
  buffers_.describe(index, buffer);
  updateReadiness();
  return 0;
}

int Device::dequeueBuffer(OpenFile& file, v4l2_buffer& buffer, std::unique_lock<std::mutex>& lock) {
  if (!owns(file)) return EBUSY;
  if (buffer.type != captureType) return EINVAL;
  const auto& unplugAfter = settings().unplugAfter;
  // With unplugAfter 0 the very first dequeue unplugs and fails; with 3, the third successful
  // dequeue returns its buffer and then unplugs below.
  if (unplugAfter && dequeued_ >= *unplugAfter) {
    unplug();
    return ENODEV;
  }
  // Waiting on bufferDone_ drops the mutex, so after each wake closure, liveness and stream state
  // are checked again; a stream stopped meanwhile ends the wait with EINVAL.
  while (!buffers_.hasDone()) {
    if (!streaming_) return EINVAL;
    if ((::fcntl(file.fd, F_GETFL) & O_NONBLOCK) != 0) return EAGAIN;
    bufferDone_.wait(lock);
    if (file.closed) return EBADF;
    if (!alive(file)) return ENODEV;
  }
  const std::uint32_t index = *buffers_.takeDone();
  buffers_.describe(index, buffer);
  ++dequeued_;

  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The buffer's timestamp goes back from microseconds to nanoseconds so the logged figure is the
  // frame's age in microseconds.
  const timespec stamp{buffer.timestamp.tv_sec, buffer.timestamp.tv_usec * 1000};
  logEvent("dqbuf " + std::to_string(buffer.sequence) + " " +
           std::to_string(microseconds(now) - microseconds(stamp)) + faultSuffix(buffers_.faults(index)));

  if (unplugAfter && dequeued_ >= *unplugAfter) unplug();
  updateReadiness();
  return 0;
}

int Device::streamOn(OpenFile& file, const int* type) {
  if (!owns(file)) return EBUSY;
  if (*type != static_cast<int>(captureType)) return EINVAL;
  // A second STREAMON while streaming succeeds without starting another producer.
  if (streaming_) return 0;
  if (!buffers_.allocated()) return EINVAL;
  try {
    startStream();
  } catch (const std::exception&) {
    streaming_ = false;
    return ENOMEM;
  }
  updateReadiness();
  return 0;
}

int Device::streamOff(OpenFile& file, const int* type) {
  if (!owns(file)) return EBUSY;
  if (*type != static_cast<int>(captureType)) return EINVAL;
  // STREAMOFF with no stream running still returns every buffer to the client and answers 0.
  stopStream();
  updateReadiness();
  return 0;
}

void Device::startStream() {
  auto session = std::make_shared<StreamSession>();
  session->mode = mode_;
  // period is 1e9 times numerator over denominator nanoseconds: 1/30 gives 33333333 ns; a zero
  // denominator counts as 1.
  session->period = std::chrono::nanoseconds(std::int64_t{1'000'000'000} * interval_.numerator /
                                             std::max<std::uint32_t>(interval_.denominator, 1));
  // The session is shared with the thread; stopStream marks it stopped and drops the device's
  // reference, so a later stream never shares state with this one.
  producer_ = std::thread(&Device::produce, this, session);
  session_ = std::move(session);
  streaming_ = true;
}

void Device::stopStream() {
  if (session_) session_->stopped = true;
  session_.reset();
  // Not joined here, because the caller holds mutex_, which the thread needs in order to return;
  // ioctl and release join it once the lock is dropped.
  if (producer_.joinable()) retired_.push_back(std::move(producer_));
  clockWake_.notify_all();
  streaming_ = false;
  waitingForBuffers_ = true;
  buffers_.cancel();
  bufferDone_.notify_all();
}

void Device::unplug() {
  // plugged_ turns false first; the stream stops, the buffers are freed and the owner forgotten
  // before any replug is scheduled.
  plugged_ = false;
  node::unplug();
  stopStream();
  // The buffers go with the camera; mappings of them keep their memory.
  buffers_.release();
  owner_ = nullptr;
  logEvent("unplug");
  if (const auto& after = settings().replugAfter) {
    // Detached: the device is never destroyed, and a timer that has fired
    // would otherwise stay a finished thread nobody joins, which a thread
    // checker reports at exit as leaked.
    const auto due = std::chrono::steady_clock::now() + *after;
    std::thread([this, due] {
      std::this_thread::sleep_until(due);
      const std::lock_guard lock(mutex_);
      // replug runs under the same mutex as every ioctl, so it never interleaves with one.
      replug();
    }).detach();
  }
  updateReadiness();
}

void Device::replug() {
  // A camera plugged in afresh: nothing of the one before carries over.
  const unsigned number = freeNodeNumber();
  ++incarnation_;
  mode_ = startMode();
  interval_ = intervals_.front();
  controls_ = ControlSet();
  dequeued_ = 0;
  plugged_ = true;
  node::plugIn(number);
  logEvent("replug " + node::path());
  updateReadiness();
}

unsigned Device::freeNodeNumber() const {
  const unsigned first = node::configuredNumber();
  // With configured number 2 still held, 3 is tried next; if all 256 are held or taken, the
  // configured number is used anyway.
  for (unsigned number = first; number < first + nodeNumbers; ++number)
    if (holds_.count(number) == 0 && !node::takenByAnotherFile(number)) return number;
  return first;
}

void Device::hold(unsigned nodeNumber) {
  // Opens and mappings each add one hold; the entry disappears when its count returns to zero.
  ++holds_[nodeNumber];
}

void Device::letGo(unsigned nodeNumber) {
  const auto it = holds_.find(nodeNumber);
  if (it != holds_.end() && --it->second == 0) holds_.erase(it);
}

// Takes the lock itself and drops one hold per listed number, so a number listed twice drops two.
void Device::unmapped(const std::vector<unsigned>& nodeNumbers) {
  const std::lock_guard lock(mutex_);
  for (const unsigned number : nodeNumbers) letGo(number);
}

void Device::produce(std::shared_ptr<StreamSession> session) {
  // Made before the clock starts, so a large first encode shows up as a
  // slow stream start rather than as lost frames.
  std::shared_ptr<const FrameImage> frame;
  try {
    frame = frameImage(session->mode);
  } catch (const std::exception& error) {
    warn(std::string("cannot make frames: ") + error.what());
    return;
  }

  using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC in libstdc++, like the buffer timestamps
  std::unique_lock lock(mutex_);
  // Silent mode keeps the thread waiting until the stream is stopped, never filling a buffer.
  if (settings().silent) {
    // Streaming, to all appearances, and never a frame.
    clockWake_.wait(lock, [&session] { return session->stopped; });
    return;
  }
  std::uint32_t sequence = 0;
  // The first frame comes late while the exposure settles.
  Clock::time_point due = Clock::now() + session->period + settings().startDelay;
  while (true) {
    // Returns when the session is stopped, whether woken by stopStream or finding it at the
    // deadline; the mutex is free while waiting, so ioctls run between frames.
    if (clockWake_.wait_until(lock, due, [&session] { return session->stopped; })) return;
    // One reading of the clock serves both, so a frame's timestamp is never
    // a whole frame time after the moment it fell due.
    timespec stamp{};
    ::clock_gettime(CLOCK_MONOTONIC, &stamp);
    const Clock::time_point now{std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)};
    // Frames that fell due while this thread was held up had no buffer to
    // go to; the sequence counts them all the same.
    if (now - due >= session->period) {
      const auto missed = (now - due) / session->period;
      sequence += static_cast<std::uint32_t>(missed);
      due += missed * session->period;
    }
    // With no buffer queued the frame is dropped, as on the camera.
    if (buffers_.fill(*frame, sequence, faultsOf(session->mode, sequence), stamp)) {
      bufferDone_.notify_all();
      updateReadiness();
    }
    ++sequence;
    due += session->period;
  }
}

short Device::pollEventsLocked(const OpenFile& file, short requested) const {
  short events = 0;
  // A dead open reports every error bit; an open not asking for input gets nothing; no stream, or
  // no buffer queued yet, gives POLLERR; a filled buffer makes it readable.
  if (!alive(file))
    events = POLLERR | POLLHUP | POLLPRI;
  else if ((requested & (POLLIN | POLLRDNORM)) == 0)
    events = 0;
  else if (!streaming_ || waitingForBuffers_)
    events = POLLERR;  // nothing to wait for
  else if (buffers_.hasDone())
    events = POLLIN | POLLRDNORM;
  // Only requested bits survive, plus POLLERR and POLLHUP, so a dead open shows POLLPRI only when
  // asked for it.
  return static_cast<short>(events & (requested | POLLERR | POLLHUP));
}

short Device::pollEvents(const OpenFile& file, short requested) {
  const std::lock_guard lock(mutex_);
  return pollEventsLocked(file, requested);
}

int Device::readWriteError(const OpenFile& file) {
  const std::lock_guard lock(mutex_);
  // Plain read and write are never served: EINVAL while the camera is there, ENODEV once it is
  // gone.
  return alive(file) ? EINVAL : ENODEV;
}

void* Device::map(const OpenFile& file, void* hint, std::size_t length, int protection, int flags,
                  off_t offset, int& error) {
  const std::lock_guard lock(mutex_);
  if (!alive(file)) {
    error = ENODEV;
    return MAP_FAILED;
  }
  const int sharing = flags & MAP_TYPE;
  // Only shared, readable mappings of exactly one buffer slot are allowed.
  if ((sharing != MAP_SHARED && sharing != MAP_SHARED_VALIDATE) || (protection & PROT_READ) == 0 ||
      !buffers_.bufferAt(offset, length)) {
    error = EINVAL;
    return MAP_FAILED;
  }
  // The client maps the memfd itself, so its mapping keeps its memory after the buffers are
  // released or replaced.
  void* address = libc::mmap(hint, length, protection, flags, buffers_.memoryFd(), offset);
  if (address == MAP_FAILED) {
    error = errno;
    return address;
  }
  // A mapping holds its node like an open does.
  if (!mapping_table::add(address, length, file.nodeNumber)) {
    libc::munmap(address, length);
    error = ENOMEM;
    return MAP_FAILED;
  }
  hold(file.nodeNumber);
  return address;
}

void Device::updateReadiness() {
  for (const auto& file : files_) {
    // Each open's eventfd counter is kept at 1 while a dequeue would find a buffer and at 0
    // otherwise; signalled changes only after the write or read succeeds, so a failed one is tried
    // again on the next update.
    const bool ready = pollEventsLocked(*file, POLLIN | POLLRDNORM) != 0;
    if (file->signalled == ready) continue;
    std::uint64_t counter = 1;
    const ssize_t done = ready ? libc::write(file->fd, &counter, sizeof counter)
                               : libc::read(file->fd, &counter, sizeof counter);
    if (done == static_cast<ssize_t>(sizeof counter)) file->signalled = ready;
  }
}

}  // namespace fakeuvc
