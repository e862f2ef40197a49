#include "camera/frame_decoder.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <climits>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "tests/unit/jpeg_bytes.h"

namespace {

// A picture with edges and colours, so a wrong channel order or a sheared
// row shows as a large difference.
cv::Mat testPicture(int width, int height) {
  cv::Mat picture(height, width, CV_8UC3, cv::Scalar(30, 60, 90));
  cv::rectangle(picture, {width / 8, height / 8, width / 3, height / 3}, cv::Scalar(255, 0, 0), cv::FILLED);
  cv::circle(picture, {width * 2 / 3, height / 2}, height / 4, cv::Scalar(0, 0, 255), cv::FILLED);
  return picture;
}

RawFrame jpegFrame(const cv::Mat& picture, int announcedWidth, int announcedHeight) {
  std::vector<std::uint8_t> bytes;
  cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
  RawFrame frame;
  frame.bytes = std::move(bytes);
  frame.fourcc = V4L2_PIX_FMT_MJPEG;
  frame.width = announcedWidth;
  frame.height = announcedHeight;
  return frame;
}

double meanDifference(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  const cv::Scalar mean = cv::mean(difference);
  return (mean[0] + mean[1] + mean[2]) / 3.0;
}

// Fine detail everywhere, so the scan is long and every cut lands inside
// coded data rather than in a flat stretch.
cv::Mat detailedPicture(int width, int height) {
  cv::Mat picture = testPicture(width, height);
  // Brightness only: colour detail would be lost to chroma subsampling.
  cv::Mat noise(height, width, CV_8UC1);
  cv::RNG(7).fill(noise, cv::RNG::UNIFORM, 0, 40);
  cv::cvtColor(noise, noise, cv::COLOR_GRAY2BGR);
  picture += noise;
  return picture;
}

RawFrame motionJpeg(Bytes bytes, cv::Size negotiated) {
  RawFrame frame;
  frame.bytes = std::move(bytes);
  frame.fourcc = V4L2_PIX_FMT_MJPEG;
  frame.width = negotiated.width;
  frame.height = negotiated.height;
  return frame;
}

RawFrame uncompressed(std::uint32_t fourcc, int width, int height, int bytesPerLine, Bytes bytes) {
  RawFrame frame;
  frame.fourcc = fourcc;
  frame.width = width;
  frame.height = height;
  frame.bytesPerLine = bytesPerLine;
  frame.bytes = std::move(bytes);
  return frame;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

Bytes operator+(Bytes front, const Bytes& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

Bytes firstBytes(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

TEST(FrameDecoder, MotionJpegBecomesTheBgrPictureAtTheSizeThePictureHas) {
  const cv::Mat picture = testPicture(160, 120);
  FrameDecoder decoder;
  for (const cv::Size announced : {cv::Size(160, 120), cv::Size(640, 480)}) {
    cv::Mat bgr(7, 5, CV_8UC1);  // whatever the target held before
    ASSERT_TRUE(decoder.decode(jpegFrame(picture, announced.width, announced.height), bgr));
    EXPECT_EQ(bgr.size(), picture.size());
    EXPECT_EQ(bgr.type(), CV_8UC3);
    EXPECT_LT(meanDifference(bgr, picture), 3.0);
  }
}

TEST(FrameDecoder, DamagedOrUnknownFramesGiveNoPicture) {
  FrameDecoder decoder;
  cv::Mat bgr;
  RawFrame cut = jpegFrame(testPicture(64, 48), 64, 48);
  cut.bytes.resize(40);  // ends inside the header
  EXPECT_FALSE(decoder.decode(cut, bgr));

  RawFrame noise = cut;
  noise.bytes.assign(5000, 0x5a);
  EXPECT_FALSE(decoder.decode(noise, bgr));

  RawFrame empty = cut;
  empty.bytes.clear();
  EXPECT_FALSE(decoder.decode(empty, bgr));

  RawFrame unknown = jpegFrame(testPicture(64, 48), 64, 48);
  unknown.fourcc = V4L2_PIX_FMT_NV12;
  EXPECT_FALSE(decoder.decode(unknown, bgr));
  EXPECT_FALSE(FrameDecoder::canDecode(V4L2_PIX_FMT_NV12));

  // Packed YUV shorter than its rows says.
  RawFrame shortYuv;
  shortYuv.fourcc = V4L2_PIX_FMT_YUYV;
  shortYuv.width = 4;
  shortYuv.height = 2;
  shortYuv.bytesPerLine = 8;
  shortYuv.bytes.assign(15, 128);
  EXPECT_FALSE(decoder.decode(shortYuv, bgr));
}

TEST(FrameDecoder, PackedYuvRowsAreReadWithTheirOwnLineLength) {
  // Two rows of 4 pixels in rows of 12 bytes: a grey row and a bright row,
  // with padding that must not show up as pixels.
  RawFrame frame;
  frame.fourcc = V4L2_PIX_FMT_YUYV;
  frame.width = 4;
  frame.height = 2;
  frame.bytesPerLine = 12;
  frame.bytes = {128, 128, 128, 128, 128, 128, 128, 128, 0, 0, 0, 0,
                 235, 128, 235, 128, 235, 128, 235, 128, 0, 0, 0, 0};
  FrameDecoder decoder;
  cv::Mat bgr;
  ASSERT_TRUE(decoder.decode(frame, bgr));
  ASSERT_EQ(bgr.size(), cv::Size(4, 2));
  for (int x = 0; x < 4; ++x) {
    const cv::Vec3b grey = bgr.at<cv::Vec3b>(0, x);
    const cv::Vec3b bright = bgr.at<cv::Vec3b>(1, x);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(grey[c], 128, 3) << x;
      EXPECT_GT(bright[c], 225) << x;
    }
  }
}

TEST(FrameDecoder, WholeJpegFramesDecodeInEverySubsampling) {
  const cv::Mat picture = detailedPicture(96, 64);
  cv::Mat grey;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  cv::cvtColor(grey, grey, cv::COLOR_GRAY2BGR);
  const struct {
    const char* name;
    int subsampling;
    int flags;
  } cases[] = {{"4:4:4", TJSAMP_444, 0},
               {"4:2:2", TJSAMP_422, 0},
               {"4:2:0", TJSAMP_420, 0},
               {"grey", TJSAMP_GRAY, 0},
               {"4:2:0 progressive", TJSAMP_420, TJFLAG_PROGRESSIVE}};
  FrameDecoder decoder;
  for (const auto& c : cases) {
    cv::Mat bgr;
    ASSERT_TRUE(decoder.decode(motionJpeg(encodeJpeg(picture, c.subsampling, c.flags), {96, 64}), bgr))
        << c.name;
    EXPECT_EQ(bgr.size(), picture.size()) << c.name;
    EXPECT_EQ(bgr.type(), CV_8UC3) << c.name;
    EXPECT_LT(meanDifference(bgr, c.subsampling == TJSAMP_GRAY ? grey : picture), 6.0) << c.name;
  }
}

// A frame cut short or missing bytes is refused, not shown with grey blocks;
// what cameras add around a whole frame is not held against it.
TEST(FrameDecoder, JpegFramesAreShownOnlyWhole) {
  const Bytes whole = encodeJpeg(detailedPicture(96, 64), TJSAMP_422);
  const std::size_t scan = scanDataOffset(whole);
  const std::size_t end = whole.size() - 2;  // where the end-of-image marker starts
  ASSERT_GT(end, scan + 1000);
  FrameDecoder decoder;
  cv::Mat reference;
  ASSERT_TRUE(decoder.decode(motionJpeg(whole, {96, 64}), reference));

  Bytes lostMidScan = whole;
  lostMidScan.erase(lostMidScan.begin() + static_cast<std::ptrdiff_t>(scan + (end - scan) / 3),
                    lostMidScan.begin() + static_cast<std::ptrdiff_t>(scan + (end - scan) / 2));
  Bytes strayBeforeEnd = whole;
  // More than the entropy decoder reads ahead, so the library sees them.
  strayBeforeEnd.insert(strayBeforeEnd.begin() + static_cast<std::ptrdiff_t>(end), 64, 0x2a);
  const Bytes midScan = firstBytes(whole, scan + (end - scan) / 2);

  const struct {
    const char* name;
    Bytes bytes;
    cv::Size negotiated;
    bool decodes;
  } cases[] = {
      {"zero padding after the end", whole + Bytes(4096, 0), {96, 64}, true},
      {"junk after the end", whole + Bytes{0xff, 0xd8, 0x13, 0x00, 0xff, 0xff, 0x42}, {96, 64}, true},
      {"stray bytes before the end marker", strayBeforeEnd, {96, 64}, true},
      {"no Huffman tables", withoutHuffmanTables(whole), {96, 64}, true},
      {"smaller than negotiated", whole, {160, 120}, true},
      {"negotiated size unknown", whole, {0, 0}, true},
      {"cut mid-scan", midScan, {96, 64}, false},
      {"cut mid-scan, zero padded", midScan + Bytes(64 * 1024, 0), {96, 64}, false},
      {"bytes lost mid-scan", lostMidScan, {96, 64}, false},
      {"cut just before the end marker", firstBytes(whole, end), {96, 64}, false},
      {"cut inside the end marker", firstBytes(whole, end + 1), {96, 64}, false},
  };
  for (const auto& c : cases) {
    cv::Mat bgr;
    const bool decoded = decoder.decode(motionJpeg(c.bytes, c.negotiated), bgr);
    EXPECT_EQ(decoded, c.decodes) << c.name;
    if (decoded && c.decodes) {
      EXPECT_TRUE(samePixels(bgr, reference)) << c.name;
    }
  }
}

// Bytes of a restart interval that its blocks left unread mean a stretch of
// it was lost or corrupted; libjpeg tells of them when they are more than it
// reads ahead.
TEST(FrameDecoder, RestartIntervalsWithBytesLeftUnreadAreDamaged) {
  const Bytes whole = encodeJpegWithRestarts(detailedPicture(96, 64), TJSAMP_422, {1, 0});
  std::size_t marker = scanDataOffset(whole);
  while (marker + 1 < whole.size() &&
         !(whole[marker] == 0xff && whole[marker + 1] >= 0xd0 && whole[marker + 1] <= 0xd7))
    ++marker;
  ASSERT_LT(marker + 1, whole.size()) << "no restart marker";
  Bytes leftUnread = whole;
  leftUnread.insert(leftUnread.begin() + static_cast<std::ptrdiff_t>(marker), 64, 0x2a);
  FrameDecoder decoder;
  cv::Mat bgr;
  EXPECT_TRUE(decoder.decode(motionJpeg(whole, {96, 64}), bgr));
  EXPECT_FALSE(decoder.decode(motionJpeg(leftUnread, {96, 64}), bgr));
}

// A frame without Huffman tables is decoded with the standard ones, and one
// without quantisation tables not at all, whatever tables the frame a
// decoder had before defined.
TEST(FrameDecoder, TablesOfTheFrameBeforeAreNotTaken) {
  const cv::Mat picture = detailedPicture(96, 64);
  // Progressive: Huffman tables made for its own scans.
  const Bytes optimised = encodeJpeg(picture, TJSAMP_420, TJFLAG_PROGRESSIVE);
  const Bytes standard = encodeJpeg(picture, TJSAMP_420);
  Bytes noQuantisation = standard;
  ASSERT_LT(segmentOffset(noQuantisation, 0xdb), noQuantisation.size());
  while (segmentOffset(noQuantisation, 0xdb) < noQuantisation.size()) {
    const std::size_t at = segmentOffset(noQuantisation, 0xdb);
    noQuantisation.erase(
        noQuantisation.begin() + static_cast<std::ptrdiff_t>(at),
        noQuantisation.begin() +
            static_cast<std::ptrdiff_t>(at + 2 +
                                        (std::size_t{noQuantisation[at + 2]} << 8 | noQuantisation[at + 3])));
  }
  cv::Mat fresh;
  ASSERT_TRUE(FrameDecoder().decode(motionJpeg(withoutHuffmanTables(standard), {96, 64}), fresh));
  FrameDecoder decoder;
  cv::Mat bgr;
  ASSERT_TRUE(decoder.decode(motionJpeg(optimised, {96, 64}), bgr));
  ASSERT_TRUE(decoder.decode(motionJpeg(withoutHuffmanTables(standard), {96, 64}), bgr));
  EXPECT_TRUE(samePixels(bgr, fresh));
  EXPECT_FALSE(decoder.decode(motionJpeg(noQuantisation, {96, 64}), bgr));
}

TEST(FrameDecoder, JpegHeadersAnnouncingMoreThanTheFormatAreRefusedBeforeAllocating) {
  const Bytes small = encodeJpeg(detailedPicture(96, 64), TJSAMP_420);
  const Bytes nineThousandWide = encodeJpeg(testPicture(9000, 16), TJSAMP_420);
  const struct {
    const char* name;
    Bytes bytes;
    cv::Size negotiated;
  } cases[] = {
      {"65500 x 65500", withAnnouncedSize(small, 65500, 65500), {96, 64}},
      {"65500 x 65500, size unknown", withAnnouncedSize(small, 65500, 65500), {0, 0}},
      {"65500 x 65500 progressive",
       withAnnouncedSize(encodeJpeg(testPicture(96, 64), TJSAMP_420, TJFLAG_PROGRESSIVE), 65500, 65500),
       {0, 0}},
      {"wider than negotiated", encodeJpeg(detailedPicture(192, 64), TJSAMP_420), {96, 64}},
      {"taller than negotiated", encodeJpeg(detailedPicture(96, 128), TJSAMP_420), {96, 64}},
      {"9000 wide, size unknown", nineThousandWide, {0, 0}},
      {"9000 wide, negotiated so", nineThousandWide, {9000, 16}},
  };
  FrameDecoder decoder;
  for (const auto& c : cases) {
    cv::Mat bgr(7, 5, CV_8UC3);
    const std::uint8_t* before = bgr.data;
    EXPECT_FALSE(decoder.decode(motionJpeg(c.bytes, c.negotiated), bgr)) << c.name;
    EXPECT_EQ(bgr.data, before) << c.name << ": pixels were allocated for the announced size";
  }
  // The refusals leave the decoder as it was.
  cv::Mat bgr;
  EXPECT_TRUE(decoder.decode(motionJpeg(small, {96, 64}), bgr));
}

TEST(FrameDecoder, GreyAndY16FramesBecomeGreyBgrReadWithTheirLineLength) {
  EXPECT_TRUE(FrameDecoder::canDecode(V4L2_PIX_FMT_GREY));
  EXPECT_TRUE(FrameDecoder::canDecode(V4L2_PIX_FMT_Y16));
  EXPECT_FALSE(FrameDecoder::canDecode(V4L2_PIX_FMT_Y10));
  // Three pixels a row; padding (0xee) that must not show. Y16 is little
  // endian in rows of an odd length, so its pixels sit at odd addresses.
  const struct {
    const char* name;
    RawFrame frame;
    std::uint8_t expected[2][3];
  } cases[] = {
      {"GREY",
       uncompressed(V4L2_PIX_FMT_GREY, 3, 2, 5, {10, 128, 255, 0xee, 0xee, 0, 1, 254, 0xee, 0xee}),
       {{10, 128, 255}, {0, 1, 254}}},
      {"Y16",
       uncompressed(V4L2_PIX_FMT_Y16, 3, 2, 7,
                    {0x00, 0x00, 0xff, 0x00, 0x00, 0x01, 0xee, 0x00, 0x80, 0xff, 0x7f, 0xff, 0xff, 0xee}),
       {{0, 0, 1}, {128, 127, 255}}},
  };
  FrameDecoder decoder;
  for (const auto& c : cases) {
    cv::Mat bgr;
    ASSERT_TRUE(decoder.decode(c.frame, bgr)) << c.name;
    ASSERT_EQ(bgr.size(), cv::Size(3, 2)) << c.name;
    ASSERT_EQ(bgr.type(), CV_8UC3) << c.name;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(bgr.at<cv::Vec3b>(y, x), cv::Vec3b::all(c.expected[y][x]))
            << c.name << " at " << x << "," << y;
  }
}

// Sizes a driver or a damaged buffer could give, each refused without
// reading past the buffer or overflowing (run under the sanitizers).
TEST(FrameDecoder, UncompressedFramesTheBufferDoesNotHoldAreRefused) {
  const struct {
    const char* name;
    std::uint32_t fourcc;
    int width, height, bytesPerLine;
    std::size_t bytes;
  } cases[] = {
      {"GREY one byte short", V4L2_PIX_FMT_GREY, 4, 3, 4, 11},
      {"Y16 one byte short", V4L2_PIX_FMT_Y16, 4, 3, 8, 23},
      {"UYVY one byte short", V4L2_PIX_FMT_UYVY, 4, 2, 8, 15},
      {"line shorter than a row", V4L2_PIX_FMT_Y16, 4, 3, 7, 64},
      {"line over four rows", V4L2_PIX_FMT_GREY, 4, 3, 17, 64},
      {"negative line", V4L2_PIX_FMT_YUYV, 4, 2, -8, 64},
      {"no width", V4L2_PIX_FMT_GREY, 0, 3, 4, 64},
      {"negative height", V4L2_PIX_FMT_GREY, 4, -1, 4, 64},
      {"over 16384 high", V4L2_PIX_FMT_GREY, 4, 16385, 4, 4 * 16385},
      {"twice the width overflows", V4L2_PIX_FMT_YUYV, (1 << 30) + 1, 1, 4, 64},
      {"largest int everywhere", V4L2_PIX_FMT_Y16, INT_MAX, INT_MAX, INT_MAX, 64},
      {"Y10, well formed", V4L2_PIX_FMT_Y10, 4, 2, 8, 16},
  };
  FrameDecoder decoder;
  for (const auto& c : cases) {
    cv::Mat bgr;
    EXPECT_FALSE(
        decoder.decode(uncompressed(c.fourcc, c.width, c.height, c.bytesPerLine, Bytes(c.bytes, 0x80)), bgr))
        << c.name;
  }
}
