#include "measure/measurement_text.h"

#include "measure/number_text.h"
#include "measure/spot_offset.h"

namespace {

// A graph's scale, a round number, with the decimals it needs and no more.
std::string scaleText(double scale) {
  std::string text = fixedText(scale, 6);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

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
    lines.push_back("信噪比 " + fixedText(spot->signalToNoise, 1));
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

std::vector<std::string> runoutLines(const CircleFitResult& runout, std::size_t trackPoints,
                                     OverlayCenter center) {
  const std::string points = std::to_string(trackPoints) + " 点";
  if (!runout.circle) {
    switch (runout.reason) {
      case NoCircleReason::TooFewPoints: return {"跳动采集中 " + points};
      case NoCircleReason::Coincident: return {"跳动：光斑未移动 " + points};
      case NoCircleReason::Collinear: return {"跳动：各点在一条直线上 " + points};
    }
    return {};
  }
  const CircleFit& circle = *runout.circle;
  const SpotOffset axis = offsetFromCenter(circle.center.x, circle.center.y, center);
  std::vector<std::string> lines = {
      "跳动半径 " + fixedText(circle.radius, 2) + " px",
      "转轴偏移 dx " + fixedText(axis.dx, 2, Sign::Always) + "  dy " + fixedText(axis.dy, 2, Sign::Always) +
          "  距离 " + fixedText(axis.distance, 2) + " px",
      "残差 RMS " + fixedText(circle.rmsResidual, 2) + " px  " + std::to_string(circle.pointCount) + " 点",
      "转动角度 " + fixedText(circle.arcDegrees, 0) + "°",
  };
  if (circle.arcDegrees < shortestTrustedArcDegrees) lines.push_back("转动角度不足");
  return lines;
}

std::string trendLabel(TrendQuantity quantity, const TrendFigures& figures, double scaleTop) {
  const auto value = [](const std::optional<double>& figure) {
    return figure ? fixedText(*figure, 2) : std::string("—");
  };
  const char* name = quantity == TrendQuantity::Distance ? "距离" : "半通量直径";
  return std::string(name) + " 0–" + scaleText(scaleTop) + " px  当前 " + value(figures.current) + "  最佳 " +
         value(figures.best);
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

std::string logStartedNotice(const std::string& path) {
  return "测量记录写入：" + path;
}

std::string logStoppedNotice(const std::string& path) {
  return "测量记录已结束：" + path;
}

std::string logFailedNotice(const std::string& reason) {
  return "测量记录失败，已停止：" + reason;
}
