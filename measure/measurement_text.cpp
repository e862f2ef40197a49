#include "measure/measurement_text.h"

#include <cmath>

#include "measure/number_text.h"

std::vector<std::string> measurementLines(const std::optional<SpotMeasurement>& spot, OverlayCenter center,
                                          double framesPerSecond) {
  std::vector<std::string> lines;
  if (spot) {
    const double dx = spot->x - static_cast<double>(center.cx);
    const double dy = spot->y - static_cast<double>(center.cy);
    lines.push_back("光斑偏移 dx " + fixedText(dx, 2, Sign::Always) + "  dy " +
                    fixedText(dy, 2, Sign::Always) + " px");
    lines.push_back("距离 " + fixedText(std::hypot(dx, dy), 2) + " px");
    lines.push_back("半通量直径 " + fixedText(spot->halfFluxDiameter, 2) + " px");
    lines.push_back("锐度 " + fixedText(spot->sharpness, 1));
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
