// FAKEUVC_PICTURE as a JPEG, written here before the camera reads it: at
// exactly the Motion-JPEG mode's size the camera sends the file's own bytes,
// at other sizes the picture stretched and encoded anew. Under
// FAKEUVC_FAULT=nodht the frames come without Huffman tables, and decode to
// the same picture with the standard ones; under restart:ROWS they carry a
// restart marker every ROWS rows of MCUs and decode to the same picture.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "fault_setting.h"
#include "v4l2_client.h"

using client::fourcc;
using client::Node;

namespace {

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 720;

// Gradients, a checkerboard and rings: detail for every Huffman code.
std::vector<std::uint8_t> detailedPicture() {
  std::vector<std::uint8_t> rgb(std::size_t(pictureWidth) * pictureHeight * 3);
  for (int y = 0; y < pictureHeight; ++y)
    for (int x = 0; x < pictureWidth; ++x) {
      std::uint8_t* pixel = &rgb[(std::size_t(y) * pictureWidth + x) * 3];
      const double ring = std::hypot(x - pictureWidth / 2, y - pictureHeight / 2);
      pixel[0] = static_cast<std::uint8_t>(x * 255 / pictureWidth);
      pixel[1] = static_cast<std::uint8_t>(128 + 100 * std::sin(ring / 9.0));
      pixel[2] = ((x / 24 + y / 24) % 2) != 0 ? 220 : 30;
    }
  return rgb;
}

// The picture as a camera-like JPEG (quality 90, 4:2:0, the standard
// Huffman tables), written to FAKEUVC_PICTURE; its bytes.
std::vector<std::uint8_t> writePictureFile() {
  const char* path = std::getenv("FAKEUVC_PICTURE");
  if (path == nullptr) {
    ADD_FAILURE() << "needs FAKEUVC_PICTURE";
    return {};
  }
  const std::vector<std::uint8_t> rgb = detailedPicture();
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(encoder, rgb.data(), pictureWidth, 0, pictureHeight, TJPF_RGB, &jpeg, &size,
                                 TJSAMP_420, 90, 0);
  std::vector<std::uint8_t> bytes;
  if (failed == 0) bytes.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(encoder);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class JpegPictureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { file_ = new std::vector<std::uint8_t>(writePictureFile()); }
  static void TearDownTestSuite() {
    delete file_;
    file_ = nullptr;
  }

  // One frame of MJPG at the given size, with its bytes.
  static std::vector<std::uint8_t> frame(std::uint32_t width, std::uint32_t height) {
    const Node camera;
    const auto buffers = client::startStream(camera, fourcc("MJPG"), width, height, 2);
    if (!buffers) return {};
    const auto buffer = client::nextFrame(camera);
    if (!buffer) return {};
    const auto bytes = buffers->bytes(*buffer);
    return {bytes.begin(), bytes.end()};
  }

  // How far a frame at another size is from the picture stretched to it.
  static double meanDifferenceFromStretched(const client::Picture& decoded) {
    const client::Picture original = *client::decodeJpeg(*file_);
    cv::Mat stretched;
    cv::resize(
        cv::Mat(original.height, original.width, CV_8UC3, const_cast<std::uint8_t*>(original.rgb.data())),
        stretched, cv::Size(decoded.width, decoded.height), 0, 0, cv::INTER_LINEAR);
    const cv::Mat frame(decoded.height, decoded.width, CV_8UC3,
                        const_cast<std::uint8_t*>(decoded.rgb.data()));
    cv::Mat difference;
    cv::absdiff(frame, stretched, difference);
    const cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3;
  }

  static inline std::vector<std::uint8_t>* file_ = nullptr;
};

// The comment segment the camera puts after SOI, naming the frame.
std::size_t frameCommentLength(std::span<const std::uint8_t> frame) {
  return 4 + client::jpegComment(frame).size();
}

// The restart interval (in MCUs) of the frame's DRI segment; 0 without one.
int restartInterval(std::span<const std::uint8_t> jpeg) {
  for (std::size_t at = 0; at + 6 <= jpeg.size(); ++at)
    if (jpeg[at] == 0xff && jpeg[at + 1] == 0xdd && jpeg[at + 2] == 0 && jpeg[at + 3] == 4)
      return jpeg[at + 4] << 8 | jpeg[at + 5];
  return 0;
}

// The numbers of the RSTn markers in the order they come.
std::vector<int> restartNumbers(std::span<const std::uint8_t> jpeg) {
  std::vector<int> numbers;
  for (std::size_t at = 0; at + 1 < jpeg.size(); ++at)
    if (jpeg[at] == 0xff && jpeg[at + 1] >= 0xd0 && jpeg[at + 1] <= 0xd7)
      numbers.push_back(jpeg[at + 1] - 0xd0);
  return numbers;
}

// The JPEG suites run with and without the fault, one setting a process.
class JpegPicture : public JpegPictureTest {};
class FaultNodht : public JpegPictureTest {};
class FaultRestart : public JpegPictureTest {};

}  // namespace

TEST_F(JpegPicture, AtTheModesSizeTheFileIsTheFrame) {
  if (std::getenv("FAKEUVC_FAULT") != nullptr) GTEST_SKIP() << "needs no FAKEUVC_FAULT";
  ASSERT_FALSE(file_->empty());
  const auto sent = frame(pictureWidth, pictureHeight);
  ASSERT_FALSE(sent.empty());
  // Only the frame's comment is added, right after SOI.
  const std::size_t comment = frameCommentLength(sent);
  ASSERT_EQ(sent.size(), file_->size() + comment);
  EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 2, file_->begin()));
  EXPECT_TRUE(std::equal(sent.begin() + 2 + comment, sent.end(), file_->begin() + 2));
}

TEST_F(JpegPicture, AtOtherSizesItIsStretched) {
  if (std::getenv("FAKEUVC_FAULT") != nullptr) GTEST_SKIP() << "needs no FAKEUVC_FAULT";
  const auto sent = frame(640, 480);
  const auto decoded = client::decodeJpeg(sent);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width, 640);
  EXPECT_LT(meanDifferenceFromStretched(*decoded), 8.0);
}

TEST_F(FaultNodht, FramesLackHuffmanTablesAndDecodeToTheSamePicture) {
  if (!faultIs("nodht")) GTEST_SKIP() << "needs FAKEUVC_FAULT=nodht";
  ASSERT_TRUE(client::hasMarker(*file_, 0xc4)) << "the picture file has its tables";

  // The file's bytes without the tables: the same picture, pixel for pixel.
  const auto asItIs = frame(pictureWidth, pictureHeight);
  EXPECT_FALSE(client::hasMarker(asItIs, 0xc4));
  const auto fromFrame = client::decodeJpeg(asItIs);
  const auto fromFile = client::decodeJpeg(*file_);
  ASSERT_TRUE(fromFrame && fromFile);
  EXPECT_TRUE(fromFrame->rgb == fromFile->rgb);

  // Encoded by the camera itself: its tables must be the standard ones, or
  // the frame would not decode without a warning, nor look like the picture.
  const auto encoded = frame(640, 480);
  EXPECT_FALSE(client::hasMarker(encoded, 0xc4));
  const auto decoded = client::decodeJpeg(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_LT(meanDifferenceFromStretched(*decoded), 8.0);
}

TEST_F(FaultRestart, FramesCarryAMarkerEveryTwoMcuRowsAndDecodeToTheSamePicture) {
  if (!faultIs("restart:2")) GTEST_SKIP() << "needs FAKEUVC_FAULT=restart:2";
  // The file: 4:2:0, 80 MCUs a row, 45 rows, so 23 intervals of 160 MCUs.
  const auto asItIs = frame(pictureWidth, pictureHeight);
  EXPECT_EQ(restartInterval(asItIs), 160);
  const std::vector<int> numbers = restartNumbers(asItIs);
  ASSERT_EQ(numbers.size(), 22u);
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i % 8)) << i;
  const auto fromFrame = client::decodeJpeg(asItIs);
  const auto fromFile = client::decodeJpeg(*file_);
  ASSERT_TRUE(fromFrame && fromFile);
  EXPECT_TRUE(fromFrame->rgb == fromFile->rgb);

  // Encoded by the camera itself, in 4:2:2: 40 MCUs a row, 60 rows.
  const auto encoded = frame(640, 480);
  EXPECT_EQ(restartInterval(encoded), 80);
  EXPECT_EQ(restartNumbers(encoded).size(), 29u);
  const auto decoded = client::decodeJpeg(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_LT(meanDifferenceFromStretched(*decoded), 8.0);
}
