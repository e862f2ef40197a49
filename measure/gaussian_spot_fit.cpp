#include "measure/gaussian_spot_fit.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <vector>

namespace {

// Half the fitted square's side in sigmas: beyond, the spot adds less than
// a five-hundredth of its peak, and only noise to the fit.
constexpr double windowSigmas = 3.5;
constexpr int minHalfWindow = 3;
constexpr int maxHalfWindow = 40;
constexpr int maxIterations = 50;
// Steps this small (pixels) end the fit.
constexpr double settled = 1e-6;
constexpr double smallestSigma = 0.2;

using Matrix = cv::Matx<double, 5, 5>;
using Vector = cv::Vec<double, 5>;

struct Window {
  cv::Rect area;
  bool valid = false;
};

Window windowAround(const cv::Mat& image, double x, double y, double sigma) {
  const int half =
      std::clamp(static_cast<int>(std::ceil(windowSigmas * sigma)), minHalfWindow, maxHalfWindow);
  const cv::Rect area = cv::Rect(cvRound(x) - half, cvRound(y) - half, 2 * half + 1, 2 * half + 1) &
                        cv::Rect(cv::Point(), image.size());
  // Enough pixels for five parameters and some to spare.
  return {area, area.width >= 3 && area.height >= 3 && area.area() >= 16};
}

// The sum of squared residuals at `p`, and the normal equations of the
// next step. The spot is separable, so its exponentials are taken once per
// row and once per column.
class Residuals {
 public:
  Residuals(const cv::Mat& image, const cv::Rect& area) : image_(image), area_(area) {
    gx_.resize(static_cast<std::size_t>(area.width));
    dx_.resize(gx_.size());
    gy_.resize(static_cast<std::size_t>(area.height));
    dy_.resize(gy_.size());
  }

  double evaluate(const GaussianSpot& p, Matrix& jtj, Vector& jtr) {
    const double inverse = 1.0 / (2.0 * p.sigma * p.sigma);
    for (int j = 0; j < area_.width; ++j) {
      dx_[j] = area_.x + j - p.x;
      gx_[j] = std::exp(-dx_[j] * dx_[j] * inverse);
    }
    for (int i = 0; i < area_.height; ++i) {
      dy_[i] = area_.y + i - p.y;
      gy_[i] = std::exp(-dy_[i] * dy_[i] * inverse);
    }
    const double s2 = p.sigma * p.sigma;
    const double s3 = s2 * p.sigma;
    // Sums of products of the Jacobian's columns: amplitude, x, y, sigma, background.
    double sums[5][5] = {};
    double right[5] = {};
    double cost = 0.0;
    for (int i = 0; i < area_.height; ++i) {
      const float* row = image_.ptr<float>(area_.y + i) + area_.x;
      const double v = dy_[i];
      for (int j = 0; j < area_.width; ++j) {
        const double u = dx_[j];
        const double g = gx_[j] * gy_[i];
        const double ag = p.amplitude * g;
        const double r = row[j] - (p.background + ag);
        const double d[5] = {g, ag * u / s2, ag * v / s2, ag * (u * u + v * v) / s3, 1.0};
        for (int a = 0; a < 5; ++a) {
          right[a] += d[a] * r;
          for (int b = a; b < 5; ++b) sums[a][b] += d[a] * d[b];
        }
        cost += r * r;
      }
    }
    for (int a = 0; a < 5; ++a) {
      jtr(a) = right[a];
      for (int b = a; b < 5; ++b) jtj(a, b) = jtj(b, a) = sums[a][b];
    }
    return cost;
  }

 private:
  const cv::Mat& image_;
  cv::Rect area_;
  std::vector<double> gx_, dx_, gy_, dy_;
};

GaussianSpot stepped(const GaussianSpot& p, const Vector& step) {
  GaussianSpot next = p;
  next.amplitude += step(0);
  next.x += step(1);
  next.y += step(2);
  next.sigma += step(3);
  next.background += step(4);
  return next;
}

// Levenberg-Marquardt on one window.
std::optional<GaussianSpot> fitInWindow(const cv::Mat& image, const cv::Rect& area, GaussianSpot p) {
  Residuals residuals(image, area);
  Matrix jtj;
  Vector jtr;
  double cost = residuals.evaluate(p, jtj, jtr);
  double damping = 1e-3;
  bool done = false;
  for (int iteration = 0; iteration < maxIterations && !done; ++iteration) {
    Matrix damped = jtj;
    for (int k = 0; k < 5; ++k) damped(k, k) *= 1.0 + damping;
    Vector step;
    if (!cv::solve(damped, jtr, step, cv::DECOMP_CHOLESKY)) {
      damping *= 10.0;
      if (damping > 1e10) return std::nullopt;
      continue;
    }
    const GaussianSpot next = stepped(p, step);
    Matrix nextJtj;
    Vector nextJtr;
    const bool sane = next.sigma > smallestSigma && std::isfinite(next.x) && std::isfinite(next.y);
    const double nextCost = sane ? residuals.evaluate(next, nextJtj, nextJtr) : cost + 1.0;
    if (sane && nextCost <= cost) {
      done = std::abs(step(1)) < settled && std::abs(step(2)) < settled && std::abs(step(3)) < settled;
      p = next;
      cost = nextCost;
      jtj = nextJtj;
      jtr = nextJtr;
      damping = std::max(damping / 10.0, 1e-9);
    } else {
      damping *= 10.0;
      // No step lowers the sum any more: it is at its least.
      done = damping > 1e10;
    }
  }
  p.residualRms = std::sqrt(cost / area.area());
  return p;
}

}  // namespace

std::optional<GaussianSpot> fitGaussianSpot(const cv::Mat& image, const GaussianSpot& start) {
  GaussianSpot p = start;
  p.sigma = std::max(p.sigma, 0.5);
  // Fitted twice when the spot proves much wider or narrower than first
  // guessed, so that the window suits it.
  for (int round = 0; round < 2; ++round) {
    const Window window = windowAround(image, p.x, p.y, p.sigma);
    if (!window.valid) return std::nullopt;
    const auto fitted = fitInWindow(image, window.area, p);
    if (!fitted || !(fitted->amplitude > 0.0)) return std::nullopt;
    const cv::Rect2d inside(window.area.x - 0.5, window.area.y - 0.5, window.area.width, window.area.height);
    if (!inside.contains(cv::Point2d(fitted->x, fitted->y))) return std::nullopt;
    const double ratio = fitted->sigma / p.sigma;
    p = *fitted;
    if (ratio > 0.75 && ratio < 1.33) break;
  }
  return p;
}
