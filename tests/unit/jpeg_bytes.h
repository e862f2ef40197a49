#pragma once

// JPEG frames for the decoder's tests, made with libjpeg-turbo and then cut,
// padded or patched the ways damaged camera frames are.

#include <turbojpeg.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <cstdint>
#include <opencv2/core/mat.hpp>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// `flags` as tjCompress2 takes them (TJFLAG_PROGRESSIVE); standard Huffman
// tables, as cameras use.
inline Bytes encodeJpeg(const cv::Mat& bgr, int subsampling, int flags = 0) {
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  Bytes bytes;
  if (encoder != nullptr && tjCompress2(encoder, bgr.data, bgr.cols, static_cast<int>(bgr.step[0]), bgr.rows,
                                        TJPF_BGR, &jpeg, &size, subsampling, 90, flags) == 0)
    bytes.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  if (encoder != nullptr) tjDestroy(encoder);
  return bytes;
}

// Restart intervals as a camera's encoder writes them: a whole number of MCU
// rows, or a number of MCUs.
struct Restarts {
  int rows = 0;
  int mcus = 0;
};

// libjpeg's errors as a jump back to where the work started, instead of its
// exit(). The function that sets the jump must hold no object with a
// destructor.
struct JpegJump {
  jpeg_error_mgr library;  // first: the library hands its address back
  std::jmp_buf jump;
};

[[noreturn]] inline void jumpOnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegJump*>(info->err)->jump, 1);
}

// As encodeJpegWithRestarts below, into a buffer libjpeg allocates (freed
// with std::free); false when the encoder fails.
inline bool encodeJpegInto(const cv::Mat& bgr, int subsampling, Restarts restarts, unsigned char** jpeg,
                           unsigned long* size) {
  JpegJump errors{};
  jpeg_compress_struct compress{};
  compress.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = jumpOnJpegError;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&compress);
    return false;
  }
  jpeg_create_compress(&compress);
  jpeg_mem_dest(&compress, jpeg, size);
  compress.image_width = static_cast<JDIMENSION>(bgr.cols);
  compress.image_height = static_cast<JDIMENSION>(bgr.rows);
  compress.input_components = 3;
  compress.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&compress);
  if (subsampling == TJSAMP_GRAY) jpeg_set_colorspace(&compress, JCS_GRAYSCALE);
  jpeg_set_quality(&compress, 90, TRUE);
  if (subsampling != TJSAMP_GRAY) {
    compress.comp_info[0].h_samp_factor = subsampling == TJSAMP_444 ? 1 : 2;
    compress.comp_info[0].v_samp_factor = subsampling == TJSAMP_420 ? 2 : 1;
  }
  compress.restart_in_rows = restarts.rows;
  compress.restart_interval = static_cast<unsigned>(restarts.mcus);
  jpeg_start_compress(&compress, TRUE);
  while (compress.next_scanline < compress.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bgr.ptr(static_cast<int>(compress.next_scanline)));
    jpeg_write_scanlines(&compress, &row, 1);
  }
  jpeg_finish_compress(&compress);
  jpeg_destroy_compress(&compress);
  return true;
}

// The picture through libjpeg's own encoder (TurboJPEG cannot write restart
// markers): quality 90, standard Huffman tables, `subsampling` as TJSAMP_*.
// Empty when the encoder fails.
inline Bytes encodeJpegWithRestarts(const cv::Mat& bgr, int subsampling, Restarts restarts) {
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  Bytes bytes;
  if (encodeJpegInto(bgr, subsampling, restarts, &jpeg, &size)) bytes.assign(jpeg, jpeg + size);
  std::free(jpeg);
  return bytes;
}

// Offset of the first segment with `marker` (0xC0 for SOF0, 0xC4 for DHT,
// 0xDA for SOS) before the scan; bytes.size() when there is none.
inline std::size_t segmentOffset(const Bytes& bytes, std::uint8_t marker) {
  std::size_t at = 2;  // after SOI
  while (at + 4 <= bytes.size() && bytes[at] == 0xff) {
    if (bytes[at + 1] == marker) return at;
    if (bytes[at + 1] == 0xda) break;
    at += 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
  }
  return bytes.size();
}

// Offset of the first byte of entropy-coded data.
inline std::size_t scanDataOffset(const Bytes& bytes) {
  const std::size_t sos = segmentOffset(bytes, 0xda);
  return sos + 2 + (std::size_t{bytes[sos + 2]} << 8 | bytes[sos + 3]);
}

// The frame without its Huffman tables, as most UVC cameras send it.
inline Bytes withoutHuffmanTables(Bytes bytes) {
  for (std::size_t at = segmentOffset(bytes, 0xc4); at < bytes.size(); at = segmentOffset(bytes, 0xc4)) {
    const std::size_t length = 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  return bytes;
}

// The frame header (SOF0 or SOF2) announcing another size.
inline Bytes withAnnouncedSize(Bytes bytes, int width, int height) {
  std::size_t sof = segmentOffset(bytes, 0xc0);
  if (sof == bytes.size()) sof = segmentOffset(bytes, 0xc2);
  bytes[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  bytes[sof + 6] = static_cast<std::uint8_t>(height);
  bytes[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  bytes[sof + 8] = static_cast<std::uint8_t>(width);
  return bytes;
}
