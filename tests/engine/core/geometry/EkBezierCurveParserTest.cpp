#include "engine/core/geometry/EkBezierCurve.h"

#include "engine/core/text/EkString.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::vector<double>> keyframes(const EkBezierCurve* curve)
{
    std::vector<std::vector<double>> all;
    for (EkBezierCurvePoint* k = EkGetBezierCurveFirstPoint(curve); k;
         k = EkGetBezierCurveNextPoint(curve, k)) {
        double record[10];
        EkGetBezierCurvePointData(curve, k, record);
        all.push_back({record[0], record[1], record[2], record[3], record[4], record[5]});
    }
    return all;
}

} // namespace

TEST(EkBezierCurveParser, ReadsTriplesAndWarnsAboutBadItems)
{
    struct Case {
        const char* text;
        std::vector<std::vector<double>> keyframes;
        std::string log;
    };
    const Case cases[] = {
        {"(0,0)(1,1)(2,2)(3,3)", {{0, 0, 1, 1, 2, 2}}, "Coordinates count is not multiple of 3!\n"},
        {"(0,0,1)(0,0)(-1,0)(1,0)", {{0, 0, -1, 0, 1, 0}}, "Invalid coordinates!\n"},
        {"( 1.5 , 2 )(0,)(2, 3e1)", {{1.5, 2, 0, 0, 2, 30}}, ""},
        {"(0,0)(0,0)(1,0) (4,2)(3,2)(5,2)", {{0, 0, 0, 0, 1, 0}, {4, 2, 3, 2, 5, 2}}, ""},
        {"(0,0)(-1,0)(1,0)(2", {{0, 0, -1, 0, 1, 0}}, ""},
        {"no items at all", {}, ""},
        {"(7)(1,2)", {}, "Invalid coordinates!\nCoordinates count is not multiple of 3!\n"},
    };
    for (const Case& c : cases) {
        EkLogCapture capture;
        EkBezierCurve* curve = EkParseBezierCurve(CEkString(c.text));
        ASSERT_NE(curve, nullptr) << c.text;
        EXPECT_EQ(keyframes(curve), c.keyframes) << c.text;
        EXPECT_EQ(capture.text(), c.log) << c.text;
        EkDestroyBezierCurve(curve);
    }
    EXPECT_EQ(EkParseBezierCurve(CEkString()), nullptr);
    EXPECT_EQ(EkParseBezierCurve(CEkString("")), nullptr);
}
