/*
 * Checks how a line's points become the denser points that are stroked: controls are computed for
 * a whole line info, then the lines that survive are densified one by one. Lines of two or three
 * points keep their count, while from four points on the inner segments are sampled along a cubic
 * and the two end segments stay straight. The checks go from point counts to attributes, then to a
 * numpy evaluation of the same curves, and end with huge and non-finite coordinates.
 */
#include "engine/text/lines/EkLineSmoothing.h"

#include "engine/text/lines/EkLineInfo.h"
#include "tests/engine/text/lines/EkLineTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Runs both steps and gives one entry per surviving line. A dropped line leaves no empty entry, so
// an index here can differ from the line's index in the document.
std::vector<std::vector<SEkLineMeshPoint>> densified(const CEkLineInfo& info)
{
    std::vector<std::vector<SEkLineMeshPoint>> lines;
    for (const SEkLineControls& controls : EkComputeLineControls(info)) {
        lines.emplace_back();
        EkDensifyLine(controls.points, &lines.back());
    }
    return lines;
}

std::unique_ptr<CEkLineInfo> smoothingLineInfoOf(const std::string& linesExpression)
{
    const CEkJsonDocument document = EkPythonJsonDocument(
        "{'sceneWidth': 100, 'sceneHeight': 100, 'lines': " + linesExpression + "}");
    return std::unique_ptr<CEkLineInfo>(CEkLineInfo::create(document));
}

// A line of points at the given x positions on y = 0.
std::string lineAlongX(const std::string& xs)
{
    return "[{'id': 1, 'points': [{'position': {'x': x, 'y': 0}} for x in " + xs + "]}]";
}

struct SCountCase {
    const char* name;
    // A Python expression for a list of lines, so several lists can be joined with +.
    std::string lines;
    std::vector<size_t> pointCounts; // per surviving line
};

class EkLineSmoothingCountTest : public testing::TestWithParam<SCountCase> {};

// The whole vector is compared, so a line that should have been dropped fails the case as surely
// as a wrong count does. An empty vector means that no line survived.
TEST_P(EkLineSmoothingCountTest, DensifiesToTheExpectedPoints)
{
    const std::unique_ptr<CEkLineInfo> info = smoothingLineInfoOf(GetParam().lines);
    ASSERT_TRUE(info);
    std::vector<size_t> counts;
    for (const std::vector<SEkLineMeshPoint>& line : densified(*info))
        counts.push_back(line.size());
    EXPECT_EQ(counts, GetParam().pointCounts);
}

// In the last case the middle line has a single point and vanishes, so the expected counts are {2,
// 24} and not {2, 0, 24}.
INSTANTIATE_TEST_SUITE_P(
    Cases, EkLineSmoothingCountTest,
    testing::Values(SCountCase{"OnePointIsDropped", lineAlongX("[5]"), {}},
                    SCountCase{"TwoPointsAreASegment", lineAlongX("[0, 10]"), {2}},
                    SCountCase{"ThreePointsAreAPolyline", lineAlongX("[0, 10, 13]"), {3}},
                    // C0, the 21 samples of C1-C2 (m = 20), C2 and C3.
                    SCountCase{"FourPoints10Apart", lineAlongX("[0, 10, 20, 30]"), {24}},
                    SCountCase{"EmptyLineIsDropped", "[{'id': 1, 'points': []}]", {}},
                    SCountCase{"LinesKeepTheirOrder",
                               lineAlongX("[0, 10]") + " + " + lineAlongX("[1]") + " + " +
                                   lineAlongX("[0, 10, 20, 30]"),
                               {2, 24}}),
    [](const testing::TestParamInfo<SCountCase>& info) { return std::string(info.param.name); });

TEST(EkLineSmoothingTest, StraightEndSegmentsAndLinearAttributes)
{
    // Point i has width 2 + i, red i / 3 and alpha 1 - i / 3. C1 therefore has width 3 and C2
    // width 4, which is where the 3 + t below comes from.
    const std::unique_ptr<CEkLineInfo> info = smoothingLineInfoOf(
        "[{'id': 1, 'points': [{'position': {'x': 10 * i, 'y': 0}, 'width': 2 + i, "
        "'color': {'r': i / 3, 'a': 1 - i / 3}} for i in range(4)]}]");
    ASSERT_TRUE(info);
    const std::vector<SEkLineMeshPoint> line = densified(*info).at(0);
    ASSERT_EQ(line.size(), 24u);
    EXPECT_EQ(line[0].x, 0.0f);
    EXPECT_EQ(line[1].x, 10.0f); // the samples start at C1: the first segment stays straight
    // The last sample, line[21], has t = 20 / 21 and stops short of C2, so C2 follows as a point
    // of its own.
    EXPECT_EQ(line[22].x, 20.0f);
    EXPECT_EQ(line[23].x, 30.0f);
    // Widths and colours run linearly between C1 and C2 over t = k / 21.
    for (int k = 0; k <= 20; ++k) {
        // For k = 7, t is 1 / 3: width 3.333, red 0.444 and alpha 0.556.
        const float t = float(k) / 21.0f;
        EXPECT_NEAR(line[size_t(1 + k)].width, 3.0f + t, 1e-5f) << k;
        EXPECT_NEAR(line[size_t(1 + k)].red, (1.0f + t) / 3.0f, 1e-5f) << k;
        EXPECT_NEAR(line[size_t(1 + k)].alpha, 1.0f - (1.0f + t) / 3.0f, 1e-5f) << k;
        EXPECT_EQ(line[size_t(1 + k)].z, 0.0f);
    }
}

TEST(EkLineSmoothingTest, PointsCloserThanHalfAUnitAddNothingBetweenThem)
{
    // The gap from 10 to 10.4 is the short one; its neighbours are 10 long and would be sampled as
    // usual.
    const std::unique_ptr<CEkLineInfo> info =
        smoothingLineInfoOf(lineAlongX("[0, 10, 10.4, 20.4, 30.4]"));
    ASSERT_TRUE(info);
    const std::vector<SEkLineMeshPoint> line = densified(*info).at(0);
    // C0, nothing for C1-C2, 21 samples of C2-C3 starting at C2, C3, C4.
    ASSERT_EQ(line.size(), 24u);
    EXPECT_EQ(line[0].x, 0.0f);
    // C1 at 10 is missing from the result: a segment that gives no samples does not give its start
    // either, so x goes from 0 straight to 10.4.
    EXPECT_FLOAT_EQ(line[1].x, 10.4f);
}

// Curved lines against numpy's evaluation of the same cubics.
TEST(EkLineSmoothingTest, MatchesTheNumpyReference)
{
    // The lines cover a zigzag with changing width and colour, an ellipse that leaves both at
    // their defaults, and a line whose middle segment is about 0.22 long, too short to be sampled.
    const std::string document = EkPythonJson(
        "{'sceneWidth': 400, 'sceneHeight': 300, 'lines': ["
        "{'id': 1, 'points': [{'position': {'x': 50 + 40 * i, 'y': 150 + (60 if i % 2 else -45)},"
        " 'width': 3 + i, 'color': {'r': i / 8, 'g': 1 - i / 8, 'b': 0.5, 'a': 0.9}}"
        " for i in range(8)]},"
        "{'id': 2, 'points': [{'position': {'x': 200 + 90 * __import__('math').cos(a / 3),"
        " 'y': 150 + 70 * __import__('math').sin(a / 3)}} for a in range(12)]},"
        "{'id': 3, 'points': [{'position': {'x': 1, 'y': 2}}, {'position': {'x': 30, 'y': 40}},"
        " {'position': {'x': 30.2, 'y': 40.1}}, {'position': {'x': 90, 'y': 5}}]}]}");
    const std::string path = EkFreshTestFolder() + "/lines.json";
    // The temporary stream closes at the end of this statement, so the whole document is on disk
    // before the script opens it.
    std::ofstream(path) << document;
    int status = 0;
    const std::string reference =
        EkReadCommandOutput(EkTestPython() + " '" + EkBuildPath("EK_LINE_STROKE_SCRIPTS") +
                                "/EkLineSmoothingReference.py' '" + path + "'",
                            &status);
    ASSERT_EQ(status, 0);
    // The document API reads objects: the list goes in one.
    const CEkJsonDocument expected =
        CEkJsonDocument::fromJson(CEkByteArray(("{\"l\":" + reference + "}").c_str()));
    ASSERT_FALSE(expected.isNull()) << reference;
    const CEkJsonArray expectedLines = expected.object().value(CEkLatin1String("l")).toArray();

    // Parsed from the very text the script was given, so both sides start from the same digits.
    const std::unique_ptr<CEkLineInfo> info(CEkLineInfo::create(
        CEkJsonDocument::fromJson(CEkByteArray(document.data(), int(document.size())))));
    ASSERT_TRUE(info);
    const std::vector<std::vector<SEkLineMeshPoint>> lines = densified(*info);
    // The line and point counts are asserted before the loops index both sides in step.
    ASSERT_EQ(int(lines.size()), expectedLines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        const CEkJsonArray points = expectedLines.at(int(l)).toArray();
        ASSERT_EQ(int(lines[l].size()), points.size()) << "line " << l;
        for (size_t i = 0; i < lines[l].size(); ++i) {
            const SEkLineMeshPoint& got = lines[l][i];
            // The order must match the seven numbers the script prints for a point. The z
            // coordinate is not compared.
            const float values[7] = {got.x,     got.y,    got.width, got.red,
                                     got.green, got.blue, got.alpha};
            const CEkJsonArray want = points.at(int(i)).toArray();
            for (int c = 0; c < 7; ++c)
                EXPECT_NEAR(values[c], want.at(c).toDouble(), 1e-3)
                    << "line " << l << " point " << i << " component " << c;
        }
    }
}

TEST(EkLineSmoothingTest, HugeSegmentsAreSampledAtTheCap)
{
    const std::unique_ptr<CEkLineInfo> info =
        smoothingLineInfoOf(lineAlongX("[0, 1, 1e9, 1e9 + 1]"));
    ASSERT_TRUE(info);
    const std::vector<SEkLineControls> controls = EkComputeLineControls(*info);
    std::vector<SEkLineMeshPoint> line;
    // The 1 reports the one segment held to the cap, C1-C2, which is almost 1e9 long.
    EXPECT_EQ(EkDensifyLine(controls.at(0).points, &line), 1);
    // A segment cut into m steps gives m + 1 samples, as m = 20 gave 21 above. The other 3 points
    // are C0, C2 and C3.
    EXPECT_EQ(line.size(), size_t(EkMaxLineSegmentSamples) + 1 + 3);
}

TEST(EkLineSmoothingTest, NonFiniteSegmentsAddNothing)
{
    SEkLineControlPoint a;
    SEkLineControlPoint b;
    b.x = std::nanf("");
    std::vector<SEkLineMeshPoint> out;
    // A NaN coordinate gives no samples and still returns true, so it does not count as a capped
    // segment.
    EXPECT_TRUE(EkSampleLineSegment(a, b, &out));
    EXPECT_TRUE(out.empty());
    b.x = INFINITY;
    // An infinite length is held to the cap and reported by false. The vector is still empty
    // before this call, so the size below is what this call added.
    EXPECT_FALSE(EkSampleLineSegment(a, b, &out));
    EXPECT_EQ(out.size(), size_t(EkMaxLineSegmentSamples) + 1);
}

} // namespace
