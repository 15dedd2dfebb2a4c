#pragma once
// Transcendental functions built from + - * / and sqrt only, so that the
// artwork comes out byte for byte the same with any compiler, optimisation
// level or C library (the generated files are committed and checked).
// Accurate to about 1e-12, far below what an 8-bit channel can show.

namespace artwork {

constexpr double kPi = 3.14159265358979323846;

double DetSin(double x);
double DetCos(double x);
double DetExp(double x);
// Angle of (x, y) in radians, in (-pi, pi]; 0 for the origin.
double DetAtan2(double y, double x);

}  // namespace artwork
