#pragma once

#include "engine/core/geometry/EkBezierCurve.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

// Speed curves for tests and benchmarks, and the area under a curve by
// Simpson's rule as an independent reference.

// The text of a random valid speed curve: keyframes in increasing x with
// speeds and handle heights in [0.1, 10] and handles that stay within a third
// of the neighbouring gaps.
inline std::string EkRandomSpeedCurveText(std::mt19937& random, int keyframes)
{
    std::uniform_real_distribution<double> gap(0.2, 3.0);
    std::uniform_real_distribution<double> speed(0.1, 10.0);
    std::uniform_real_distribution<double> reach(0.05, 0.33);
    std::vector<double> xs{std::uniform_real_distribution<double>(-5.0, 5.0)(random)};
    for (int k = 1; k < keyframes; ++k)
        xs.push_back(xs.back() + gap(random));
    std::string text;
    const auto point = [&](double x, double y) {
        char group[80];
        std::snprintf(group, sizeof group, "(%.17g,%.17g)", x, y);
        text += group;
    };
    for (int k = 0; k < keyframes; ++k) {
        const double before = k > 0 ? xs[size_t(k)] - xs[size_t(k - 1)] : 0.0;
        const double after = k + 1 < keyframes ? xs[size_t(k + 1)] - xs[size_t(k)] : 0.0;
        point(xs[size_t(k)], speed(random));
        point(xs[size_t(k)] - before * reach(random), speed(random));
        point(xs[size_t(k)] + after * reach(random), speed(random));
    }
    return text;
}

// The area under the curve from x0 to x1 by Simpson's rule over the curve's
// values, with an even number of steps between each two keyframes (where the
// speed's slope may jump).
inline double EkSimpsonCurveArea(const EkBezierCurve* curve, double x0, double x1, int steps)
{
    const auto piece = [&](double from, double to) {
        const double h = (to - from) / steps;
        double sum = 0.0;
        for (int i = 0; i <= steps; ++i)
            sum += (i == 0 || i == steps ? 1
                    : i % 2              ? 4
                                         : 2) *
                   EkEvaluateBezierCurve(curve, from + i * h);
        return sum * h / 3.0;
    };
    double area = 0.0;
    double from = x0;
    for (EkBezierCurvePoint* k = EkGetBezierCurveFirstPoint(curve); k;
         k = EkGetBezierCurveNextPoint(curve, k)) {
        double record[10];
        EkGetBezierCurvePointData(curve, k, record);
        if (record[0] <= from)
            continue;
        if (record[0] >= x1)
            break;
        area += piece(from, record[0]);
        from = record[0];
    }
    return area + piece(from, x1);
}
