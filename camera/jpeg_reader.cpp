#include "camera/jpeg_reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "camera/restart_bands.h"

// The library reports errors through a callback that must not return; it
// jumps back to the setjmp() of the call in progress. The functions that set
// one hold no object with a destructor, so the jump skips none.

namespace {

// The library's own memory besides the rows it writes into: a progressive
// or multi-scan picture buffers all its coefficients, two bytes a sample. A
// camera sends single-scan pictures that need a few rows of it; a damaged
// header announcing a huge progressive picture is refused here instead of
// allocated.
constexpr long libraryMemoryBytes = 128L << 20;

// Warnings after which the picture is not the camera's. The library carries
// on regardless, with grey or repeated blocks, so such a frame is refused,
// and decoding stops at once rather than finishing a picture nobody sees:
// - JWRN_JPEG_EOF: the data ended before the picture or its end-of-image
//   marker: a frame cut short, as uvcvideo delivers them at high resolution
//   on a busy bus without the error flag.
// - JWRN_HIT_MARKER: a scan or restart interval ended before its blocks did:
//   bytes missing inside the frame.
// - JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE: data that is no code: corrupted
//   bytes, after which every block of the interval is garbage.
// - JWRN_MUST_RESYNC: a restart marker out of order: an interval lost.
// - JWRN_EXTRANEOUS_DATA before a restart marker: an interval whose blocks
//   ended before its bytes did, as a stretch lost or corrupted inside it
//   may make them (an encoder ends each interval on its last block). The
//   library tells of them only when they are more than it reads ahead.
// The other warnings leave every block decoded from its own data and are
// kept: bytes between a scan and its end-of-image or next header marker
// (some cameras pad there), unknown JFIF or Adobe values, a bad ICC
// profile, progression oddities.
bool meansDamagedPicture(const jpeg_error_mgr& message) {
  switch (message.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC: return true;
    case JWRN_EXTRANEOUS_DATA: {
      const int marker = message.msg_parm.i[1];  // the marker after the bytes
      return marker >= JPEG_RST0 && marker < JPEG_RST0 + 8;
    }
    default: return false;
  }
}

struct ErrorExit {
  jpeg_error_mgr library;  // first: the library hands its address back
  std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
  if (level < 0 && meansDamagedPicture(*info->err)) leave(info);
}

void printNothing(j_common_ptr /*info*/) {}

}  // namespace

struct JpegReader::Library {
  jpeg_decompress_struct decompress{};
  ErrorExit errors{};
  bool created = false;
  std::vector<std::uint8_t> droppedRow;  // where rows decoded only for their neighbours go
};

namespace {

bool createDecompressor(jpeg_decompress_struct& decompress, ErrorExit& errors) {
  decompress.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = leave;
  errors.library.emit_message = onMessage;
  errors.library.output_message = printNothing;
  if (setjmp(errors.jump) != 0) return false;  // out of memory
  jpeg_create_decompress(&decompress);
  decompress.mem->max_memory_to_use = libraryMemoryBytes;
  return true;
}

}  // namespace

// The decompressor is made by each readHeader(), for its picture.
JpegReader::JpegReader() : library_(std::make_unique<Library>()) {}

JpegReader::~JpegReader() {
  if (library_->created) jpeg_destroy_decompress(&library_->decompress);
}

bool JpegReader::readHeader(const std::uint8_t* bytes, std::size_t size) {
  width_ = 0;
  height_ = 0;
  size_ = size;
  // A decompressor of its own for every picture: libjpeg keeps one
  // picture's Huffman and quantisation tables for the next (for abbreviated
  // streams), so a frame without tables would be decoded with those of
  // whatever frame a decoder had before, not with the standard Huffman
  // tables, or at all without quantisation tables.
  if (library_->created) jpeg_destroy_decompress(&library_->decompress);
  library_->created = createDecompressor(library_->decompress, library_->errors);
  if (!library_->created || size == 0) return false;
  jpeg_decompress_struct& decompress = library_->decompress;
  if (setjmp(library_->errors.jump) != 0) {
    jpeg_abort_decompress(&decompress);
    return false;
  }
  jpeg_mem_src(&decompress, bytes, static_cast<unsigned long>(size));
  if (jpeg_read_header(&decompress, TRUE) != JPEG_HEADER_OK) {
    jpeg_abort_decompress(&decompress);
    return false;
  }
  decompress.out_color_space = JCS_EXT_BGR;
  // The library has checked both against its own limit of 65500.
  width_ = static_cast<int>(decompress.image_width);
  height_ = static_cast<int>(decompress.image_height);
  return true;
}

bool JpegReader::agreesWith(const JpegScanLayout& layout) const {
  if (width_ == 0) return false;
  const jpeg_decompress_struct& decompress = library_->decompress;
  // The library has read up to the scan's first byte and not beyond.
  const std::size_t scanStart = size_ - decompress.src->bytes_in_buffer;
  return width_ == layout.width && height_ == layout.height && !decompress.progressive_mode &&
         !decompress.arith_code && decompress.data_precision == 8 &&
         decompress.num_components == layout.components && decompress.comps_in_scan == layout.components &&
         decompress.max_h_samp_factor == layout.maxHorizontalSampling &&
         decompress.max_v_samp_factor == layout.maxVerticalSampling &&
         decompress.restart_interval == layout.restartInterval && scanStart == layout.scanData;
}

bool JpegReader::readPixels(std::uint8_t* bgr, std::size_t rowStep) {
  return readRows(0, height_, bgr, rowStep);
}

bool JpegReader::readRows(int rowsAbove, int rows, std::uint8_t* bgr, std::size_t rowStep) {
  if (width_ == 0 || rowsAbove < 0 || rows < 1 || rows > height_ - rowsAbove) return false;
  jpeg_decompress_struct& decompress = library_->decompress;
  if (setjmp(library_->errors.jump) != 0) {
    jpeg_abort_decompress(&decompress);
    return false;
  }
  (void)jpeg_start_decompress(&decompress);
  if (static_cast<int>(decompress.output_width) != width_ ||
      static_cast<int>(decompress.output_height) != height_ || decompress.output_components != 3) {
    jpeg_abort_decompress(&decompress);
    return false;
  }
  std::vector<std::uint8_t>& dropped = library_->droppedRow;
  if (rowsAbove > 0) dropped.resize(static_cast<std::size_t>(width_) * 3);
  const auto end = static_cast<JDIMENSION>(rowsAbove + rows);
  constexpr JDIMENSION rowsPerCall = 16;
  JSAMPROW pointers[rowsPerCall];
  while (decompress.output_scanline < end) {
    const JDIMENSION first = decompress.output_scanline;
    const JDIMENSION count = std::min(rowsPerCall, end - first);
    for (JDIMENSION i = 0; i < count; ++i) {
      const auto row = static_cast<int>(first + i) - rowsAbove;
      pointers[i] = row < 0 ? dropped.data() : bgr + static_cast<std::size_t>(row) * rowStep;
    }
    if (jpeg_read_scanlines(&decompress, pointers, count) == 0) {
      jpeg_abort_decompress(&decompress);
      return false;
    }
  }
  if (end < decompress.output_height) {
    // The rows below were only wanted as the last rows' neighbours.
    jpeg_abort_decompress(&decompress);
    return true;
  }
  // Reads on to the end-of-image marker: a frame cut right before it warns here.
  (void)jpeg_finish_decompress(&decompress);
  return true;
}
