#pragma once

// Polynomial solvers and speed integrals of cubic Bezier segments, in double
// precision. Roots are stored in ascending order.

// Parameters t in 0..1 where the time polynomial of the controls x0..x3
// equals x; -1 when every t does (a constant segment at x).
int EkCubicBezierSolveX(double x0, double x1, double x2, double x3, double x, double* roots);

// Roots of a t^3 + b t^2 + c t + d. A true cubic keeps only roots in 0..1;
// when it degenerates (|a| < 1e-8) the lower-degree roots are not limited.
int EkSolveCubic(double a, double b, double c, double d, double* roots);

// Roots of a t^2 + b t + c, not limited to 0..1.
int EkSolveQuadratic(double a, double b, double c, double* roots);

// Smallest and largest value of the one-dimensional cubic Bezier over 0..1.
void EkCubicBezierRange(double a, double b, double c, double d, double* minimum, double* maximum);

// The integral from 0 to t of Q(s) P'(s) for time controls P and value
// controls Q: the area under the value curve plotted against time.
double EkBezierSpeedIntegral(const double* p, const double* q, double t);
double EkBezierSpeedIntegralOffset(const double* p, const double* q, double target, double t);
double EkBezierSpeedIntegrand(const double* p, const double* q, double t);
