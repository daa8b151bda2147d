/*
 * Feeds small scene documents to the line info parser and checks what it keeps, what it replaces
 * by defaults and what it refuses. Documents are written as Python expressions and converted to
 * JSON first. A table drives the cases about lines and points inside a valid scene, while separate
 * tests cover scene sizes that make the parser return null and a "lines" member of the wrong type.
 */
#include "engine/text/lines/EkLineInfo.h"

#include "tests/engine/text/lines/EkLineTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct SParseCase {
    const char* name;
    const char* lines; // a Python expression for the document's "lines"
    // Ids of the lines that survive, in document order; skipped lines leave no entry.
    std::vector<int32_t> ids;
    // Points of the first surviving line, which need not be the first in the document: in
    // NegativeIdSkipped it is the line with id 5.
    std::vector<SEkLineInfoPoint> firstLinePoints;
    const char* warning; // expected in the log, or null for none
};

// In the order x, y, width, red, green, blue, alpha.
const SEkLineInfoPoint kDefaultPoint{0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// An absent member takes its default, but a present one of the wrong type reads as zero: 'width':
// 'wide' gives 0, not 5. Ids follow the same split: a missing id becomes -1 and the line is
// skipped, while 3.5 reads as 0 and the line stays.
const SParseCase kParseCases[] = {
    {"EmptyPointIsOriginWidth5OpaqueBlack",
     "[{'id': 1, 'points': [{}]}]",
     {1},
     {kDefaultPoint},
     nullptr},
    {"EveryKeyRead",
     "[{'id': 7, 'points': [{'position': {'x': 3.5, 'y': -2}, 'color': {'r': 0.25, 'g': 0.5, "
     "'b': 0.75, 'a': 0.5}, 'width': 2.5}]}]",
     {7},
     {{3.5f, -2.0f, 2.5f, 0.25f, 0.5f, 0.75f, 0.5f}},
     nullptr},
    {"AbsentMembersKeepTheirOwnDefaults",
     "[{'id': 0, 'points': [{'position': {'y': 4}, 'color': {'g': 1}}]}]",
     {0},
     {{0.0f, 4.0f, 5.0f, 0.0f, 1.0f, 0.0f, 1.0f}},
     nullptr},
    {"PresentNonNumbersReadAsZero",
     "[{'id': 2, 'points': [{'position': {'x': 'a', 'y': None}, 'color': {'a': [1]}, "
     "'width': 'wide'}]}]",
     {2},
     {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
     nullptr},
    {"NonObjectPositionAndColourAreEmpty",
     "[{'id': 3, 'points': [{'position': 12, 'color': 'red'}, 5]}]",
     {3},
     {kDefaultPoint, kDefaultPoint},
     nullptr},
    {"NonArrayPointsAreEmpty", "[{'id': 4, 'points': {'x': 1}}]", {4}, {}, nullptr},
    {"NegativeIdSkipped",
     "[{'id': -1, 'points': [{}]}, {'id': 5, 'points': []}]",
     {5},
     {},
     "Invalid line info with id: -1"},
    {"MissingIdSkippedAsMinusOne", "[{'points': [{}]}]", {}, {}, "Invalid line info with id: -1"},
    {"FractionalIdReadsAsZero", "[{'id': 3.5, 'points': [{}]}]", {0}, {kDefaultPoint}, nullptr},
    {"NonObjectLineIsSkippedAsIdless", "[7]", {}, {}, "Invalid line info with id: -1"},
};

class EkLineInfoParseTest : public testing::TestWithParam<SParseCase> {};

TEST_P(EkLineInfoParseTest, ReadsTheDocument)
{
    const SParseCase& c = GetParam();
    EkLogCapture log;
    const CEkJsonDocument document = EkPythonJsonDocument(
        std::string("{'sceneWidth': 640, 'sceneHeight': 360, 'lines': ") + c.lines + "}");
    ASSERT_FALSE(document.isNull());
    CEkLineInfo* info = CEkLineInfo::create(document);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->sceneWidth, 640.0f);
    EXPECT_EQ(info->sceneHeight, 360.0f);
    std::vector<int32_t> ids;
    for (const SEkLineInfoLine& line : info->lines)
        ids.push_back(line.id);
    EXPECT_EQ(ids, c.ids);
    // With no surviving line there are no points to compare; the id check above has already
    // settled such a case.
    if (!info->lines.empty()) {
        const std::vector<SEkLineInfoPoint>& points = info->lines[0].points;
        ASSERT_EQ(points.size(), c.firstLinePoints.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const SEkLineInfoPoint& got = points[i];
            const SEkLineInfoPoint& want = c.firstLinePoints[i];
            // Exact comparison works because the table uses fractions such as 0.25 and 2.5, which
            // a float holds without rounding.
            EXPECT_EQ(std::vector<float>(
                          {got.x, got.y, got.width, got.red, got.green, got.blue, got.alpha}),
                      std::vector<float>({want.x, want.y, want.width, want.red, want.green,
                                          want.blue, want.alpha}))
                << "point " << i;
        }
    }
    if (c.warning)
        EXPECT_TRUE(log.contains(c.warning)) << log.text();
    else
        EXPECT_FALSE(log.contains("Invalid line info")) << log.text();
    // The parser returns a plain pointer that the caller has to delete.
    delete info;
}

INSTANTIATE_TEST_SUITE_P(Cases, EkLineInfoParseTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<SParseCase>& info) {
                             // Becomes part of the test's name, so each case needs a unique name
                             // of letters and digits.
                             return std::string(info.param.name);
                         });

// Points that cannot be placed on the output make no line info: a scene
// needs a positive, finite size.
TEST(EkLineInfoTest, DocumentWithoutUsableSceneIsRefused)
{
    // 1e300 is a valid double but lies beyond the float range of about 3.4e38, so it counts as not
    // finite. 'tall' fails as a height because it is not a number.
    const char* const roots[] = {
        "{'lines': []}",
        "{'sceneWidth': 640, 'lines': []}",
        "{'sceneWidth': 0, 'sceneHeight': 360}",
        "{'sceneWidth': -640, 'sceneHeight': 360}",
        "{'sceneWidth': 640, 'sceneHeight': 'tall'}",
        "{'sceneWidth': 1e300, 'sceneHeight': 360}",
        "[1, 2]",
    };
    for (const char* root : roots) {
        const CEkJsonDocument document = EkPythonJsonDocument(root);
        // Rules out a failed conversion, so that the null below comes from the parser's refusal.
        ASSERT_FALSE(document.isNull()) << root;
        EXPECT_EQ(CEkLineInfo::create(document), nullptr) << root;
    }
}

TEST(EkLineInfoTest, NonArrayLinesAreEmpty)
{
    // The scene itself is valid, so wrongly typed lines give an empty info instead of null.
    const CEkJsonDocument document =
        EkPythonJsonDocument("{'sceneWidth': 10, 'sceneHeight': 10, 'lines': {'id': 1}}");
    CEkLineInfo* info = CEkLineInfo::create(document);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->lines.empty());
    delete info;
}

} // namespace
