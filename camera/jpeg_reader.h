#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct JpegScanLayout;

// Decodes one JPEG picture at a time into 8-bit BGR with libjpeg-turbo, and
// refuses a picture with missing or damaged data, which the library itself
// would fill in with grey and pass off as whole. Each picture gets a
// decompressor of its own, so nothing of one picture reaches the next; one
// reader per thread.
class JpegReader {
 public:
  JpegReader();
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // Reads the header of the picture in `bytes`, which must stay in place
  // until readPixels(). False when there is no readable header; otherwise
  // width() and height() tell the picture's size, nothing is allocated for
  // it yet.
  bool readHeader(const std::uint8_t* bytes, std::size_t size);
  int width() const { return width_; }
  int height() const { return height_; }

  // Whether the library read the header as `layout` describes it: the same
  // size, components, sampling, restart interval and start of the scan, in
  // one sequential Huffman scan.
  bool agreesWith(const JpegScanLayout& layout) const;

  // Decodes the picture whose header was read into height() rows of width()
  // BGR pixels, `rowStep` bytes apart. False for a damaged picture; the rows
  // then hold part of it.
  bool readPixels(std::uint8_t* bgr, std::size_t rowStep);
  // The same for `rows` rows after the first `rowsAbove`, which are decoded
  // and dropped; decoding stops after them. The rows go to `bgr` on.
  bool readRows(int rowsAbove, int rows, std::uint8_t* bgr, std::size_t rowStep);

 private:
  struct Library;

  std::unique_ptr<Library> library_;
  std::size_t size_ = 0;  // of the picture whose header was read
  int width_ = 0;
  int height_ = 0;
};
