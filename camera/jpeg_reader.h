#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Decodes one JPEG picture at a time into 8-bit BGR with libjpeg-turbo, and
// refuses a picture with missing or damaged data, which the library itself
// would fill in with grey and pass off as whole. Keeps the library's state
// between pictures; one reader per thread.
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

  // Decodes the picture whose header was read into height() rows of width()
  // BGR pixels, `rowStep` bytes apart. False for a damaged picture; the rows
  // then hold part of it.
  bool readPixels(std::uint8_t* bgr, std::size_t rowStep);

 private:
  struct Library;

  std::unique_ptr<Library> library_;
  int width_ = 0;
  int height_ = 0;
};
