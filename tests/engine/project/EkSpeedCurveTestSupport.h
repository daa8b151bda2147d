#pragma once

#include "engine/core/EkString.h"
#include "engine/project/EkSpeedCurve.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// The converted curve of a text with its segment table; fails the test when
// the text is not a valid curve.
inline SEkSpeedCurveData EkSpeedCurveDataOf(const std::string& text)
{
    SEkSpeedCurveData data;
    data.curve = EkSpeedCurveFromString(CEkString(text.c_str()));
    EXPECT_TRUE(data.curve) << text;
    EXPECT_TRUE(EkSpeedCurveBuildSegments(data.curve, &data)) << text;
    return data;
}

// Runs a python3 reference script with the segments' control values (eight
// numbers each) and further arguments; answers the numbers it prints.
inline std::vector<double> EkRunSpeedCurveReference(const std::string& script,
                                                    const SEkSpeedCurveData& data,
                                                    const std::vector<double>& extra = {})
{
    std::string arguments;
    const auto add = [&](double v) {
        char number[40];
        std::snprintf(number, sizeof number, " %.17g", v);
        arguments += number;
    };
    for (double v : extra)
        add(v);
    for (const SEkSpeedCurveSegment& segment : data.segments) {
        for (double v : segment.x)
            add(v);
        for (double v : segment.y)
            add(v);
    }
    int status = 0;
    std::istringstream output(EkReadCommandOutput(EkPythonCommand(script, arguments), &status));
    EXPECT_EQ(status, 0);
    std::vector<double> numbers;
    for (double v; output >> v;)
        numbers.push_back(v);
    return numbers;
}

// Segments from the arguments after the first `skip`, and each segment's area
// by Simpson's rule over the Bezier parameter with 100,000 steps.
inline const char* const kEkSpeedCurveSimpson = R"(
import sys
import numpy as np

def segments(skip):
    v = [float(a) for a in sys.argv[1 + skip:]]
    return [(np.array(v[i:i + 4]), np.array(v[i + 4:i + 8])) for i in range(0, len(v), 8)]

def bezier(c, t):
    s = 1.0 - t
    return s**3 * c[0] + 3 * s * s * t * c[1] + 3 * s * t * t * c[2] + t**3 * c[3]

def derivative(c, t):
    s = 1.0 - t
    return 3 * s * s * (c[1] - c[0]) + 6 * s * t * (c[2] - c[1]) + 3 * t * t * (c[3] - c[2])

def area(x, y, steps=100000):
    t = np.linspace(0.0, 1.0, steps + 1)
    f = bezier(y, t) * derivative(x, t)
    weights = np.ones(steps + 1)
    weights[1:-1:2] = 4.0
    weights[2:-1:2] = 2.0
    return float(np.sum(weights * f) / (3.0 * steps))
)";
