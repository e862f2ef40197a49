/*
 * Makes poll, ppoll and select work on descriptor sets that include open files of the fake node. A
 * fake file's readiness comes from Device::pollEvents, while the real ppoll waits on the same
 * descriptor for POLLIN alone and is used only to sleep. Each pass recomputes the fake files'
 * events after the wait and loops until something is ready or the deadline passes. Both entry
 * points return nullopt when no descriptor is fake, so the caller can make the plain call.
 */
#include "poll_bridge.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "device.h"
#include "fd_table.h"
#include "libc_next.h"

namespace fakeuvc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr short readEvents = POLLIN | POLLRDNORM | POLLRDBAND;
constexpr short writeEvents = POLLOUT | POLLWRNORM | POLLWRBAND;

std::optional<Clock::time_point> deadlineFor(const timespec* timeout) {
  if (timeout == nullptr) return std::nullopt;
  // The deadline is fixed on entry, so repeated passes share the caller's one timeout rather than
  // restarting it.
  return Clock::now() + std::chrono::seconds(timeout->tv_sec) + std::chrono::nanoseconds(timeout->tv_nsec);
}

timespec remainingUntil(Clock::time_point deadline) {
  const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
}

// `files[i]` is the fake file behind fds[i], or nullptr.
int pollFiles(pollfd* fds, nfds_t count, const std::vector<std::shared_ptr<OpenFile>>& files,
              const timespec* timeout, const sigset_t* mask) {
  Device& device = Device::instance();
  const auto deadline = deadlineFor(timeout);
  // This is a working copy for ppoll. The caller's array only gets its revents written.
  std::vector<pollfd> waits(fds, fds + count);
  while (true) {
    bool fakeReady = false;
    for (nfds_t i = 0; i < count; ++i) {
      // Each pass starts again from the caller's entries, because the previous pass changed the
      // fake entries' events and fds.
      waits[i] = fds[i];
      if (!files[i]) continue;
      if (device.pollEvents(*files[i], fds[i].events) != 0) fakeReady = true;
      // The eventfd is readable exactly while the node has something for a
      // reader; one not asking to read has nothing to wait for on it.
      waits[i].events = POLLIN;
      // A negative fd makes ppoll ignore the entry and report revents 0 for it.
      if ((fds[i].events & (POLLIN | POLLRDNORM)) == 0) waits[i].fd = -1;
    }
    const timespec now{0, 0};
    const timespec left = deadline ? remainingUntil(*deadline) : timespec{};
    // When a fake file is already ready the timeout is zero, so ppoll only collects the real
    // descriptors' state. Otherwise it waits for the time left, or forever without a timeout.
    const int woken = libc::ppoll(waits.data(), count, fakeReady ? &now : (deadline ? &left : nullptr), mask);
    // ppoll's failure, such as an interrupted wait, is passed back with its errno.
    if (woken < 0) return woken;

    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      // The revents of a fake entry come from the device, not from the eventfd's POLLIN.
      fds[i].revents = files[i] ? device.pollEvents(*files[i], fds[i].events) : waits[i].revents;
      if (fds[i].revents != 0) ++ready;
    }
    // A zero timeout returns after one pass with 0 when nothing is ready.
    if (ready > 0 || (deadline && Clock::now() >= *deadline)) return ready;
    // Woken by a fake node whose frame another thread took meanwhile:
    // wait again for the time left.
  }
}

}  // namespace

std::optional<int> pollWithFakes(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (fd_table::empty() || fds == nullptr) return std::nullopt;
  std::vector<std::shared_ptr<OpenFile>> files(count);
  bool any = false;
  for (nfds_t i = 0; i < count; ++i) {
    files[i] = fd_table::find(fds[i].fd);
    any = any || files[i] != nullptr;
  }
  if (!any) return std::nullopt;
  return pollFiles(fds, count, files, timeout, mask);
}

std::optional<int> selectWithFakes(int count, fd_set* readable, fd_set* writable, fd_set* exceptional,
                                   timespec* timeout, bool updateTimeout, const sigset_t* mask) {
  if (fd_table::empty() || count <= 0) return std::nullopt;
  // Descriptors at or above FD_SETSIZE cannot be in an fd_set and are not looked at.
  const int limit = std::min(count, FD_SETSIZE);
  auto in = [](fd_set* set, int fd) { return set != nullptr && FD_ISSET(fd, set); };

  std::vector<pollfd> fds;
  std::vector<std::shared_ptr<OpenFile>> files;
  bool any = false;
  for (int fd = 0; fd < limit; ++fd) {
    short events = 0;
    if (in(readable, fd)) events |= readEvents;
    if (in(writable, fd)) events |= writeEvents;
    if (in(exceptional, fd)) events |= POLLPRI;
    if (events == 0) continue;
    fds.push_back({fd, events, 0});
    files.push_back(fd_table::find(fd));
    any = any || files.back() != nullptr;
  }
  if (!any) return std::nullopt;

  // The deadline is kept here so the remaining time can be written back after the wait.
  const auto deadline = deadlineFor(timeout);
  const int woken = pollFiles(fds.data(), fds.size(), files, timeout, mask);
  if (woken < 0) return woken;
  for (const pollfd& entry : fds) {
    // An invalid descriptor in any set fails the whole call with EBADF.
    if ((entry.revents & POLLNVAL) != 0) {
      errno = EBADF;
      return -1;
    }
  }

  // select's rules: an error counts as readable and writable, a hang-up as
  // readable, urgent data as exceptional.
  int ready = 0;
  for (const pollfd& entry : fds) {
    const bool wantRead = in(readable, entry.fd);
    const bool wantWrite = in(writable, entry.fd);
    const bool wantExcept = in(exceptional, entry.fd);
    // Every requested bit is cleared first and only ready ones are set again, so the sets come
    // back holding just the ready descriptors. Each set bit counts once, as select counts.
    if (wantRead) FD_CLR(entry.fd, readable);
    if (wantWrite) FD_CLR(entry.fd, writable);
    if (wantExcept) FD_CLR(entry.fd, exceptional);
    if (wantRead && (entry.revents & (readEvents | POLLHUP | POLLERR)) != 0) {
      FD_SET(entry.fd, readable);
      ++ready;
    }
    if (wantWrite && (entry.revents & (writeEvents | POLLERR)) != 0) {
      FD_SET(entry.fd, writable);
      ++ready;
    }
    if (wantExcept && (entry.revents & POLLPRI) != 0) {
      FD_SET(entry.fd, exceptional);
      ++ready;
    }
  }
  // When asked, the time left is written back, and it is zero once the deadline has passed.
  if (updateTimeout && timeout != nullptr && deadline) *timeout = remainingUntil(*deadline);
  return ready;
}

}  // namespace fakeuvc
