/*
 * Keeps a record of which address ranges are mappings of the node's buffers and which node number
 * each belongs to, all under one mutex. add appends a range with its end rounded up to a page.
 * removeWithin runs after a successful munmap and takes out every recorded range that lies wholly
 * inside the unmapped one. An atomic count mirrors the vector's size, so removeWithin returns
 * without locking while nothing is recorded. Around fork, lockForFork holds the mutex; then the
 * parent calls unlockForFork, and the child calls forgetInChild to drop the records and release
 * it.
 */
#include "mapping_table.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace fakeuvc::mapping_table {

namespace {

struct Mapping {
  std::uintptr_t start;
  std::uintptr_t end;  // page-aligned, as munmap counts
  unsigned nodeNumber;
};

std::mutex tableMutex;
std::atomic<int> mappingCount{0};

std::vector<Mapping>& mappings() {
  // The vector is allocated once and never freed, so it stays usable for calls made while static
  // objects are being destroyed at exit.
  static auto* recorded = new std::vector<Mapping>();
  return *recorded;
}

std::uintptr_t pageEnd(std::uintptr_t start, std::size_t length) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Rounds up to the next page boundary. With 4096-byte pages, start 8192 and length 100 give
  // (8192 + 100 + 4095) / 4096 * 4096 = 12288.
  return (start + length + page - 1) / page * page;
}

}  // namespace

bool add(void* address, std::size_t length, unsigned nodeNumber) {
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  try {
    const std::lock_guard lock(tableMutex);
    mappings().push_back({start, pageEnd(start, length), nodeNumber});
    // This release store, made under the lock, pairs with the acquire load that removeWithin makes
    // before it takes the lock.
    mappingCount.store(static_cast<int>(mappings().size()), std::memory_order_release);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::vector<unsigned> removeWithin(void* address, std::size_t length) {
  std::vector<unsigned> removed;
  if (mappingCount.load(std::memory_order_acquire) == 0) return removed;
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t end = pageEnd(start, length);
  const std::lock_guard lock(tableMutex);
  auto& recorded = mappings();
  removed.reserve(recorded.size());  // so the predicate below never allocates
  const auto gone = std::remove_if(recorded.begin(), recorded.end(), [&](const Mapping& mapping) {
    // Only whole mappings are taken out. Unmapping half of a recorded range leaves its record, and
    // so its node number stays taken.
    const bool within = mapping.start >= start && mapping.end <= end;
    if (within) removed.push_back(mapping.nodeNumber);
    return within;
  });
  recorded.erase(gone, recorded.end());
  mappingCount.store(static_cast<int>(recorded.size()), std::memory_order_release);
  return removed;
}

void lockForFork() {
  tableMutex.lock();
}

void unlockForFork() {
  tableMutex.unlock();
}

// The mutex is still held from lockForFork, so the records are cleared before it is released.
void forgetInChild() {
  mappings().clear();
  mappingCount.store(0, std::memory_order_release);
  tableMutex.unlock();
}

}  // namespace fakeuvc::mapping_table
