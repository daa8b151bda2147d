#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/EkSpeedCurve.h"
#include "tests/engine/project/EkSpeedCurveReference.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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

// Every number of a curve text, in order.
inline std::vector<double> EkSpeedCurveNumbers(const std::string& text)
{
    std::vector<double> numbers;
    for (const char* p = text.c_str(); *p;) {
        char* end = nullptr;
        if (*p == '(' || *p == ',' || *p == ')') {
            ++p;
            continue;
        }
        numbers.push_back(std::strtod(p, &end));
        p = end;
    }
    return numbers;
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
