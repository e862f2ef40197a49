/*
 * Turns a snapshot's record into indented JSON text and gives the snapshot's files their name.
 * snapshotJson builds one ordered object section by section, with helpers for colours, overlay
 * circles, instrument settings and the spot. ordered_json keeps keys in the order they are set, so
 * the text always lists them the same way. Figures the instrument cannot give become null: field
 * by field for the instrument and the run-out radius, and as whole blocks for the spot's
 * micrometres and arc seconds.
 */
#include "measure/snapshot_record.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "measure/local_time.h"
#include "measure/spot_offset.h"

namespace {

// The drawing colour (blue, green, red) as "#rrggbb".
std::string hexColor(const cv::Scalar& color) {
  // Eight characters hold '#', six hex digits and the terminating zero; saturate_cast clamps each
  // channel to 0..255, so every channel prints as exactly two digits.
  std::array<char, 8> text{};
  // cv::Scalar keeps blue first, so the channels are printed in reverse: Scalar(255, 128, 0) gives
  // "#0080ff".
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", cv::saturate_cast<unsigned char>(color[2]),
                cv::saturate_cast<unsigned char>(color[1]), cv::saturate_cast<unsigned char>(color[0]));
  return text.data();
}

nlohmann::ordered_json circleJson(const OverlayCircle& circle) {
  // Only an enabled value of exactly 1 counts as true.
  return {{"enabled", circle.enabled == 1},
          {"radius", circle.radius},
          {"thickness", circle.thickness},
          {"color", hexColor(circle.drawColor)}};
}

// A figure, or null where the instrument does not give it.
nlohmann::ordered_json figure(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json instrumentJson(const InstrumentSettings& instrument) {
  return {{"pixelPitchUm", figure(instrument.pixelPitchUm)},
          {"magnification", instrument.magnification},
          {"focalLengthMm", figure(instrument.focalLengthMm)},
          {"autocollimation", instrument.autocollimation}};
}

nlohmann::ordered_json spotJson(const SpotMeasurement& spot, OverlayCenter center,
                                const InstrumentSettings& instrument) {
  nlohmann::ordered_json json = {{"x", spot.x},
                                 {"y", spot.y},
                                 {"hfd", spot.halfFluxDiameter},
                                 {"sharpness", spot.sharpness},
                                 {"flags",
                                  {{"saturated", spot.flags.saturated},
                                   {"nearEdge", spot.flags.nearEdge},
                                   {"lowSignal", spot.flags.lowSignal}}},
                                 {"snr", spot.signalToNoise}};
  const SpotOffset offset = spotOffset(spot, center);
  // Each star reads a value only when givesMicrometres holds; otherwise the whole block is null
  // rather than each field in it.
  json["um"] = givesMicrometres(instrument)
                   ? nlohmann::ordered_json{{"dx", *micrometres(offset.dx, instrument)},
                                            {"dy", *micrometres(offset.dy, instrument)},
                                            {"distance", *micrometres(offset.distance, instrument)},
                                            {"hfd", *micrometres(spot.halfFluxDiameter, instrument)}}
                   : nlohmann::ordered_json(nullptr);
  // Arc seconds follow the same rule, but this block has no half-flux diameter.
  json["arcsec"] = givesArcSeconds(instrument)
                       ? nlohmann::ordered_json{{"dx", *arcSeconds(offset.dx, instrument)},
                                                {"dy", *arcSeconds(offset.dy, instrument)},
                                                {"distance", *arcSeconds(offset.distance, instrument)}}
                       : nlohmann::ordered_json(nullptr);
  return json;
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
  json["instrument"] = instrumentJson(record.instrument);
  // Without a spot or a run-out fit the key is still written, as null, so every top-level key is
  // present in every record.
  if (record.spot)
    json["spot"] = spotJson(*record.spot, record.overlayCenter, record.instrument);
  else
    json["spot"] = nullptr;
  // Unlike the spot's blocks, each run-out radius figure turns null on its own when the instrument
  // does not give it.
  if (record.runout)
    json["runout"] = {{"x", record.runout->center.x},
                      {"y", record.runout->center.y},
                      {"radius", record.runout->radius},
                      {"rms", record.runout->rmsResidual},
                      {"points", record.runout->pointCount},
                      {"arcDegrees", record.runout->arcDegrees},
                      {"radiusUm", figure(micrometres(record.runout->radius, record.instrument))},
                      {"radiusArcsec", figure(arcSeconds(record.runout->radius, record.instrument))}};
  else
    json["runout"] = nullptr;
  // Two-space indentation, followed by a final line end.
  return json.dump(2) + "\n";
}

std::string snapshotBaseName(std::chrono::system_clock::time_point time) {
  // Millisecond precision keeps snapshots taken within one second apart; writeSnapshot adds a
  // suffix to any that land in the same millisecond.
  return "varnix-" + fileTimeStamp(time, StampPrecision::Milliseconds);
}
