/*
 * Checks stroke meshes by the pixels they cover and not by their vertices. A polyline is built
 * into meshes, their triangles are brought back to scene coordinates and written to a file, and a
 * script compares them with a stroke of the same polyline. The script answers in JSON, from which
 * the test reads how much was covered and how closely the two pictures agree.
 */
#include "engine/text/lines/EkLineMeshBuilder.h"

#include "tests/engine/text/lines/EkLineTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both sizes reach the script through int(), so they must stay whole numbers or the two pictures
// would differ in size.
constexpr float kSceneWidth = 240.0f;
constexpr float kSceneHeight = 160.0f;

struct SRasterCase {
    const char* name;
    float halfWidth;
    std::vector<std::pair<float, float>> polyline;
};

// The band and the round caps and joins (the fringe is the program's
// anti-aliasing, outside the stroke) rasterised by numpy beside
// ImageMagick's stroked polyline of the same width: they cover the same
// pixels but for a few along the edges.
class EkLineStrokeRasterTest : public testing::TestWithParam<SRasterCase> {};

TEST_P(EkLineStrokeRasterTest, CoversWhatImageMagickStrokes)
{
    const SRasterCase& c = GetParam();
    std::vector<SEkLineMeshPoint> points;
    std::string polyline;
    for (const auto& p : c.polyline) {
        // The width of a mesh point is half the stroke's width, so halfWidth goes in as it is.
        points.push_back(SEkLineMeshPoint{p.first, p.second, 0.0f, c.halfWidth, 1, 1, 1, 1});
        // Gives text such as "30.000000,80.000000 200.000000,60.000000 ", which the script
        // receives as one quoted argument.
        polyline += std::to_string(p.first) + "," + std::to_string(p.second) + " ";
    }
    std::vector<SEkLineMesh> meshes;
    CEkLineMeshBuilder(kSceneWidth, kSceneHeight, EkLineCapRound, EkLineJoinRound)
        .build(points, &meshes);

    std::vector<float> triangles;
    for (const SEkLineMesh& mesh : meshes) {
        // Three indices make a triangle, and they refer to the vertices of this mesh alone.
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const SEkLineVertex* corners[3] = {&mesh.vertices[mesh.indices[t]],
                                               &mesh.vertices[mesh.indices[t + 1]],
                                               &mesh.vertices[mesh.indices[t + 2]]};
            // One fringe corner is enough to leave a triangle out, since it then reaches beyond
            // the stroke's edge.
            if (EkIsFringeVertex(*corners[0]) || EkIsFringeVertex(*corners[1]) ||
                EkIsFringeVertex(*corners[2]))
                continue;
            for (const SEkLineVertex* corner : corners) {
                // The scene size must be the one the builder was given, or the triangles would
                // land elsewhere than the reference stroke.
                const SEkScenePoint p = EkScenePosition(*corner, kSceneWidth, kSceneHeight);
                triangles.push_back(float(p.x));
                triangles.push_back(float(p.y));
            }
        }
    }
    const std::string path = EkFreshTestFolder() + "/triangles.f32";
    // Bare floats in the machine's byte order, six per triangle, with no header. The temporary
    // stream closes here, before the script reads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(triangles.data()),
               std::streamsize(triangles.size() * sizeof(float)));

    int status = 0;
    const std::string output = EkReadCommandOutput(
        EkTestPython() + " '" + EkBuildPath("EK_LINE_STROKE_SCRIPTS") +
            "/EkLineStrokeRaster.py' '" + path + "' " + std::to_string(int(kSceneWidth)) + " " +
            std::to_string(int(kSceneHeight)) + " " + std::to_string(c.halfWidth) + " '" +
            polyline + "'",
        &status);
    ASSERT_EQ(status, 0) << output;
    const CEkJsonObject result =
        CEkJsonDocument::fromJson(CEkByteArray(output.data(), int(output.size()))).object();
    // Keeps a run in which nothing was drawn from passing.
    EXPECT_GT(result.value(CEkLatin1String("covered")).toInt(), 0);
    // Intersection over union: 1 would be identical coverage, and 0.97 leaves room for the pixels
    // along the edges.
    EXPECT_GE(result.value(CEkLatin1String("iou")).toDouble(), 0.97) << output;
    EXPECT_LE(result.value(CEkLatin1String("edgeGap")).toDouble(), 1.5) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, EkLineStrokeRasterTest,
    testing::Values(
        SRasterCase{"Segment", 6.0f, {{30, 80}, {200, 60}}},
        SRasterCase{"RightAngles", 8.0f, {{30, 30}, {200, 30}, {200, 130}, {60, 130}}},
        SRasterCase{"ZigzagTurningBothWays",
                    5.0f,
                    {{20, 140}, {60, 30}, {100, 120}, {140, 40}, {170, 100}, {220, 20}}},
        SRasterCase{"SharpTurn", 7.0f, {{20, 40}, {210, 80}, {30, 120}}},
        SRasterCase{"DenseCurve", 4.0f,
                    [] {
                        // 121 points from x = 20 to x = 212, with y between 30 and 130. Neighbours
                        // lie closer together than the stroke is wide, so the joins overlap
                        // heavily.
                        std::vector<std::pair<float, float>> curve;
                        for (int i = 0; i <= 120; ++i)
                            curve.emplace_back(20.0f + 1.6f * float(i),
                                               80.0f + 50.0f * std::sin(float(i) / 15.0f));
                        return curve;
                    }()}),
    [](const testing::TestParamInfo<SRasterCase>& info) { return std::string(info.param.name); });

} // namespace
