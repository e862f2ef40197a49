// Motion-JPEG frames decoded in bands between their restart markers: the
// same picture byte for byte as the whole-frame decode, and a frame damaged
// in any band refused as a whole.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <opencv2/core.hpp>
#include <string>
#include <utility>

#include "camera/frame_decoder.h"
#include "camera/restart_bands.h"
#include "tests/unit/jpeg_bytes.h"

namespace {

// Colour that changes from row to row everywhere, so chroma upsampled
// without its true neighbours at a band's edge shows.
cv::Mat colourfulPicture(int width, int height) {
  cv::Mat picture(height, width, CV_8UC3);
  cv::RNG(11).fill(picture, cv::RNG::UNIFORM, 0, 256);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.at<cv::Vec3b>(y, x)[y % 3] /= 2;
  return picture;
}

RawFrame motionJpeg(Bytes bytes) {
  RawFrame frame;
  frame.bytes = std::move(bytes);
  frame.fourcc = V4L2_PIX_FMT_MJPEG;
  return frame;
}

// Plans `frame` in up to `bands` bands and decodes the pieces last first,
// on two decoders in turn, as threads would pick them up.
bool decodeInBands(const RawFrame& frame, int bands, FramePlan& plan, cv::Mat& bgr) {
  FrameDecoder planner;
  FrameDecoder other;
  if (!planner.plan(frame, bands, plan, bgr)) return false;
  bool whole = true;
  for (int piece = plan.pieces() - 1; piece >= 0; --piece)
    whole = (piece % 2 == 0 ? planner : other).decodePiece(frame, plan, piece, bgr) && whole;
  return whole;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Offsets of the 0xFF of each RSTn marker in the scan, found without the
// code under test.
std::vector<std::size_t> restartMarkerOffsets(const Bytes& jpeg) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = scanDataOffset(jpeg); at + 1 < jpeg.size(); ++at)
    if (jpeg[at] == 0xff && jpeg[at + 1] >= 0xd0 && jpeg[at + 1] <= 0xd7) offsets.push_back(at);
  return offsets;
}

Bytes erased(Bytes bytes, std::size_t at, std::size_t count) {
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
  return bytes;
}

Bytes inserted(Bytes bytes, std::size_t at, const Bytes& more) {
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
  return bytes;
}

}  // namespace

TEST(BandDecode, BandsGiveTheWholeFramesPictureByteForByte) {
  // 216 x 136 is 13.5 x 8.5 MCUs of 4:2:0, so the last column and row of
  // MCUs are partly picture.
  const cv::Mat picture = colourfulPicture(216, 136);
  const struct {
    const char* name;
    int subsampling;
    Restarts restarts;
    int bands;
    int pieces;
  } cases[] = {
      {"4:2:0, an interval a row, 2 bands", TJSAMP_420, {1, 0}, 2, 2},
      {"4:2:2, an interval a row, 3 bands", TJSAMP_422, {1, 0}, 3, 3},
      {"4:4:4, an interval a row, 2 bands", TJSAMP_444, {1, 0}, 2, 2},
      {"grey, an interval a row, 4 bands", TJSAMP_GRAY, {1, 0}, 4, 4},
      {"4:2:0, one band", TJSAMP_420, {1, 0}, 1, 1},
      {"4:2:0, as many bands as rows", TJSAMP_420, {1, 0}, 9, 9},
      {"4:2:0, more bands asked than rows", TJSAMP_420, {1, 0}, 64, 9},
      {"4:2:0, three rows an interval: 3, 3 and the short last", TJSAMP_420, {3, 0}, 3, 3},
      {"4:2:0, two rows an interval, last band one short row", TJSAMP_420, {2, 0}, 5, 5},
      {"4:2:2, half a row an interval", TJSAMP_422, {0, 7}, 4, 4},
      {"4:2:0, 4 of a row's 14 MCUs an interval: every second row", TJSAMP_420, {0, 4}, 4, 4},
      {"grey, 9 of a row's 27 MCUs an interval", TJSAMP_GRAY, {0, 9}, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RawFrame frame = motionJpeg(encodeJpegWithRestarts(picture, c.subsampling, c.restarts));
    cv::Mat whole;
    ASSERT_TRUE(FrameDecoder().decode(frame, whole));
    ASSERT_EQ(whole.size(), picture.size());

    FramePlan plan;
    cv::Mat banded(3, 3, CV_8UC3, cv::Scalar::all(7));  // whatever was there before
    ASSERT_TRUE(decodeInBands(frame, c.bands, plan, banded));
    EXPECT_EQ(plan.pieces(), c.pieces);
    EXPECT_TRUE(samePixels(banded, whole));
    // The bands cover the picture once, top to bottom.
    int nextRow = 0;
    for (const Band& band : plan.bands) {
      EXPECT_EQ(band.firstRow, nextRow);
      nextRow = band.firstRow + band.rows;
    }
    if (!plan.bands.empty()) {
      EXPECT_EQ(nextRow, picture.rows);
    }
  }
}

TEST(BandDecode, FramesWithoutUsableMarkersAreDecodedWhole) {
  const cv::Mat picture = colourfulPicture(216, 136);
  const Bytes withRestarts = encodeJpegWithRestarts(picture, TJSAMP_420, {1, 0});
  const std::size_t endMarker = withRestarts.size() - 2;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"no restart markers", encodeJpeg(picture, TJSAMP_420)},
      {"progressive", encodeJpeg(picture, TJSAMP_420, TJFLAG_PROGRESSIVE)},
      {"one interval longer than the frame", encodeJpegWithRestarts(picture, TJSAMP_420, {20, 0})},
      {"a comment between the scan and its end",
       inserted(withRestarts, endMarker, {0xff, 0xfe, 0, 4, 'h', 'i'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RawFrame frame = motionJpeg(c.bytes);
    cv::Mat whole;
    ASSERT_TRUE(FrameDecoder().decode(frame, whole));
    FramePlan plan;
    cv::Mat banded;
    ASSERT_TRUE(decodeInBands(frame, 4, plan, banded));
    EXPECT_EQ(plan.pieces(), 1);
    EXPECT_TRUE(samePixels(banded, whole));
  }
}

// Each band of three (intervals 0-2, 3-5 and 6-8 of nine) damaged in each
// way a camera's frame is: the frame is refused in one piece and in bands.
TEST(BandDecode, DamageInAnyBandMakesTheFrameDamaged) {
  const Bytes whole = encodeJpegWithRestarts(colourfulPicture(216, 136), TJSAMP_420, {1, 0});
  const std::vector<std::size_t> markers = restartMarkerOffsets(whole);
  ASSERT_EQ(markers.size(), 8u);
  const std::size_t endMarker = whole.size() - 2;
  for (int band = 0; band < 3; ++band) {
    // The band's middle interval, between the markers around it.
    const std::size_t interval = 3 * static_cast<std::size_t>(band) + 1;
    const std::size_t start = markers[interval - 1] + 2;
    const std::size_t end = interval < markers.size() ? markers[interval] : endMarker;
    ASSERT_GT(end - start, 40u);
    Bytes swapped = whole;
    std::swap(swapped[markers[interval - 1] + 1], swapped[markers[interval] + 1]);
    const struct {
      std::string name;
      Bytes bytes;
    } cases[] = {
        {"a stretch lost inside an interval", erased(whole, start + (end - start) / 3, (end - start) / 6)},
        {"bytes more at an interval's end", inserted(whole, end, Bytes(64, 0x2a))},
        {"a marker missing", erased(whole, markers[interval], 2)},
        {"two markers out of order", swapped},
        {"a marker more", inserted(whole, start + 10, {0xff, 0xd0})},
        {"cut short inside the band",
         Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(start + 10))},
        {"cut short, zero padded",
         inserted(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(start + 10)), start + 10,
                  Bytes(4096, 0))},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE("band " + std::to_string(band) + ": " + c.name);
      const RawFrame frame = motionJpeg(c.bytes);
      cv::Mat bgr;
      EXPECT_FALSE(FrameDecoder().decode(frame, bgr));
      FramePlan plan;
      EXPECT_FALSE(decodeInBands(frame, 3, plan, bgr));
    }
  }
  // One interval more after the last, before the end of the image.
  const RawFrame pastTheEnd = motionJpeg(inserted(whole, endMarker, {0xff, 0xd0, 0x12, 0x34}));
  cv::Mat bgr;
  EXPECT_FALSE(FrameDecoder().decode(pastTheEnd, bgr));
}

// The splitter's arithmetic on layouts a header could announce.
TEST(BandDecode, BandsStartOnRowsWhereIntervalsStart) {
  JpegScanLayout layout;
  layout.width = 4000;
  layout.height = 3000;
  layout.mcuWidth = 16;
  layout.mcuHeight = 16;  // 250 MCUs a row, 188 rows, the last 8 pixels high
  const struct {
    const char* name;
    unsigned interval;
    int count;
    std::vector<int> firstRows;
    std::vector<int> rowsAbove;
  } cases[] = {
      {"an interval a row, 2 bands", 250, 2, {0, 1504}, {0, 16}},
      {"4 rows an interval, 2 bands", 1000, 2, {0, 1472}, {0, 64}},
      {"a tenth of a row, 3 bands", 25, 3, {0, 992, 2000}, {0, 16, 16}},
      {"100 MCUs: every second row", 100, 2, {0, 1504}, {0, 32}},
      {"no restart interval", 0, 2, {0}, {0}},
      {"one interval for all", 250 * 188, 2, {0}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layout.restartInterval = c.interval;
    const std::vector<Band> bands = splitIntoBands(layout, c.count);
    ASSERT_EQ(bands.size(), c.firstRows.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].firstRow, c.firstRows[i]) << i;
      EXPECT_EQ(bands[i].rowsAbove, c.rowsAbove[i]) << i;
      const int end = i + 1 < bands.size() ? c.firstRows[i + 1] : 3000;
      EXPECT_EQ(bands[i].rows, end - c.firstRows[i]) << i;
      // One MCU row below, where there is one.
      EXPECT_EQ(bands[i].decodedRows, bands[i].rowsAbove + bands[i].rows + (end < 3000 ? 16 : 0)) << i;
    }
  }
}
