// Input and output on the node's descriptors: ioctl, mmap, read, write and
// the waits. Descriptors that are not the node's go to the C library
// unchanged.
#undef _FORTIFY_SOURCE

#include <poll.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "device.h"
#include "fd_table.h"
#include "interpose/interpose.h"
#include "mapping_table.h"
#include "poll_bridge.h"

namespace {

using namespace fakeuvc;

// The fake device answers every request except the four generic ones below. Its ioctl returns an
// errno value, 0 on success, which is turned into the usual -1 with errno.
int ioctlNode(int fd, const std::shared_ptr<OpenFile>& file, unsigned long request, void* argument) {
  // The kernel takes the request as 32 bits; callers that pass a negative
  // int get it sign-extended here.
  const unsigned long code = static_cast<std::uint32_t>(request);
  switch (code) {
    // Requests the kernel answers for every file before the driver sees them.
    case FIONBIO:
    case FIOASYNC:
    case FIOCLEX:
    // These go to the real descriptor, so its non-blocking, async and close-on-exec state changes
    // just as for any other file.
    case FIONCLEX: return libc::ioctl(fd, code, argument);
    default: break;
  }
  return failingWithErrno([&] {
    const int error = Device::instance().ioctl(file, code, argument);
    if (error == 0) return 0;
    errno = error;
    return -1;
  });
}

// Device::map reports failure as MAP_FAILED with an error out-parameter. Any exception becomes
// ENOMEM, since mmap is noexcept. errno is touched only on failure.
void* mapNode(const OpenFile& file, void* hint, std::size_t length, int protection, int flags, off_t offset) {
  int error = 0;
  void* address = MAP_FAILED;
  try {
    address = Device::instance().map(file, hint, length, protection, flags, offset, error);
  } catch (...) {
    error = ENOMEM;
  }
  if (address == MAP_FAILED) errno = error;
  return address;
}

// The node never moves data through read or write. Each such call fails, with the errno
// Device::readWriteError picks for that open file.
ssize_t readWriteNode(const OpenFile& file) {
  errno = Device::instance().readWriteError(file);
  return -1;
}

// A negative timeout means wait forever and gives nullopt, passed on as a null pointer. For
// example, 2500 ms becomes {2 s, 500000000 ns}.
std::optional<timespec> fromMilliseconds(int timeout) {
  if (timeout < 0) return std::nullopt;
  return timespec{timeout / 1000, static_cast<long>(timeout % 1000) * 1'000'000};
}

// The C library's poll for descriptors that are not ours.
int realPoll(pollfd* fds, nfds_t count, int timeout) {
  return FAKEUVC_NEXT(poll)(fds, count, timeout);
}

// When pollWithFakes gives no answer, the call goes to the C library's poll with the caller's
// original millisecond timeout. A failed allocation becomes -1 with ENOMEM.
int pollAny(pollfd* fds, nfds_t count, int timeout) {
  const auto wait = fromMilliseconds(timeout);
  const std::optional<int> result = [&]() -> std::optional<int> {
    try {
      return pollWithFakes(fds, count, wait ? &*wait : nullptr, nullptr);
    } catch (const std::bad_alloc&) {
      errno = ENOMEM;
      return -1;
    }
  }();
  return result ? *result : realPoll(fds, count, timeout);
}

}  // namespace

// The third argument is read as a pointer whether or not the request takes one, and it is passed
// on unchanged either way.
FAKEUVC_EXPORT int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (std::shared_ptr<OpenFile> file = fd_table::find(fd)) return ioctlNode(fd, file, request, argument);
  return FAKEUVC_NEXT(ioctl)(fd, request, argument);
}

FAKEUVC_EXPORT void* mmap(void* hint, std::size_t length, int protection, int flags, int fd,
                          off_t offset) noexcept {
  // An anonymous mapping ignores its descriptor, so a number that happens to be one of the node's
  // must not send it to the device.
  if ((flags & MAP_ANONYMOUS) == 0) {
    if (const auto file = fd_table::find(fd)) return mapNode(*file, hint, length, protection, flags, offset);
  }
  return FAKEUVC_NEXT(mmap)(hint, length, protection, flags, fd, offset);
}

FAKEUVC_EXPORT void* mmap64(void* hint, std::size_t length, int protection, int flags, int fd,
                            off64_t offset) noexcept {
  if ((flags & MAP_ANONYMOUS) == 0) {
    if (const auto file = fd_table::find(fd)) return mapNode(*file, hint, length, protection, flags, offset);
  }
  return FAKEUVC_NEXT(mmap64)(hint, length, protection, flags, fd, offset);
}

// Unmapping a buffer lets its node go, once nothing else holds it.
FAKEUVC_EXPORT int munmap(void* address, std::size_t length) noexcept {
  // The real unmap comes first. Only when it succeeds are the buffers inside the range dropped
  // from the mapping table. errno is saved and restored around that bookkeeping, so the caller
  // sees it as the C library left it.
  const int result = FAKEUVC_NEXT(munmap)(address, length);
  if (result != 0) return result;
  const int error = errno;
  try {
    const std::vector<unsigned> released = mapping_table::removeWithin(address, length);
    if (!released.empty()) Device::instance().unmapped(released);
  } catch (...) {
    // The memory is unmapped all the same; only the node's number stays
    // taken a while longer.
  }
  errno = error;
  return result;
}

FAKEUVC_EXPORT ssize_t read(int fd, void* buffer, std::size_t count) {
  if (const auto file = fd_table::find(fd)) return readWriteNode(*file);
  return FAKEUVC_NEXT(read)(fd, buffer, count);
}

extern "C" ssize_t __read_chk(int fd, void* buffer, std::size_t count, std::size_t bufferSize);

FAKEUVC_EXPORT ssize_t __read_chk(int fd, void* buffer, std::size_t count, std::size_t bufferSize) {
  // Only a read that passes the buffer-size check is treated as the node's. Any other read reaches
  // the C library's checked read.
  if (count <= bufferSize) {
    if (const auto file = fd_table::find(fd)) return readWriteNode(*file);
  }
  return FAKEUVC_NEXT(__read_chk)(fd, buffer, count, bufferSize);
}

FAKEUVC_EXPORT ssize_t write(int fd, const void* buffer, std::size_t count) {
  if (const auto file = fd_table::find(fd)) return readWriteNode(*file);
  return FAKEUVC_NEXT(write)(fd, buffer, count);
}

FAKEUVC_EXPORT int poll(pollfd* fds, nfds_t count, int timeout) {
  return pollAny(fds, count, timeout);
}

extern "C" int __poll_chk(pollfd* fds, nfds_t count, int timeout, std::size_t fdsSize);

FAKEUVC_EXPORT int __poll_chk(pollfd* fds, nfds_t count, int timeout, std::size_t fdsSize) {
  // For example, an fdsSize of 64 holds 8 pollfd entries of 8 bytes, so a count of 9 is left to
  // the C library's check.
  if (count > fdsSize / sizeof(pollfd)) return FAKEUVC_NEXT(__poll_chk)(fds, count, timeout, fdsSize);
  return pollAny(fds, count, timeout);
}

FAKEUVC_EXPORT int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  try {
    // pollWithFakes is given the caller's timespec and signal mask as they are. Without an answer
    // from it, the C library's ppoll runs.
    if (const auto result = pollWithFakes(fds, count, timeout, mask)) return *result;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
  return FAKEUVC_NEXT(ppoll)(fds, count, timeout, mask);
}

extern "C" int __ppoll_chk(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask,
                           std::size_t fdsSize);

FAKEUVC_EXPORT int __ppoll_chk(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask,
                               std::size_t fdsSize) {
  if (count > fdsSize / sizeof(pollfd)) return FAKEUVC_NEXT(__ppoll_chk)(fds, count, timeout, mask, fdsSize);
  // This calls this file's ppoll, so fake descriptors are handled here as well.
  return ppoll(fds, count, timeout, mask);
}

FAKEUVC_EXPORT int select(int count, fd_set* readable, fd_set* writable, fd_set* exceptional,
                          timeval* timeout) {
  try {
    std::optional<timespec> wait;
    if (timeout != nullptr) {
      // A timeval outside its range is left for the real select to reject.
      if (timeout->tv_sec < 0 || timeout->tv_usec < 0 || timeout->tv_usec >= 1'000'000)
        return FAKEUVC_NEXT(select)(count, readable, writable, exceptional, timeout);
      // For example, {1 s, 500000 us} becomes {1 s, 500000000 ns}.
      wait = timespec{timeout->tv_sec, static_cast<long>(timeout->tv_usec) * 1000};
    }
    const auto result =
        selectWithFakes(count, readable, writable, exceptional, wait ? &*wait : nullptr, true, nullptr);
    if (result) {
      // The wait as selectWithFakes left it is written back to the caller, nanoseconds cut to
      // microseconds.
      if (timeout != nullptr) *timeout = {wait->tv_sec, static_cast<suseconds_t>(wait->tv_nsec / 1000)};
      return *result;
    }
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
  return FAKEUVC_NEXT(select)(count, readable, writable, exceptional, timeout);
}

FAKEUVC_EXPORT int pselect(int count, fd_set* readable, fd_set* writable, fd_set* exceptional,
                           const timespec* timeout, const sigset_t* mask) {
  try {
    std::optional<timespec> wait;
    // The copy lets selectWithFakes change its wait without writing to the caller's const
    // timespec.
    if (timeout != nullptr) wait = *timeout;
    if (const auto result =
            selectWithFakes(count, readable, writable, exceptional, wait ? &*wait : nullptr, false, mask))
      return *result;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
  return FAKEUVC_NEXT(pselect)(count, readable, writable, exceptional, timeout, mask);
}
