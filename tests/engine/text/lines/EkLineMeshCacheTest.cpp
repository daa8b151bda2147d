/*
 * Checks the cache that turns a line info into stroke meshes: a set is built on the first request,
 * handed back as it is on later ones, and leaves the cache when its line info is destroyed. Cache
 * and line info may go in either order, so both orders are run. Extreme coordinates and a line
 * info without a scene must still give a set that can be walked.
 */
#include "engine/text/lines/EkLineMeshCache.h"

#include "engine/text/lines/EkLineInfo.h"
#include "tests/engine/text/lines/EkLineTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The expression is pasted into a Python document, so comprehensions and sums such as 1e9 + 1 work
// in it. The caller owns the result and asserts it before use.
std::unique_ptr<CEkLineInfo> lineInfoOf(const std::string& linesExpression)
{
    const CEkJsonDocument document = EkPythonJsonDocument(
        "{'sceneWidth': 640, 'sceneHeight': 360, 'lines': " + linesExpression + "}");
    return std::unique_ptr<CEkLineInfo>(CEkLineInfo::create(document));
}

TEST(EkLineMeshCacheTest, SetsAreBuiltOnceAndLeaveWithTheirLineInfo)
{
    CEkLineMeshCache cache(EkLineCapRound, EkLineJoinRound);
    std::unique_ptr<CEkLineInfo> info =
        lineInfoOf("[{'id': 1, 'points': [{}, {'position': {'x': 100, 'y': 50}}]},"
                   " {'id': 2, 'points': [{}]},"
                   " {'id': 3, 'points': [{'position': {'x': x, 'y': 9}} for x in range(5)]}]");
    ASSERT_TRUE(info);
    const CEkLineMeshSet* set = cache.meshesFor(info.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->owner(), &cache);
    EXPECT_EQ(set->lineInfo(), info.get());
    EXPECT_EQ(set->meshes().size(), 2u); // the one-point line makes nothing
    EXPECT_EQ(cache.meshesFor(info.get()), set);
    EXPECT_EQ(cache.buildCount(), 1);
    EXPECT_EQ(cache.meshesFor(nullptr), nullptr);

    // Destroying the line info is what drops the set, so the set pointer must not be read after
    // this.
    info.reset();
    EXPECT_EQ(cache.setCount(), 0);
}

TEST(EkLineMeshCacheTest, ACacheMayGoBeforeItsLineInfos)
{
    // Both points take the default position: the segment has no length, yet the caches below still
    // make a mesh of it.
    std::unique_ptr<CEkLineInfo> info = lineInfoOf("[{'id': 1, 'points': [{}, {}]}]");
    ASSERT_TRUE(info);
    {
        CEkLineMeshCache first(EkLineCapRound, EkLineJoinRound);
        CEkLineMeshCache second(EkLineCapFlat, EkLineJoinBevel);
        EXPECT_EQ(first.meshesFor(info.get())->meshes().size(), 1u);
        EXPECT_EQ(second.meshesFor(info.get())->meshes()[0].vertices.size(), 10u);
    }
    info.reset(); // tells no cache: both have gone
}

// Absurd documents give odd meshes, or none, but never a crash or billions
// of points: over-long segments are sampled at the cap and logged.
TEST(EkLineMeshCacheTest, BadNumbersAreSurvived)
{
    struct SDocument {
        const char* lines;
        // Checked both ways: the sampling message must appear when this is true and be absent when
        // it is false.
        bool capped;
    };
    const SDocument documents[] = {
        {"[{'id': 1, 'points': [{'position': {'x': 0, 'y': 0}}, {'position': {'x': 1, 'y': 0}},"
         " {'position': {'x': 1e9, 'y': 0}}, {'position': {'x': 1e9 + 1, 'y': 0}}]}]",
         true},
        {"[{'id': 1, 'points': [{'position': {'x': 1e308, 'y': -1e308}, 'width': 1e39},"
         " {'position': {'x': 5, 'y': 5}}, {'position': {'x': -1e300, 'y': 2}},"
         " {'position': {'x': 6, 'y': 6}, 'width': -4}]}]",
         true},
        {"[{'id': 1, 'points': []}, {'id': 2, 'points': [{}, {}, {}, {}, {}]}]", false},
    };
    for (const SDocument& document : documents) {
        std::unique_ptr<CEkLineInfo> info = lineInfoOf(document.lines);
        ASSERT_TRUE(info) << document.lines;
        // Made anew for each document, so a message from the one before cannot satisfy the check.
        EkLogCapture log;
        CEkLineMeshCache cache(EkLineCapRound, EkLineJoinRound);
        for (const SEkLineMesh& mesh : cache.meshesFor(info.get())->meshes()) {
            EXPECT_LE(mesh.vertices.size(), size_t(EkMaxLineMeshVertices));
            // Indices count from the start of their own mesh, so they are held against that mesh's
            // vertices.
            for (uint16_t index : mesh.indices)
                ASSERT_LT(index, mesh.vertices.size());
        }
        EXPECT_EQ(log.contains("sampled at 16385 points only"), document.capped) << log.text();
    }
}

TEST(EkLineMeshCacheTest, NoMeshesWithoutAScene)
{
    // Filled by hand instead of by create(), so the scene size keeps its default. The set still
    // exists and is merely empty, unlike the null given for a null line info.
    CEkLineInfo info;
    info.lines.push_back(SEkLineInfoLine{1, {SEkLineInfoPoint{}, SEkLineInfoPoint{}}});
    CEkLineMeshCache cache(EkLineCapRound, EkLineJoinRound);
    EXPECT_TRUE(cache.meshesFor(&info)->meshes().empty());
}

} // namespace
