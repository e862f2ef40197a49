#include "restart_markers.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace fakeuvc {

namespace {

// libjpeg's errors jump back here instead of ending the process; the
// function that sets the jump holds no object with a destructor.
struct Transcoder {
  jpeg_error_mgr errors;  // first: the library hands its address back
  std::jmp_buf jump;
  jpeg_decompress_struct in;
  jpeg_compress_struct out;
  unsigned char* coded;
  unsigned long codedSize;
};

[[noreturn]] void leave(j_common_ptr info) {
  std::longjmp(reinterpret_cast<Transcoder*>(info->err)->jump, 1);
}

void printNothing(j_common_ptr /*info*/) {}

bool transcode(Transcoder& coder, std::span<const std::uint8_t> jpeg, unsigned rows) {
  if (setjmp(coder.jump) != 0) return false;
  jpeg_create_decompress(&coder.in);
  jpeg_create_compress(&coder.out);
  jpeg_mem_src(&coder.in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  (void)jpeg_read_header(&coder.in, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&coder.in);
  jpeg_mem_dest(&coder.out, &coder.coded, &coder.codedSize);
  jpeg_copy_critical_parameters(&coder.in, &coder.out);
  coder.out.restart_in_rows = static_cast<int>(rows);
  jpeg_write_coefficients(&coder.out, coefficients);
  jpeg_finish_compress(&coder.out);
  (void)jpeg_finish_decompress(&coder.in);
  return true;
}

}  // namespace

std::vector<std::uint8_t> withRestartMarkers(std::span<const std::uint8_t> jpeg, unsigned rows) {
  Transcoder coder{};
  coder.in.err = jpeg_std_error(&coder.errors);
  coder.out.err = &coder.errors;
  coder.errors.error_exit = leave;
  coder.errors.output_message = printNothing;
  const bool coded = transcode(coder, jpeg, rows);
  std::vector<std::uint8_t> result;
  if (coded && coder.coded != nullptr) result.assign(coder.coded, coder.coded + coder.codedSize);
  // Safe on a struct never created: it is all zeros.
  jpeg_destroy_compress(&coder.out);
  jpeg_destroy_decompress(&coder.in);
  std::free(coder.coded);
  return result;
}

}  // namespace fakeuvc
