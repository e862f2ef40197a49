#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fakeuvc {

// `jpeg` coded anew with a restart marker after every `rows` MCU rows, as
// most camera encoders write their frames: the same coefficients, so the
// same picture, in a baseline scan with the standard Huffman tables. Empty
// when `jpeg` does not decode.
std::vector<std::uint8_t> withRestartMarkers(std::span<const std::uint8_t> jpeg, unsigned rows);

}  // namespace fakeuvc
