/*
 * Evaluates sine, arctangent and the exponential by first bringing the argument into a small range
 * and then summing a series of fixed length.
 */
#include "resources/artwork/generator/raster/det_math.h"

#include <cmath>

namespace artwork {
namespace {

// Taylor series of sin on [-pi, pi]; 14 terms leave an error below 1e-15.
double SinReduced(double x) {
  double term = x;
  double sum = x;
  const double x2 = x * x;
  for (int n = 1; n < 14; ++n) {
    term = -term * x2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

// atan on [0, 1] after two half-angle reductions (|z| <= 0.2).
double AtanUnit(double z) {
  // Each pass halves the angle: 1 becomes about 0.414, then 0.199. The factor 4 at the end undoes
  // both halvings.
  for (int i = 0; i < 2; ++i) {
    z = z / (1.0 + std::sqrt(1.0 + z * z));
  }
  double term = z;
  double sum = z;
  const double z2 = z * z;
  for (int n = 1; n < 16; ++n) {
    term = -term * z2;
    sum += term / (2.0 * n + 1.0);
  }
  return 4.0 * sum;
}

}  // namespace

double DetSin(double x) {
  const double two_pi = 2.0 * kPi;
  x -= two_pi * std::floor((x + kPi) / two_pi);
  return SinReduced(x);
}

double DetCos(double x) { return DetSin(x + kPi / 2.0); }

double DetExp(double x) {
  if (x < -700.0) return 0.0;
  const double ln2 = 0.69314718055994530942;
  const double n = std::floor(x / ln2 + 0.5);
  // The remainder stays within about 0.35 of zero, where the series converges fast, and ldexp puts
  // back the 2^n: x = 1 splits into n = 1 and r of about 0.307.
  const double r = x - n * ln2;
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < 20; ++k) {
    term = term * r / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(n));
}

double DetAtan2(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  // Dividing the smaller side by the larger keeps the ratio in the 0..1 range AtanUnit needs.
  double a = ay <= ax ? AtanUnit(ay / ax) : kPi / 2.0 - AtanUnit(ax / ay);
  if (x < 0.0) a = kPi - a;
  return y < 0.0 ? -a : a;
}

}  // namespace artwork
