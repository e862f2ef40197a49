#include "frames.h"

#include <turbojpeg.h>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "frame_writer.h"
#include "pixel_conversion.h"
#include "restart_markers.h"
#include "settings.h"

namespace fakeuvc {

namespace {

std::mutex cacheMutex;

// FAKEUVC_PICTURE, read once; nullopt when unset or unreadable. Like every
// lasting value here it is never destroyed: interposed calls still come in
// while the process runs its exit handlers.
const std::optional<PictureFile>& sourcePicture() {
  static const std::optional<PictureFile>& picture =
      *new std::optional<PictureFile>([]() -> std::optional<PictureFile> {
        const std::string& path = settings().picturePath;
        if (path.empty()) return std::nullopt;
        std::string error;
        auto loaded = loadPicture(path, error);
        if (!loaded) warn("FAKEUVC_PICTURE " + path + ": " + error + "; showing the built-in picture");
        return loaded;
      }());
  return picture;
}

RgbImage pictureAt(std::uint32_t width, std::uint32_t height) {
  const auto& source = sourcePicture();
  return source ? scaled(source->image, width, height) : builtInPicture(width, height);
}

// The picture file's own bytes, when it is a JPEG of exactly this size that
// fits the buffer: the camera then sends what the test chose, quality and
// subsampling included.
std::optional<std::vector<std::uint8_t>> jpegAsItIs(const Mode& mode, std::size_t room) {
  const auto& source = sourcePicture();
  if (!source || source->jpeg.empty() || source->image.width != mode.width ||
      source->image.height != mode.height)
    return std::nullopt;
  if (source->jpeg.size() > room) {
    warn("FAKEUVC_PICTURE does not fit a " + std::to_string(room) + "-byte frame; encoding it anew");
    return std::nullopt;
  }
  return source->jpeg;
}

// Whether every Huffman table of `jpeg` is the standard one, which is what a
// decoder puts in place of missing tables. Our own encoder's tables are the
// reference, as it never optimises them.
bool hasStandardHuffmanTables(const std::vector<std::uint8_t>& jpeg) {
  static const auto& standard = *new std::map<std::uint8_t, std::vector<std::uint8_t>>(
      huffmanTables(encodeJpeg(builtInPicture(16, 16), std::size_t{1} << 20)));
  for (const auto& [destination, table] : huffmanTables(jpeg)) {
    const auto it = standard.find(destination);
    if (it == standard.end() || it->second != table) return false;
  }
  return true;
}

std::vector<std::uint8_t> motionJpeg(const Mode& mode) {
  const std::size_t room = frameBufferSize(mode) - frameMarkerRoom;
  std::vector<std::uint8_t> jpeg;
  if (auto file = jpegAsItIs(mode, room)) {
    jpeg = std::move(*file);
  } else {
    jpeg = encodeJpeg(pictureAt(mode.width, mode.height), room);
    if (jpeg.empty()) {
      warn("the picture does not compress into a " + std::to_string(room) +
           "-byte frame; showing the built-in one");
      jpeg = encodeJpeg(builtInPicture(mode.width, mode.height), room);
    }
  }
  if (const auto rows = settings().restartRows) {
    std::vector<std::uint8_t> marked = withRestartMarkers(jpeg, *rows);
    if (marked.empty() || marked.size() > room)
      warn("the frame cannot be given restart markers within a " + std::to_string(room) +
           "-byte frame; it is sent without them");
    else
      jpeg = std::move(marked);
  }
  if (!settings().withoutHuffmanTables) return jpeg;
  if (hasStandardHuffmanTables(jpeg)) return withoutHuffmanTables(jpeg);
  warn(
      "FAKEUVC_PICTURE has Huffman tables of its own, which a decoder cannot guess; they stay in the frames");
  return jpeg;
}

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const RgbImage& picture, std::size_t maxBytes) {
  tjhandle encoder = tjInitCompress();
  if (encoder == nullptr) return {};
  std::vector<std::uint8_t> result;
  for (const int quality : {85, 60, 35, 15}) {
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Without TJFLAG_OPTIMIZE the Huffman tables are the standard ones.
    const int failed = tjCompress2(encoder, picture.pixels.data(), static_cast<int>(picture.width), 0,
                                   static_cast<int>(picture.height), TJPF_RGB, &jpeg, &size, TJSAMP_422,
                                   quality, TJFLAG_FASTDCT);
    if (failed == 0 && size <= maxBytes) result.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    if (failed != 0 || !result.empty()) break;
  }
  tjDestroy(encoder);
  return result;
}

std::shared_ptr<const FrameImage> frameImage(const Mode& mode) {
  // One lock over look-up and making, so two streams never encode the same
  // size twice at once.
  const std::lock_guard lock(cacheMutex);
  static auto* cache = new std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>,
                                    std::shared_ptr<const FrameImage>>();
  const auto key = std::make_tuple(mode.fourcc, mode.width, mode.height);
  if (const auto it = cache->find(key); it != cache->end()) return it->second;

  auto frame = std::make_shared<FrameImage>();
  frame->mode = mode;
  if (mode.fourcc == V4L2_PIX_FMT_MJPEG) {
    frame->bytes = motionJpeg(mode);
    frame->layout = jpegLayout(frame->bytes);
    if (!frame->layout) warn("the frame's JPEG does not parse; it is sent without faults of its own");
  } else if (mode.fourcc == V4L2_PIX_FMT_YUYV) {
    frame->bytes = toYuyv(pictureAt(mode.width, mode.height));
  } else {
    frame->bytes = toMonochrome(pictureAt(mode.width, mode.height), mode.fourcc);
  }
  cache->emplace(key, frame);
  return frame;
}

void lockFramesForFork() {
  cacheMutex.lock();
}

void unlockFramesForFork() {
  cacheMutex.unlock();
}

}  // namespace fakeuvc
