/*
 * Exercises the cache that hands out vertex buffers for generated meshes and for geometry files,
 * on a real OpenGL context. Generated shapes share one mesh and get their size from a matrix,
 * while files are shared by path under a use count that decides what may be evicted. The tests
 * compare buffer pointers to tell sharing from a new upload, read GPU contents back to check the
 * layout, and look in the captured log for refusals. The static functions that fill, update and
 * release a descriptor are tested without the cache object.
 */
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/core/text/EkString.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryPlane.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/storyboard3d/geometry/EkGeometryFileTestFiles.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

class Ek3DGeometryCacheTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gl) << "no OpenGL context"; }

    // What the GPU holds in a buffer once its staged writes are committed.
    std::vector<float> readBack(CXraBuffer* buffer)
    {
        // Writes to the buffer are staged, so they must be uploaded before the read. The GL name
        // is looked up for the current copy, as each copy is addressed by its index. Binding to
        // the copy-read target leaves the vertex and index bindings alone.
        auto* ogl = static_cast<CXraOglBuffer*>(buffer);
        EXPECT_TRUE(ogl->UploadBeforeUse());
        std::vector<float> values(size_t(buffer->GetSize()) / 4);
        m_gl.gl<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_COPY_READ_BUFFER,
                                                     ogl->GetGLName(int(ogl->GetCurrentCopy())));
        m_gl.gl<void (*)(GLenum, GLintptr, GLsizeiptr, void*)>("glGetBufferSubData")(
            GL_COPY_READ_BUFFER, 0, buffer->GetSize(), values.data());
        return values;
    }

    // The two-frames fixture under `count` names; returns the paths.
    std::vector<CEkString> geometryFiles(int count)
    {
        // The contents are identical but the paths differ, which is enough to give each copy its
        // own cache entry.
        const std::string source = EkWriteCgeCase("two-frames");
        std::vector<CEkString> paths;
        for (int i = 0; i < count; ++i) {
            const std::string path = EkTestFolder() + "/model" + std::to_string(i) + ".cge";
            std::filesystem::copy_file(source, path,
                                       std::filesystem::copy_options::overwrite_existing);
            paths.emplace_back(path.c_str());
        }
        return paths;
    }

    // Declared before the cache so that it is destroyed after it: the cache's buffers still have a
    // context when they go.
    XraOglTestContext m_gl{EkOpenGLCoreProfile};
    CEk3DGeometryCache m_cache;
};

TEST_F(Ek3DGeometryCacheTest, BuiltinMeshesAreSharedAndSizedByTheirMatrix)
{
    SEk3DVertexBufferDescriptor first, second;
    CEkMatrix4x4 matrix;
    ASSERT_TRUE(m_cache.getPlane(2.0f, 3.0f, false, first, matrix));
    ASSERT_TRUE(m_cache.getPlane(5.0f, 1.0f, false, second, matrix));
    EXPECT_EQ(first.positionNormalBuffer.Get(), second.positionNormalBuffer.Get());
    // The matrix is the one from the second call: the shared mesh has its corner at 0.5, and 0.5 *
    // 5 = 2.5.
    EXPECT_EQ(matrix.map(CEkVector3D(0.5f, 0.5f, 0.0f)).x(), 2.5f);
    EXPECT_EQ(first.vertexCount, 676u);
    EXPECT_EQ(first.attributes, 7u);

    // The flag selects a simple mesh of four vertices without indices. The descriptor filled
    // earlier is passed in again and simply overwritten, which populateVertexBuffers would refuse.
    ASSERT_TRUE(m_cache.getPlane(1.0f, 1.0f, true, second, matrix));
    EXPECT_EQ(second.vertexCount, 4u);
    EXPECT_FALSE(second.indexed);
    EXPECT_EQ(second.attributes, 3u);

    SEk3DVertexBufferDescriptor cube, cubeAgain, sphere, grid;
    ASSERT_TRUE(m_cache.getCube(1.0f, 2.0f, 3.0f, false, cube, matrix));
    EXPECT_EQ(matrix.map(CEkVector3D(0.5f, 0.5f, 0.5f)).z(), 1.5f);
    ASSERT_TRUE(m_cache.getCube(4.0f, 4.0f, 4.0f, false, cubeAgain, matrix));
    EXPECT_EQ(cube.indexBuffer.Get(), cubeAgain.indexBuffer.Get());
    EXPECT_EQ(cube.vertexCount, 2646u);
    ASSERT_TRUE(m_cache.getCube(1.0f, 1.0f, 1.0f, true, cubeAgain, matrix));
    EXPECT_NE(cube.indexBuffer.Get(), cubeAgain.indexBuffer.Get()) << "the simple cube is its own";
    ASSERT_TRUE(m_cache.getSphere(3.0f, sphere, matrix));
    // The shared sphere has radius 1, so the matrix scales by the radius itself; planes and cubes
    // span -0.5 to 0.5 and scale by their full extents.
    EXPECT_EQ(matrix.map(CEkVector3D(0.0f, 1.0f, 0.0f)).y(), 3.0f);
    EXPECT_EQ(sphere.indexCount, 10800u);
    ASSERT_TRUE(m_cache.getSurfaceGrid(grid));
    EXPECT_EQ(grid.attributes, 3u);
    EXPECT_NE(grid.positionNormalBuffer.Get(), first.positionNormalBuffer.Get());
    EXPECT_EQ(sphere.hostCopy, nullptr) << "generated meshes keep no host copy";

    // Released, the slots are uploaded again on the next request.
    m_cache.releaseResources(false);
    SEk3DVertexBufferDescriptor again;
    ASSERT_TRUE(m_cache.getSphere(1.0f, again, matrix));
    // The old descriptor still holds its buffer, so the address cannot have been reused and a
    // different pointer means a new upload.
    EXPECT_NE(again.positionNormalBuffer.Get(), sphere.positionNormalBuffer.Get());
}

TEST_F(Ek3DGeometryCacheTest, UploadedBuffersEqualTheHostCopyAndMissingNormalsFaceTheViewer)
{
    const std::vector<CEkString> paths = geometryFiles(1);
    std::vector<SEk3DGeometryInstance> instances;
    SEk3DBoundingBox box;
    m_cache.loadGeometryFile(paths[0], instances, box);
    ASSERT_EQ(instances.size(), 2u);
    // The box covers both instances: the second one lies at z = 0.5 and supplies maxZ.
    EXPECT_EQ(box, (SEk3DBoundingBox{-1, 1, -1, 1, 0, 0.5f}));

    // This refers into the instances vector, which must not be loaded into again while the
    // descriptor is being read.
    const SEk3DVertexBufferDescriptor& lit = instances[0].descriptor;
    ASSERT_NE(lit.hostCopy, nullptr);
    // A host vertex interleaves position (12 bytes), texture coordinates (8) and normal (12),
    // hence the offsets 12 and 20 and the stride 32.
    EXPECT_EQ(lit.hostCopyStride, 32u);
    EXPECT_EQ(lit.texCoordOffset, 12u);
    EXPECT_EQ(lit.normalOffset, 20u);
    const std::vector<float> positionNormals = readBack(lit.positionNormalBuffer.Get());
    const std::vector<float> texCoords = readBack(lit.texCoordBuffer.Get());
    // The GPU side splits that vertex in two: six floats of position and normal in one buffer, two
    // of texture coordinates in another. Vertex 1, for instance, starts at host byte 32, at float
    // 6 of the first buffer and at float 2 of the second. In the host copy, floats 3 and 5 are
    // bytes 12 and 20.
    for (uint32_t v = 0; v < lit.vertexCount; ++v) {
        const auto* host = reinterpret_cast<const float*>(static_cast<const char*>(lit.hostCopy) +
                                                          v * lit.hostCopyStride);
        EXPECT_EQ(std::memcmp(&positionNormals[v * 6], host, 12), 0) << v;
        EXPECT_EQ(std::memcmp(&positionNormals[v * 6 + 3], host + 5, 12), 0) << v;
        EXPECT_EQ(std::memcmp(&texCoords[v * 2], host + 3, 8), 0) << v;
    }
    const std::vector<float> indexWords = readBack(lit.indexBuffer.Get());
    uint16_t indices[6];
    // The read-back returns floats, but the buffer holds 16-bit indices, two to a word, so the
    // bytes are copied out unconverted.
    std::memcpy(indices, indexWords.data(), sizeof indices);
    EXPECT_EQ(indices[2], 2);
    EXPECT_EQ(indices[5], 3);

    const SEk3DVertexBufferDescriptor& bare = instances[1].descriptor;
    EXPECT_EQ(bare.attributes, 1u);
    // The host copy has positions only, yet the GPU buffer keeps six floats per vertex, with the
    // absent normal filled in as (0, 0, 1).
    EXPECT_EQ(bare.hostCopyStride, 12u);
    EXPECT_FALSE(bare.texCoordBuffer);
    const std::vector<float> bareValues = readBack(bare.positionNormalBuffer.Get());
    for (uint32_t v = 0; v < bare.vertexCount; ++v) {
        EXPECT_EQ(bareValues[v * 6 + 2], 0.5f);
        EXPECT_EQ(bareValues[v * 6 + 3], 0.0f);
        EXPECT_EQ(bareValues[v * 6 + 4], 0.0f);
        EXPECT_EQ(bareValues[v * 6 + 5], 1.0f);
    }
    m_cache.releaseGeometryFile(paths[0]);
}

TEST_F(Ek3DGeometryCacheTest, PopulatingTwiceIsRefusedAndTexCoordsNeedEveryVertex)
{
    CEk3DGeometryPlane plane;
    ASSERT_TRUE(plane.generate(1.0f, 1.0f, true, 3));
    SEk3DVertexBufferDescriptor descriptor;
    ASSERT_TRUE(CEk3DGeometryCache::populateVertexBuffers(descriptor, plane));
    CXraBuffer* buffer = descriptor.positionNormalBuffer.Get();
    EkLogCapture log;
    EXPECT_FALSE(CEk3DGeometryCache::populateVertexBuffers(descriptor, plane));
    EXPECT_TRUE(log.contains("Can't re-populate vertex buffer descriptor!"));
    // The refusal leaves the first buffers in place.
    EXPECT_EQ(descriptor.positionNormalBuffer.Get(), buffer);

    const std::vector<float> before = readBack(descriptor.texCoordBuffer.Get());
    const float flipped[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    // The count is in vertices, not floats: the eight values make four vertices, and a count of 3
    // does not match the descriptor.
    EXPECT_FALSE(CEk3DGeometryCache::updateTexCoords(descriptor, flipped, 3));
    EXPECT_TRUE(log.contains("Input vertices count is not valid!!"));
    // Committing first makes sure that a write staged by the refused call would show up in the
    // comparison.
    m_gl->CommitBufferUploads();
    EXPECT_EQ(readBack(descriptor.texCoordBuffer.Get()), before);
    ASSERT_TRUE(CEk3DGeometryCache::updateTexCoords(descriptor, flipped, 4));
    m_gl->CommitBufferUploads();
    EXPECT_EQ(readBack(descriptor.texCoordBuffer.Get()),
              std::vector<float>(std::begin(flipped), std::end(flipped)));

    SEk3DVertexBufferDescriptor broken = descriptor;
    broken.texCoordBuffer.Reset();
    EXPECT_FALSE(CEk3DGeometryCache::updateTexCoords(broken, flipped, 4));
    EXPECT_TRUE(log.contains("Input texcoord vertices buffer is invalid!!"));
    // Without texture coordinates among the attributes, the missing buffer no longer matters and
    // the call succeeds.
    broken.attributes = 1;
    EXPECT_TRUE(CEk3DGeometryCache::updateTexCoords(broken, flipped, 4)) << "nothing to update";

    // Bones and tangents need buffers of their own once the attributes name them.
    SEk3DVertexBufferDescriptor skinned = descriptor;
    skinned.attributes |= Ek3DAttributeBones | Ek3DAttributeTangents;
    EXPECT_FALSE(skinned.isPopulated());
    // Only the presence of a buffer is tested here, so the position buffer can serve for both
    // bones and tangents.
    skinned.boneBuffer = skinned.positionNormalBuffer;
    EXPECT_FALSE(skinned.isPopulated());
    skinned.tangentBuffer = skinned.positionNormalBuffer;
    EXPECT_TRUE(skinned.isPopulated());
    // Drops the extra references to the position buffer before the descriptor itself is released.
    skinned = SEk3DVertexBufferDescriptor();

    CEk3DGeometryCache::releaseVertexBuffers(descriptor);
    EXPECT_FALSE(descriptor.isPopulated());
    EXPECT_EQ(descriptor.vertexCount, 0u);
    EXPECT_FALSE(descriptor.positionNormalBuffer);
}

TEST_F(Ek3DGeometryCacheTest, AxisAlignedBilinearSurfaceIsDrawnAsAPlane)
{
    const CEkVector3D upperLeft(-1, 1, 0), lowerLeft(-1, -1, 0), upperRight(1, 1, 0);
    // Raising one corner by 0.02 is already enough for the surface to stop counting as a plane.
    const CEkVector3D lowerRight(1, -1, 0), lifted(1, -1, 0.02f);
    EXPECT_TRUE(
        CEk3DGeometryCache::isDegeneratedPlane(upperLeft, lowerLeft, upperRight, lowerRight));
    EXPECT_FALSE(CEk3DGeometryCache::isDegeneratedPlane(upperLeft, lowerLeft, upperRight, lifted));
    SEk3DVertexBufferDescriptor descriptor;
    CEkMatrix4x4 matrix;
    ASSERT_TRUE(m_cache.getDegeneratedBilinearPlane(upperLeft, lowerLeft, upperRight, lowerRight,
                                                    true, descriptor, matrix));
    CEkMatrix4x4 expected;
    // The shared plane spans -0.5 to 0.5, so a scale of 2 reaches the corners at -1 and 1.
    expected.scale(2.0f, 2.0f);
    EXPECT_TRUE(std::equal(matrix.constData(), matrix.constData() + 16, expected.constData()))
        << "scale (2, 2), no translation";
    EXPECT_EQ(descriptor.vertexCount, 4u);

    // Shifted, the plane is translated to the rectangle's centre.
    ASSERT_TRUE(m_cache.getDegeneratedBilinearPlane({1, 3, 2}, {1, 1, 2}, {5, 3, 2}, {5, 1, 2},
                                                    false, descriptor, matrix));
    // The rectangle is 4 by 2 around (3, 2), so the plane's corner lands at 0.5 * 4 + 3 = 5 and
    // 0.5 * 2 + 2 = 3.
    const CEkVector3D corner = matrix.map(CEkVector3D(0.5f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(corner.x(), 5.0f);
    EXPECT_FLOAT_EQ(corner.y(), 3.0f);
    EXPECT_FLOAT_EQ(corner.z(), 0.0f) << "z is not translated";

    EkLogCapture log;
    EXPECT_FALSE(m_cache.getDegeneratedBilinearPlane(upperLeft, lowerLeft, upperRight, lifted, true,
                                                     descriptor, matrix));
    EXPECT_TRUE(log.contains("The bilinear surface is not a degenerated plane!"));
}

TEST_F(Ek3DGeometryCacheTest, FilesAreSharedByUseCountAndUnusedOnesEvictedBeyondTwenty)
{
    const std::vector<CEkString> paths = geometryFiles(22);
    std::vector<SEk3DGeometryInstance> instances, again;
    SEk3DBoundingBox box;
    for (int i = 0; i < 21; ++i)
        m_cache.loadGeometryFile(paths[i], instances, box);
    EXPECT_EQ(m_cache.geometryFileCount(), 21u) << "every entry in use: nothing evicted";

    m_cache.loadGeometryFile(paths[0], again, box);
    EXPECT_EQ(m_cache.useCount(paths[0]), 2);
    // Loads the path a third time, to compare the buffers of two separate hits.
    m_cache.loadGeometryFile(paths[0], instances, box);
    EXPECT_EQ(instances[0].descriptor.positionNormalBuffer.Get(),
              again[0].descriptor.positionNormalBuffer.Get())
        << "a hit shares the buffers";

    m_cache.releaseGeometryFile(paths[3]);
    EXPECT_EQ(m_cache.useCount(paths[3]), 0);
    EXPECT_EQ(m_cache.geometryFileCount(), 21u) << "a release evicts nothing";
    // Loading is what evicts: the one unused entry goes as the new one arrives, and the count
    // stays at 21 because all the others are in use.
    m_cache.loadGeometryFile(paths[21], instances, box);
    EXPECT_EQ(m_cache.geometryFileCount(), 21u);
    // An absent path also reports 0, as the unused entry did before, so it is the unchanged file
    // count above that shows the eviction.
    EXPECT_EQ(m_cache.useCount(paths[3]), 0) << "evicted";
    EXPECT_EQ(m_cache.useCount(paths[21]), 1);

    // Released more often than loaded, an entry goes below zero and stays
    // evictable.
    EkLogCapture log;
    m_cache.releaseGeometryFile(paths[5]);
    m_cache.releaseGeometryFile(paths[5]);
    // One load and two releases: 1, 0, -1.
    EXPECT_EQ(m_cache.useCount(paths[5]), -1);
    m_cache.releaseGeometryFile(CEkString("/nowhere.cge"));
    EXPECT_TRUE(log.contains("Invalid geometry file path!"));

    m_cache.releaseResources(false);
    // Of the 21 entries, the one at -1 is dropped although its count is not exactly zero.
    EXPECT_EQ(m_cache.geometryFileCount(), 20u) << "only the unused entry goes";
    EXPECT_FALSE(log.contains("Geometry usage counter abnormal!"));
    // Forcing the release also drops entries still in use and logs that. The log is captured
    // across both calls, so its absence had to be checked before this one.
    m_cache.releaseResources(true);
    EXPECT_EQ(m_cache.geometryFileCount(), 0u);
    EXPECT_TRUE(log.contains("Geometry usage counter abnormal!"));
}

TEST_F(Ek3DGeometryCacheTest, FailedLoadCachesNothing)
{
    const std::string bad = EkWriteCgeCase("version-2");
    // The vector and the box start out filled, so that the checks below can tell a reset from
    // outputs left untouched.
    std::vector<SEk3DGeometryInstance> instances(1);
    SEk3DBoundingBox box{1, 2, 3, 4, 5, 6};
    EkLogCapture log;
    m_cache.loadGeometryFile(CEkString(bad.c_str()), instances, box);
    EXPECT_TRUE(instances.empty());
    EXPECT_EQ(box, SEk3DBoundingBox());
    EXPECT_EQ(m_cache.geometryFileCount(), 0u);
    EXPECT_TRUE(log.contains("Failed to create GEO reader for " + bad));
    // An empty path adds no entry either.
    m_cache.loadGeometryFile(CEkString(), instances, box);
    EXPECT_EQ(m_cache.geometryFileCount(), 0u);
}

} // namespace
