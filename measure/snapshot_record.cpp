#include "measure/snapshot_record.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "measure/local_time.h"

namespace {

// The drawing colour (blue, green, red) as "#rrggbb".
std::string hexColor(const cv::Scalar& color) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", cv::saturate_cast<unsigned char>(color[2]),
                cv::saturate_cast<unsigned char>(color[1]), cv::saturate_cast<unsigned char>(color[0]));
  return text.data();
}

nlohmann::ordered_json circleJson(const OverlayCircle& circle) {
  return {{"enabled", circle.enabled == 1},
          {"radius", circle.radius},
          {"thickness", circle.thickness},
          {"color", hexColor(circle.drawColor)}};
}

}  // namespace

std::string snapshotJson(const SnapshotRecord& record) {
  const OverlayRecords& r = record.records;
  nlohmann::ordered_json json;
  json["time"] = isoLocalTime(record.time);
  json["camera"] = record.cameraName;
  json["frame"] = {{"width", record.frameSize.width}, {"height", record.frameSize.height}};
  json["overlayCenter"] = {{"x", record.overlayCenter.cx}, {"y", record.overlayCenter.cy}};
  json["overlay"] = {
      {"circle1", circleJson(r.circle1)},
      {"circle2", circleJson(r.circle2)},
      {"circle3", circleJson(r.circle3)},
      {"crosshair",
       {{"enabled", r.crosshair.enabled == 1},
        {"length", r.crosshair.length},
        {"thickness", r.crosshair.thickness},
        {"angle", r.crosshair.angle},
        {"color", hexColor(r.crosshair.drawColor)}}},
      {"centerOffset",
       {{"enabled", r.centerOffset.enabled == 1},
        {"vertical", r.centerOffset.vertical},
        {"horizontal", r.centerOffset.horizontal}}},
  };
  json["view"] = {{"zoomLevel", record.view.zoomLevel},
                  {"centerX", record.view.centerX},
                  {"centerY", record.view.centerY}};
  if (record.spot)
    json["spot"] = {{"x", record.spot->x},
                    {"y", record.spot->y},
                    {"hfd", record.spot->halfFluxDiameter},
                    {"sharpness", record.spot->sharpness},
                    {"flags",
                     {{"saturated", record.spot->flags.saturated},
                      {"nearEdge", record.spot->flags.nearEdge},
                      {"lowSignal", record.spot->flags.lowSignal}}},
                    {"snr", record.spot->signalToNoise}};
  else
    json["spot"] = nullptr;
  if (record.runout)
    json["runout"] = {{"x", record.runout->center.x},        {"y", record.runout->center.y},
                      {"radius", record.runout->radius},     {"rms", record.runout->rmsResidual},
                      {"points", record.runout->pointCount}, {"arcDegrees", record.runout->arcDegrees}};
  else
    json["runout"] = nullptr;
  return json.dump(2) + "\n";
}

std::string snapshotBaseName(std::chrono::system_clock::time_point time) {
  return "varnix-" + fileTimeStamp(time, StampPrecision::Milliseconds);
}
