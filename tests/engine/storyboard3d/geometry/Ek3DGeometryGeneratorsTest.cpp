/*
 * Checks the plane, cube and sphere generators and the block layout of a custom mesh. A table
 * pairs a mesh factory with the counts it must give; one parameterised test builds each case and,
 * for closed meshes, recomputes the triangle normals from the indices to prove the winding. The
 * remaining tests pin single properties: the sphere's seam and poles, a cube of zero depth, reuse
 * of storage on regeneration, and the requests that allocate refuses.
 */
#include "engine/storyboard3d/geometry/Ek3DGeometryCube.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryPlane.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryShpere.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr uint32_t kAll = Ek3DAttributePositions | Ek3DAttributeTexCoords | Ek3DAttributeNormals;

struct SMeshCase {
    const char* name;
    // A factory and not a mesh, so that generation and its expectations run inside the test and
    // not while the static table is initialised.
    std::function<std::unique_ptr<CEk3DBasicGeometry>()> make;
    uint32_t topology;
    uint32_t vertices;
    uint32_t indices;
    bool closed;
};

std::unique_ptr<CEk3DBasicGeometry> plane(bool simple)
{
    auto mesh = std::make_unique<CEk3DGeometryPlane>();
    // An ASSERT would not compile here, because it returns without a value and this helper must
    // return the mesh. The isEmpty assertion in the test stops a case that generated nothing.
    EXPECT_TRUE(mesh->generate(2.0f, 1.0f, simple, kAll));
    return mesh;
}

std::unique_ptr<CEk3DBasicGeometry> cube(bool simple)
{
    auto mesh = std::make_unique<CEk3DGeometryCube>();
    EXPECT_TRUE(mesh->generate(2.0f, 1.0f, 3.0f, simple, kAll));
    return mesh;
}

std::unique_ptr<CEk3DBasicGeometry> sphere()
{
    auto mesh = std::make_unique<CEk3DGeometryShpere>();
    EXPECT_TRUE(mesh->generate(1.0f, kAll));
    return mesh;
}

// The counts factor into grids: the detailed plane has 26 x 26 vertices and 25 x 25 x 6 indices,
// the detailed cube six faces of 21 x 21 vertices and 20 x 20 x 6 indices, the sphere 31 rings of
// 61 vertices and 30 x 60 x 6 indices.
const SMeshCase kMeshes[] = {
    {"SimplePlane", [] { return plane(true); }, Ek3DTriangleStrip, 4, 0, false},
    {"Plane", [] { return plane(false); }, Ek3DTriangleList, 676, 3750, false},
    {"SimpleCube", [] { return cube(true); }, Ek3DTriangleList, 24, 36, true},
    {"Cube", [] { return cube(false); }, Ek3DTriangleList, 2646, 14400, true},
    {"Sphere", sphere, Ek3DTriangleList, 1891, 10800, true},
};

using Vec = std::array<double, 3>;

Vec vertexAt(const float* data, uint32_t vertex)
{
    return {data[vertex * 3], data[vertex * 3 + 1], data[vertex * 3 + 2]};
}

Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec minus(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

class Ek3DGeneratedMeshTest : public testing::TestWithParam<SMeshCase> {};

TEST_P(Ek3DGeneratedMeshTest, CountsTopologyAndWinding)
{
    const SMeshCase& c = GetParam();
    const auto mesh = c.make();
    ASSERT_FALSE(mesh->isEmpty());
    EXPECT_EQ(mesh->topology(), c.topology);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    EXPECT_EQ(mesh->isIndexed(), c.indices > 0);
    EXPECT_EQ(mesh->indexCount(), c.indices);
    EXPECT_EQ(mesh->attributes(), kAll);
    EXPECT_TRUE(mesh->modelMatrix().isIdentity());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mesh->positions()) % 64, 0u);
    if (!c.closed)
        return;
    // Every triangle of a closed mesh centred on the origin faces away from
    // it, and its stored normals agree with its geometric normal.
    const auto* indices = static_cast<const uint16_t*>(mesh->indices());
    int degenerate = 0;
    for (uint32_t t = 0; t < mesh->indexCount(); t += 3) {
        const Vec a = vertexAt(mesh->positions(), indices[t]);
        const Vec b = vertexAt(mesh->positions(), indices[t + 1]);
        const Vec d = vertexAt(mesh->positions(), indices[t + 2]);
        // Swapping the two edges would flip the sign, so their order is what ties the checks below
        // to the winding of the indices.
        const Vec normal = cross(minus(b, a), minus(d, a));
        // The length is twice the triangle's area. A collapsed triangle has no direction and would
        // fail the strict comparisons below, so it is counted instead.
        if (std::sqrt(dot(normal, normal)) < 1e-9) {
            ++degenerate; // the sphere's triangles at the poles
            continue;
        }
        const Vec centre = {(a[0] + b[0] + d[0]) / 3, (a[1] + b[1] + d[1]) / 3,
                            (a[2] + b[2] + d[2]) / 3};
        ASSERT_GT(dot(normal, centre), 0.0) << "triangle " << t / 3;
        for (int corner = 0; corner < 3; ++corner)
            ASSERT_GT(dot(normal, vertexAt(mesh->normals(), indices[t + corner])), 0.0)
                << "triangle " << t / 3;
    }
    // Each of the two pole rows loses one triangle in each of its 60 quads, 2 x 60 = 120. The
    // std::string makes this a comparison of text; two char pointers would compare addresses.
    EXPECT_EQ(degenerate, std::string(c.name) == "Sphere" ? 120 : 0);
}

INSTANTIATE_TEST_SUITE_P(Meshes, Ek3DGeneratedMeshTest, testing::ValuesIn(kMeshes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ek3DGeometryGeneratorsTest, SphereSeamRepeatsColumnZeroAndPolesCollapse)
{
    CEk3DGeometryShpere mesh;
    ASSERT_TRUE(mesh.generate(2.0f, kAll));
    const float* positions = mesh.positions();
    const float* uvs = mesh.texCoords();
    for (uint32_t ring = 0; ring <= 30; ++ring) {
        // Rings are stored one after the other, 61 vertices each: ring 30 runs from 1830 to 1890,
        // the last of the 1891 vertices. The last column repeats the first one's position but
        // carries u = 1.
        const uint32_t first = ring * 61, last = first + 60;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(positions[last * 3 + axis], positions[first * 3 + axis]) << ring;
        EXPECT_EQ(uvs[last * 2], 1.0f);
        EXPECT_EQ(uvs[last * 2 + 1], uvs[first * 2 + 1]);
    }
    // Ring 0 is the bottom pole at y = -radius and ring 30 the top one; each keeps all 61 vertices
    // instead of sharing one.
    for (uint32_t k = 0; k <= 60; ++k) {
        EXPECT_EQ(positions[k * 3], 0.0f);
        EXPECT_EQ(positions[k * 3 + 1], -2.0f);
        EXPECT_EQ(positions[k * 3 + 2], 0.0f);
        EXPECT_EQ(positions[(30 * 61 + k) * 3 + 1], 2.0f);
    }
    const SEk3DBoundingBox expected{-2, 2, -2, 2, -2, 2};
    EXPECT_EQ(mesh.boundingBox(), expected);
}

TEST(Ek3DGeometryGeneratorsTest, FlatCubeGivesBothZFacesTheNegativeNormal)
{
    CEk3DGeometryCube mesh;
    ASSERT_TRUE(mesh.generate(1.0f, 1.0f, 0.0f, true, kAll));
    // With four vertices a face, faces 4 and 5 are vertices 16 to 23. At depth 0 both lie in the
    // plane z = 0, and neither gets a normal of +1.
    for (uint32_t face : {4u, 5u})
        for (uint32_t v = face * 4; v < face * 4 + 4; ++v) {
            EXPECT_EQ(mesh.normals()[v * 3 + 2], -1.0f) << "face " << face;
            EXPECT_EQ(mesh.positions()[v * 3 + 2], 0.0f);
        }
}

TEST(Ek3DGeometryGeneratorsTest, PlaneWithoutNormalsOrTexCoordsAndRegeneration)
{
    CEk3DGeometryPlane mesh;
    ASSERT_TRUE(mesh.generate(4.0f, 2.0f, true, Ek3DAttributePositions));
    EXPECT_EQ(mesh.normals(), nullptr);
    EXPECT_EQ(mesh.texCoords(), nullptr);
    const SEk3DBoundingBox box{-2, 2, -1, 1, 0, 0};
    EXPECT_EQ(mesh.boundingBox(), box);
    const float* storage = mesh.positions();
    ASSERT_TRUE(mesh.generate(2.0f, 2.0f, true, Ek3DAttributePositions));
    EXPECT_EQ(mesh.positions(), storage) << "same layout: storage overwritten in place";
    // Half the new width of 2. The earlier width of 4 reached to -2, so this shows that the reused
    // block holds the new data.
    EXPECT_EQ(mesh.positions()[0], -1.0f);
    ASSERT_TRUE(mesh.generate(2.0f, 2.0f, false, kAll));
    EXPECT_EQ(mesh.vertexCount(), 676u);
    EXPECT_NE(mesh.normals(), nullptr);
}

TEST(Ek3DGeometryGeneratorsTest, AllocateChecksTopologyAndIndexTypes)
{
    CEk3DGeometryCustom mesh;
    EkLogCapture log;
    EXPECT_TRUE(mesh.allocate(nullptr, Ek3DTriangleList, 65535, true, IndexUInt16, 3, 1));
    // One vertex past the limit for 16-bit indices; the same count is accepted below with
    // IndexUInt32.
    EXPECT_FALSE(mesh.allocate(nullptr, Ek3DTriangleList, 65536, true, IndexUInt16, 3, 1));
    EXPECT_TRUE(log.contains("Indices of type IndexUInt16 can't represent vertices count geater "
                             "than 65535!"));
    EXPECT_EQ(mesh.vertexCount(), 65535u) << "a refusal leaves the mesh as it was";
    EXPECT_TRUE(mesh.allocate(nullptr, Ek3DTriangleList, 65536, true, IndexUInt32, 3, 7));
    EXPECT_EQ(mesh.indexSize(), 4u);
    EXPECT_FALSE(mesh.allocate(nullptr, 4, 3, false, 0, 0, 1));
    EXPECT_TRUE(log.contains("Unsupported topology mode!"));
    EXPECT_FALSE(mesh.allocate(nullptr, Ek3DTriangleList, 3, true, 2, 3, 1));
    EXPECT_TRUE(log.contains("Invalid indices type!"));
    // The parts of the block follow each other at 16-byte boundaries.
    ASSERT_TRUE(mesh.allocate(nullptr, Ek3DTriangleList, 3, true, IndexUInt16, 3, 7));
    const auto at = [&](const void* p) {
        return static_cast<const char*>(p) - reinterpret_cast<const char*>(mesh.positions());
    };
    // Three vertices need 36 bytes of positions, padded to 48, then 24 of texture coordinates,
    // padded to 32, then 36 of normals, padded to 48, which puts the indices at byte 128.
    EXPECT_EQ(at(mesh.texCoords()), 48);
    EXPECT_EQ(at(mesh.normals()), 48 + 32);
    EXPECT_EQ(at(mesh.indices()), 48 + 32 + 48);
}

} // namespace
