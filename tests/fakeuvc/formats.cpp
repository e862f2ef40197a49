/*
 * Keeps the camera's fixed catalogue of formats and their sizes, and filters it by the settings
 * into the offered list, which is built once on first use and lives for the whole process. Lookups
 * by offered format read that list, while buffer sizing and description read the full catalogue,
 * so they still work for a format that is not offered. settle turns a requested format and size
 * into a supported mode, and frameIntervals with nearestInterval do the same for frame rates.
 */
#include "formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "settings.h"

namespace fakeuvc {

namespace {

// Order matters: settle keeps the earlier size on equal distances.
constexpr std::array<FrameSize, 6> mjpegSizes{{
    {4000, 3000},
    {3840, 2160},
    {3264, 2448},
    {1920, 1080},
    {1280, 720},
    {640, 480},
}};

constexpr std::array<FrameSize, 2> yuyvSizes{{
    {640, 480},
    {320, 240},
}};

// Monochrome sensors come in one size.
constexpr std::array<FrameSize, 1> monochromeSizes{{
    {1280, 1024},
}};

// Every format the camera can offer, described as the V4L2 core names them.
const std::array<FormatInfo, 5> knownFormats{{
    {V4L2_PIX_FMT_MJPEG, "Motion-JPEG", V4L2_FMT_FLAG_COMPRESSED, mjpegSizes, 0},
    {V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", 0, yuyvSizes, 2},
    {V4L2_PIX_FMT_GREY, "8-bit Greyscale", 0, monochromeSizes, 1},
    {V4L2_PIX_FMT_Y16, "16-bit Greyscale", 0, monochromeSizes, 2},
    {V4L2_PIX_FMT_Y10, "10-bit Greyscale", 0, monochromeSizes, 2},
}};

// The offered ones, in FAKEUVC_FORMATS order; never destroyed, like every
// lasting value of the library.
const std::vector<FormatInfo>& offeredFormats() {
  // Function-local static initialisation runs the lambda once, even when the first calls race.
  static const std::vector<FormatInfo>& offered = *new std::vector<FormatInfo>([] {
    std::vector<FormatInfo> list;
    for (const std::uint32_t fourcc : settings().offeredFourccs)
      if (const FormatInfo* format = findKnownFormat(fourcc)) list.push_back(*format);
    return list;
  }());
  return offered;
}

// Descending, so the intervals frameIntervals builds stay shortest first.
constexpr std::array<unsigned, 6> usualRates{30, 25, 20, 15, 10, 5};

// Area covered by only one of the two rectangles anchored at the origin.
std::uint64_t sizeDistance(const FrameSize& size, std::uint32_t width, std::uint32_t height) {
  // Products are taken in 64 bits because the requested sides are arbitrary 32-bit values. For
  // 1280x720 against a request of 1000x1000, the overlap is 720000, giving 921600 + 1000000 -
  // 1440000 = 481600.
  const std::uint64_t overlap =
      std::uint64_t{std::min(size.width, width)} * std::uint64_t{std::min(size.height, height)};
  return std::uint64_t{size.width} * size.height + std::uint64_t{width} * height - 2 * overlap;
}

}  // namespace

std::span<const FormatInfo> supportedFormats() {
  return offeredFormats();
}

const FormatInfo* findFormat(std::uint32_t fourcc) {
  for (const FormatInfo& format : offeredFormats())
    if (format.fourcc == fourcc) return &format;
  return nullptr;
}

const FormatInfo* findKnownFormat(std::uint32_t fourcc) {
  for (const FormatInfo& format : knownFormats)
    if (format.fourcc == fourcc) return &format;
  return nullptr;
}

Mode settle(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height) {
  const FormatInfo* format = findFormat(fourcc);
  // An unoffered format falls back to the first offered one, the default.
  if (format == nullptr) format = &offeredFormats().front();
  const FrameSize* best = &format->sizes.front();
  std::uint64_t bestDistance = std::numeric_limits<std::uint64_t>::max();
  for (const FrameSize& size : format->sizes) {
    const std::uint64_t distance = sizeDistance(size, width, height);
    // The strict comparison is what gives ties to the size listed first. For MJPEG at 1000x1000,
    // the distances are 692800 for 640x480, 481600 for 1280x720 and 1073600 for 1920x1080, so
    // 1280x720 wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &size;
    }
  }
  return {format->fourcc, best->width, best->height};
}

Mode startMode() {
  const Settings& config = settings();
  // Settling means a configured mode the camera cannot send still starts as a real one.
  return settle(config.startFourcc, config.startWidth, config.startHeight);
}

std::uint32_t frameBufferSize(const Mode& mode) {
  // Uncompressed frames are exactly their pixels. For Motion-JPEG the camera
  // announces a worst case, commonly two bytes a pixel.
  const FormatInfo* format = findKnownFormat(mode.fourcc);
  const std::uint32_t bytesPerPixel =
      format != nullptr && format->bytesPerPixel != 0 ? format->bytesPerPixel : 2;
  return mode.width * mode.height * bytesPerPixel;
}

void describe(const Mode& mode, v4l2_pix_format& pix) {
  // Zeroing first leaves every field not set below at 0.
  pix = v4l2_pix_format{};
  pix.width = mode.width;
  pix.height = mode.height;
  pix.pixelformat = mode.fourcc;
  pix.field = V4L2_FIELD_NONE;
  const FormatInfo* format = findKnownFormat(mode.fourcc);
  // Compressed and unknown formats report 0 bytes per line.
  pix.bytesperline = format != nullptr ? mode.width * format->bytesPerPixel : 0;
  pix.sizeimage = frameBufferSize(mode);
  pix.colorspace = V4L2_COLORSPACE_SRGB;
  // The magic value marks the extended fields below as valid, per the V4L2 API.
  pix.priv = V4L2_PIX_FMT_PRIV_MAGIC;
  pix.xfer_func = V4L2_XFER_FUNC_SRGB;
  pix.ycbcr_enc = V4L2_YCBCR_ENC_601;
  pix.quantization = V4L2_QUANTIZATION_DEFAULT;
}

std::string fourccText(std::uint32_t fourcc) {
  std::string text;
  for (int shift = 0; shift < 32; shift += 8) {
    // The first character comes from the lowest byte. Bytes outside printable ASCII become '?'.
    const char c = static_cast<char>((fourcc >> shift) & 0xff);
    text += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return text;
}

std::vector<v4l2_fract> frameIntervals(unsigned framesPerSecond) {
  // For 30 fps this gives 1/30, 1/25, 1/20, 1/15, 1/10 and 1/5. For 24 fps it gives 1/24 and then
  // 1/20 down to 1/5; a rate equal to fps is not repeated.
  std::vector<v4l2_fract> intervals{{1, framesPerSecond}};
  for (const unsigned rate : usualRates)
    if (rate < framesPerSecond) intervals.push_back({1, rate});
  return intervals;
}

// `offered` must not be empty. Intervals are compared in seconds, and ties keep the earlier,
// shorter interval. For a request of 1/22 (0.0455 s), 1/20 is 0.0045 s away and 1/25 is 0.0055 s
// away, so 1/20 is chosen.
v4l2_fract nearestInterval(const std::vector<v4l2_fract>& offered, v4l2_fract requested) {
  if (requested.denominator == 0) return offered.front();
  const double wanted = static_cast<double>(requested.numerator) / requested.denominator;
  const v4l2_fract* best = &offered.front();
  for (const v4l2_fract& interval : offered) {
    const double seconds = static_cast<double>(interval.numerator) / interval.denominator;
    const double bestSeconds = static_cast<double>(best->numerator) / best->denominator;
    if (std::abs(seconds - wanted) < std::abs(bestSeconds - wanted)) best = &interval;
  }
  return *best;
}

}  // namespace fakeuvc
