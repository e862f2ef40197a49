#include "measure/measurement_text.h"

#include "measure/number_text.h"
#include "measure/spot_offset.h"

std::vector<std::string> measurementLines(const SpotResult& measured, OverlayCenter center,
                                          double framesPerSecond) {
  std::vector<std::string> lines;
  if (const auto& spot = measured.spot) {
    const SpotOffset offset = spotOffset(*spot, center);
    lines.push_back("光斑偏移 dx " + fixedText(offset.dx, 2, Sign::Always) + "  dy " +
                    fixedText(offset.dy, 2, Sign::Always) + " px");
    lines.push_back("距离 " + fixedText(offset.distance, 2) + " px");
    lines.push_back("半通量直径 " + fixedText(spot->halfFluxDiameter, 2) + " px");
    lines.push_back("锐度 " + fixedText(spot->sharpness, 1));
    if (spot->flags.saturated) lines.push_back("光斑饱和");
    if (spot->flags.nearEdge) lines.push_back("光斑靠近边缘");
    if (spot->flags.lowSignal) lines.push_back("光斑信号弱");
  } else if (measured.reason == NoSpotReason::UnsupportedFrame) {
    lines.push_back("此帧格式无法测量");
  } else {
    lines.push_back("未发现光斑");
  }
  lines.push_back("显示帧率 " + fixedText(framesPerSecond, 1) + " 帧/秒");
  return lines;
}

std::string snapshotSavedNotice(const std::string& picturePath) {
  return "快照已保存：" + picturePath;
}

std::string snapshotFailedNotice(const std::string& reason) {
  return "快照保存失败：" + reason;
}

std::string snapshotBusyNotice() {
  return "快照仍在写入，本次未保存";
}
