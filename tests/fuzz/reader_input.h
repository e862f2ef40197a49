#pragma once

// Fuzz inputs reach the parameter file readers as a file's contents do,
// through a NumberReader, without the cost of a real file per input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "params/number_reader.h"

// The input as one piece, as text already in memory is read.
inline NumberReader whole(const std::uint8_t* data, std::size_t size) {
  return NumberReader(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The input handed over 1 to 24 bytes at a time (as its first byte chooses),
// as a file arrives a buffer at a time: every number then straddles refills
// of the reader's buffer, where a mistake in carrying the unread bytes over
// would change what is read.
inline NumberReader inPieces(const std::uint8_t* data, std::size_t size) {
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 24;
  std::size_t given = 0;
  return NumberReader([=](char* into, std::size_t capacity) mutable {
    const std::size_t count = std::min({piece, capacity, size - given});
    std::memcpy(into, data + given, count);
    given += count;
    return count;
  });
}
