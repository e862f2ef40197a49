#include "measure/circle_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <opencv2/core.hpp>
#include <vector>

namespace {

// Spreads below these count as none: points repeated, or on a line, up to
// the rounding of their coordinates.
constexpr double coincidentSpread = 1e-9;
constexpr double collinearRatio = 1e-10;
// Gauss-Newton stops once a step moves the circle by less than this, in
// units of the points' spread; it converges in a handful of steps.
constexpr double convergedStep = 1e-10;
constexpr int maxIterations = 100;
constexpr int maxStepHalvings = 30;

struct Circle {
  double x = 0.0;
  double y = 0.0;
  double r = 0.0;
};

double sumOfSquaredResiduals(const std::vector<cv::Point2d>& points, const Circle& c) {
  double sum = 0.0;
  for (const cv::Point2d& p : points) {
    const double residual = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y)) - c.r;
    sum += residual * residual;
  }
  return sum;
}

// Kasa: x^2 + y^2 + D x + E y + F = 0 by linear least squares. With the
// points about their mean, F separates and the rest is a 2 x 2 system in
// their mean second moments suu, suv and svv.
Circle kasaFit(const std::vector<cv::Point2d>& points, double suu, double suv, double svv) {
  double suuu = 0.0;
  double svvv = 0.0;
  double suvv = 0.0;
  double svuu = 0.0;
  for (const cv::Point2d& p : points) {
    suuu += p.x * p.x * p.x;
    svvv += p.y * p.y * p.y;
    suvv += p.x * p.y * p.y;
    svuu += p.y * p.x * p.x;
  }
  const auto n = static_cast<double>(points.size());
  const double bu = (suuu + suvv) / (2.0 * n);
  const double bv = (svvv + svuu) / (2.0 * n);
  const double det = suu * svv - suv * suv;
  Circle c;
  c.x = (bu * svv - bv * suv) / det;
  c.y = (bv * suu - bu * suv) / det;
  c.r = std::sqrt(c.x * c.x + c.y * c.y + suu + svv);
  return c;
}

// Gauss-Newton on r_i = |p_i - c| - R. A step that raises the sum of
// squares is taken back and halved; each pass over the points gives the sum
// at the circle reached and the next step from it.
Circle refine(const std::vector<cv::Point2d>& points, Circle c) {
  Circle best = c;
  double bestCost = std::numeric_limits<double>::infinity();
  cv::Vec3d step(0.0, 0.0, 0.0);
  int halvings = 0;
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    // The normal equations J^T J and J^T r, J's rows being (-ux, -uy, -1)
    // with u the unit vector from the centre to the point.
    double sxx = 0.0;
    double sxy = 0.0;
    double syy = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    double gx = 0.0;
    double gy = 0.0;
    double gr = 0.0;
    double cost = 0.0;
    for (const cv::Point2d& p : points) {
      const double dx = p.x - c.x;
      const double dy = p.y - c.y;
      const double d = std::sqrt(dx * dx + dy * dy);
      const double residual = d - c.r;
      // A point on the centre pulls on the radius only.
      const double ux = d > 0.0 ? dx / d : 0.0;
      const double uy = d > 0.0 ? dy / d : 0.0;
      sxx += ux * ux;
      sxy += ux * uy;
      syy += uy * uy;
      sx += ux;
      sy += uy;
      gx -= ux * residual;
      gy -= uy * residual;
      gr -= residual;
      cost += residual * residual;
    }
    const auto n = static_cast<double>(points.size());
    const cv::Matx33d normal(sxx, sxy, sx, sxy, syy, sy, sx, sy, n);
    const cv::Vec3d gradient(gx, gy, gr);
    if (!(cost <= bestCost)) {
      if (++halvings > maxStepHalvings) break;
      step *= 0.5;
      c = {best.x + step[0], best.y + step[1], best.r + step[2]};
      continue;
    }
    best = c;
    bestCost = cost;
    halvings = 0;
    if (!cv::solve(normal, -gradient, step, cv::DECOMP_CHOLESKY) || cv::norm(step) < convergedStep) break;
    c = {best.x + step[0], best.y + step[1], best.r + step[2]};
  }
  return best;
}

// 360 less the largest gap between the points' directions from the centre.
double arcDegrees(std::span<const cv::Point2d> points, cv::Point2d center) {
  std::vector<double> angles;
  angles.reserve(points.size());
  for (const cv::Point2d& p : points)
    if (p != center) angles.push_back(std::atan2(p.y - center.y, p.x - center.x));
  if (angles.empty()) return 0.0;
  std::sort(angles.begin(), angles.end());
  double largestGap = angles.front() + 2.0 * std::numbers::pi - angles.back();
  for (std::size_t i = 1; i < angles.size(); ++i)
    largestGap = std::max(largestGap, angles[i] - angles[i - 1]);
  return 360.0 - largestGap * 180.0 / std::numbers::pi;
}

}  // namespace

CircleFitResult fitCircle(std::span<const cv::Point2d> points) {
  if (points.size() < static_cast<std::size_t>(minCirclePoints))
    return {std::nullopt, NoCircleReason::TooFewPoints};

  cv::Point2d mean(0.0, 0.0);
  for (const cv::Point2d& p : points) mean += p;
  mean *= 1.0 / static_cast<double>(points.size());
  double suu = 0.0;
  double suv = 0.0;
  double svv = 0.0;
  for (const cv::Point2d& p : points) {
    const cv::Point2d u = p - mean;
    suu += u.x * u.x;
    suv += u.x * u.y;
    svv += u.y * u.y;
  }
  const auto n = static_cast<double>(points.size());
  suu /= n;
  suv /= n;
  svv /= n;
  // The spread's principal values: both zero for repeated points, one zero
  // for points on a line.
  const double spread = suu + svv;
  const double larger = spread / 2.0 + std::hypot((suu - svv) / 2.0, suv);
  const double smaller = spread - larger;
  if (std::sqrt(spread) <= coincidentSpread * (1.0 + std::abs(mean.x) + std::abs(mean.y)))
    return {std::nullopt, NoCircleReason::Coincident};
  if (smaller <= collinearRatio * larger) return {std::nullopt, NoCircleReason::Collinear};

  const double scale = std::sqrt(spread);
  // About their mean and at unit spread, the sums stay well conditioned
  // wherever the points lie in the frame.
  std::vector<cv::Point2d> normalised;
  normalised.reserve(points.size());
  for (const cv::Point2d& p : points) normalised.push_back((p - mean) * (1.0 / scale));
  const double unit = 1.0 / (scale * scale);
  Circle c = refine(normalised, kasaFit(normalised, suu * unit, suv * unit, svv * unit));
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.r) || c.r <= 0.0)
    return {std::nullopt, NoCircleReason::Collinear};

  CircleFit fit;
  fit.center = mean + cv::Point2d(c.x, c.y) * scale;
  fit.radius = c.r * scale;
  fit.rmsResidual = std::sqrt(sumOfSquaredResiduals(normalised, c) / n) * scale;
  fit.pointCount = static_cast<int>(points.size());
  fit.arcDegrees = arcDegrees(points, fit.center);
  return {fit, {}};
}
