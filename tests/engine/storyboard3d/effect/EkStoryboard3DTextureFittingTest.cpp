// Texture coordinates fitted to the picture drawn on a layer.
#include "tests/engine/storyboard3d/effect/EkStoryboard3DLayerFixture.h"
#include "tests/engine/storyboard3d/geometry/EkGeometryFileTestFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using EkStoryboard3DTextureFittingTest = EkStoryboard3DLayerFixture;

// The smallest and largest u and v of a set of texture coordinates, which is the part of the
// picture they show.
struct SRange {
    float uMin, uMax, vMin, vMax;
};

// Reads the floats as u, v pairs. The limits start inverted, so the first pair replaces them all;
// an empty list returns them as they are, which expectRange() then reports as a failure.
SRange rangeOf(const std::vector<float>& texCoords)
{
    SRange range{1e9f, -1e9f, 1e9f, -1e9f};
    for (size_t i = 0; i + 1 < texCoords.size(); i += 2) {
        range.uMin = std::min(range.uMin, texCoords[i]);
        range.uMax = std::max(range.uMax, texCoords[i]);
        range.vMin = std::min(range.vMin, texCoords[i + 1]);
        range.vMax = std::max(range.vMax, texCoords[i + 1]);
    }
    return range;
}

void expectRange(const SRange& range, float uMin, float uMax, float vMin, float vMax)
{
    EXPECT_NEAR(range.uMin, uMin, 1e-6f);
    EXPECT_NEAR(range.uMax, uMax, 1e-6f);
    EXPECT_NEAR(range.vMin, vMin, 1e-6f);
    EXPECT_NEAR(range.vMax, vMax, 1e-6f);
}

// A cube layer that differs only in fill mode and shading, so the tests can tell the effect of
// each apart.
std::string cube(const char* fillMode, const char* shading = "noShading")
{
    return std::string("<layer id='L' geometryType='cube' shadingMode='") + shading +
           "'><geometryParamSet><param name='fillMode' value='" + fillMode +
           "'/></geometryParamSet></layer>";
}

} // namespace

TEST_F(EkStoryboard3DTextureFittingTest, CroppedCubeShowsTheMiddleSquareOnEveryFace)
{
    for (const char* shading : {"noShading", "standard"}) {
        SCOPED_TRACE(shading);
        std::unique_ptr<CEkStoryboard3DLayerInfo> cropped = info(cube("crop", shading));
        ASSERT_NE(cropped, nullptr);
        auto& mesh = static_cast<CEkStoryboard3DCubeLayerInfo&>(*cropped).mesh;
        // A plain pointer that keeps nothing alive. It is read again further down, after this
        // layer has moved to its own buffer, which relies on the shared cube being held elsewhere
        // too.
        CXraBuffer* shared = mesh.texCoordBuffer.Get();
        cropped->fitTextureCoordinates(m_context.get(), 1600, 900);
        ASSERT_NE(mesh.texCoordBuffer.Get(), shared) << "fitted into a buffer of its own";
        const std::vector<float> fitted = readBack(mesh.texCoordBuffer.Get());
        ASSERT_EQ(fitted.size(), size_t(mesh.vertexCount) * 2);
        // 16:9: u from (1 - 9/16) / 2 to its mirror on each of the six faces.
        const size_t face = fitted.size() / 6;
        // Relies on the vertices lying face after face in six equal runs. For 1600 x 900 the
        // margin is (1 - 0.5625) / 2 = 0.21875, and its mirror is 0.78125.
        for (size_t f = 0; f < 6; ++f)
            expectRange(rangeOf({fitted.begin() + f * face, fitted.begin() + (f + 1) * face}),
                        0.21875f, 0.78125f, 0.0f, 1.0f);
        // The ranges alone would not notice swapped corners, so the unlit cube's first face is
        // also checked value by value.
        if (std::string(shading) == "noShading") {
            // The quad's corners in their order: (0, 1), (0, 0), (1, 1), (1, 0).
            EXPECT_EQ(std::vector<float>(fitted.begin(), fitted.begin() + 8),
                      (std::vector<float>{0.21875f, 1, 0.21875f, 0, 0.78125f, 1, 0.78125f, 0}));
        }
        // Portrait pictures keep the middle rows.
        cropped->fitTextureCoordinates(m_context.get(), 900, 1600);
        // Fitting starts from the original coordinates, not from the last result: u is back to 0
        // to 1 here, although the call before had narrowed it.
        expectRange(rangeOf(readBack(mesh.texCoordBuffer.Get())), 0.0f, 1.0f, 0.21875f, 0.78125f);

        // The shared cube, and a stretched one, keep the whole picture.
        expectRange(rangeOf(readBack(shared)), 0.0f, 1.0f, 0.0f, 1.0f);
        std::unique_ptr<CEkStoryboard3DLayerInfo> stretched = info(cube("stretch", shading));
        auto& stretchedMesh = static_cast<CEkStoryboard3DCubeLayerInfo&>(*stretched).mesh;
        stretched->fitTextureCoordinates(m_context.get(), 1600, 900);
        // A stretched cube gets no buffer of its own; it goes on using the very one that the
        // cropped cube started with.
        EXPECT_EQ(stretchedMesh.texCoordBuffer.Get(), shared);
    }
}

TEST_F(EkStoryboard3DTextureFittingTest, OnlyFlatBilinearSurfacesAreCropped)
{
    // `more` adds parameters after the crop mode, so the flat and the skewed surface differ in
    // nothing else.
    const auto surface = [](const std::string& more) {
        return "<layer id='L' geometryType='bilinearSurface'><geometryParamSet>"
               "<param name='fillMode' value='crop'/>" +
               more + "</geometryParamSet></layer>";
    };
    // The default surface is 1280 x 720: a square picture shows its middle rows.
    std::unique_ptr<CEkStoryboard3DLayerInfo> flat = info(surface(""));
    ASSERT_NE(flat, nullptr);
    auto& mesh = static_cast<CEkStoryboard3DBilinearSurfaceLayerInfo&>(*flat).mesh;
    flat->fitTextureCoordinates(m_context.get(), 500, 500);
    const std::vector<float> fitted = readBack(mesh.texCoordBuffer.Get());
    // The surface is 16:9 and the picture 1:1, so 9/16 = 0.5625 of the height is visible. That
    // leaves a margin of 0.21875 above and below, while u keeps its full range.
    EXPECT_EQ(fitted, (std::vector<float>{0, 0.78125f, 0, 0.21875f, 1, 0.78125f, 1, 0.21875f}));
    // A picture wider than the surface shows its middle columns.
    flat->fitTextureCoordinates(m_context.get(), 3200, 900);
    // 3200 x 900 is 32:9, twice as wide as the surface, so half the width is visible: o = (1 -
    // 0.5) / 2 = 0.25, and u runs from 0.25 to 0.75.
    const float o = (1.0f - (16.0f / 9.0f) / (32.0f / 9.0f)) / 2;
    expectRange(rangeOf(readBack(mesh.texCoordBuffer.Get())), o, 1 - o, 0, 1);

    // Moving a single corner means the surface is no longer a rectangle. Crop is still asked for,
    // yet the coordinates stay in the shared buffer.
    std::unique_ptr<CEkStoryboard3DLayerInfo> skewed =
        info(surface("<param name='upperLeftX' value='-600'/>"));
    ASSERT_NE(skewed, nullptr);
    auto& patch = static_cast<CEkStoryboard3DBilinearSurfaceLayerInfo&>(*skewed).mesh;
    CXraBuffer* shared = patch.texCoordBuffer.Get();
    skewed->fitTextureCoordinates(m_context.get(), 500, 500);
    EXPECT_EQ(patch.texCoordBuffer.Get(), shared);

    // With no fill mode given the surface is not cropped, even for a picture of another ratio.
    std::unique_ptr<CEkStoryboard3DLayerInfo> stretched =
        info("<layer id='L' geometryType='bilinearSurface'/>");
    auto& stretchedMesh = static_cast<CEkStoryboard3DBilinearSurfaceLayerInfo&>(*stretched).mesh;
    CXraBuffer* plane = stretchedMesh.texCoordBuffer.Get();
    stretched->fitTextureCoordinates(m_context.get(), 500, 500);
    EXPECT_EQ(stretchedMesh.texCoordBuffer.Get(), plane);
}

TEST_F(EkStoryboard3DTextureFittingTest, GeometryFileCropStartsFromItsOwnCoordinates)
{
    // The layer names the file without a folder, so it has to be in m_folder before info() reads
    // the scene.
    std::filesystem::copy_file(EkWriteCgeCase("two-frames"), m_folder + "/shape.cge");
    // For loaded geometry, crop mode and expected ratio are attributes of the layer itself, not
    // geometry parameters like the fill mode of the cube.
    const auto loader = [](const char* attributes) {
        return std::string("<layer id='L' geometryType='geometryLoader' ") + attributes +
               "><geometryParamSet><param name='modelFile' value='shape.cge'/>"
               "</geometryParamSet></layer>";
    };
    std::unique_ptr<CEkStoryboard3DLayerInfo> cropped =
        info(loader("textureMappingMode='crop' expectedTextureAR='1'"));
    ASSERT_NE(cropped, nullptr);
    auto& loaded = static_cast<CEkStoryboard3DGeometryLoaderLayerInfo&>(*cropped);
    SEk3DVertexBufferDescriptor& mesh = loaded.subObjects[0].descriptor;
    ASSERT_NE(mesh.hostCopy, nullptr);
    CXraBuffer* shared = mesh.texCoordBuffer.Get();
    std::vector<float> own;
    // Collects the file's own coordinates from the interleaved host copy: vertex v starts at v *
    // hostCopyStride, and its u, v pair lies texCoordOffset bytes further on. Copying the bytes
    // avoids any demand on their alignment.
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        float uv[2];
        std::memcpy(uv,
                    static_cast<const char*>(mesh.hostCopy) + v * mesh.hostCopyStride +
                        mesh.texCoordOffset,
                    sizeof uv);
        own.insert(own.end(), {uv[0], uv[1]});
    }
    // Within 0.005 of the expected ratio nothing changes.
    cropped->fitTextureCoordinates(m_context.get(), 1002, 1000);
    // 1002 / 1000 is 1.002, only 0.002 from the expected 1, so not even a new buffer is made.
    EXPECT_EQ(mesh.texCoordBuffer.Get(), shared);
    // Twice as wide as expected: u halves about the middle, every time anew.
    for (int round = 0; round < 2; ++round) {
        // The scale is expected ratio over picture ratio, 1 / 2. A u of 1 becomes 0.75 in both
        // rounds; were the second to start from the first one's result, it would give 0.625.
        cropped->fitTextureCoordinates(m_context.get(), 2000, 1000);
        const std::vector<float> fitted = readBack(mesh.texCoordBuffer.Get());
        ASSERT_EQ(fitted.size(), own.size());
        for (size_t i = 0; i < own.size(); i += 2) {
            EXPECT_FLOAT_EQ(fitted[i], 0.5f * (own[i] - 0.5f) + 0.5f);
            EXPECT_FLOAT_EQ(fitted[i + 1], own[i + 1]);
        }
    }
    // Twice as tall: v halves.
    cropped->fitTextureCoordinates(m_context.get(), 1000, 2000);
    // The ratio is now 0.5, so the scale moves to v, and u returns to the file's own values after
    // the wide fits above.
    const std::vector<float> tall = readBack(mesh.texCoordBuffer.Get());
    for (size_t i = 0; i < own.size(); i += 2) {
        EXPECT_FLOAT_EQ(tall[i], own[i]);
        EXPECT_FLOAT_EQ(tall[i + 1], (own[i + 1] - 0.5f) * 0.5f + 0.5f);
    }
    EXPECT_EQ(readBack(shared), own) << "the cached file keeps its coordinates";

    std::unique_ptr<CEkStoryboard3DLayerInfo> stretched = info(loader(""));
    auto& plain = static_cast<CEkStoryboard3DGeometryLoaderLayerInfo&>(*stretched);
    stretched->fitTextureCoordinates(m_context.get(), 2000, 1000);
    // Without the crop attribute nothing is fitted. The second layer also holds the same buffer as
    // the first did, since both come from the one cached file.
    EXPECT_EQ(plain.subObjects[0].descriptor.texCoordBuffer.Get(), shared);
}
