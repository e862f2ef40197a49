// Fuzzes the calibration file reader on a file's contents in memory.
//
// Besides crashes and sanitizer reports it checks what must hold for any
// file: the optical centre stays finite (nan, inf and out-of-range values are
// refused, never stored), and the contents read the same whether they come
// whole or a few bytes at a time, as a file streams through the reader.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "params/parameter_files.h"
#include "tests/fuzz/reader_input.h"

namespace {

// Equal values with equal signs: -0 and 0 must not pass for one another.
bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FocusPoint plain{0.0f, 0.0f};
  readFocusPoint(whole(data, size), plain);
  if (!std::isfinite(plain.x) || !std::isfinite(plain.y)) std::abort();

  FocusPoint streamed{0.0f, 0.0f};
  readFocusPoint(inPieces(data, size), streamed);
  if (!sameBits(plain.x, streamed.x) || !sameBits(plain.y, streamed.y)) std::abort();
  return 0;
}
