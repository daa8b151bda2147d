// Layer infos of every kind: geometry type, bounds, meshes, and the layers
// that give none.
#include "tests/engine/storyboard3d/EkCaftoolTestSequence.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DLayerFixture.h"
#include "tests/engine/storyboard3d/geometry/EkGeometryFileTestFiles.h"

#include <filesystem>
#include <fstream>

namespace {

// Adds the files that the descriptions below refer to by bare name; a test has to call
// writeSources() before it asks for an info that needs them.
class EkStoryboard3DLayerInfoTest : public EkStoryboard3DLayerFixture {
protected:
    // The picture and geometry file the descriptions name.
    void writeSources()
    {
        // A quarter of the 1280 x 720 input each way. With the input as high as the scene the
        // scale is 720 / 720 = 1, so the plane spans -160 to 160 and -90 to 90.
        picture("still.png", 320, 180);
        std::filesystem::copy_file(EkWriteCgeCase("two-frames"), m_folder + "/shape.cge");
    }
};

// caftool takes seconds to start: only this suite waits for its sequence.
class EkStoryboard3DCafLayerInfoTest : public EkStoryboard3DLayerFixture {
protected:
    // Runs once before the suite's first test; the tests then copy the finished sequence out of
    // the shared folder.
    static void SetUpTestSuite() { EkWriteCaftoolSequence(sequenceFolder()); }
    static std::string sequenceFolder() { return EkCaftoolSequenceFolder("layer-info-sequence"); }
};

// One source for each outcome: a picture that writeSources() makes, the effect's input (':1'), and
// a file that is never written.
const char* const kSources = "<imageSource id='png' path='still.png'/>"
                             "<imageSource id='in' path=':1'/>"
                             "<imageSource id='lost' path='missing.png'/>";

// The attributes land in the layer tag itself and the values inside its geometryParamSet, so
// shadingMode belongs in the former and radius in the latter.
std::string params(const std::string& kind, const std::string& values,
                   const std::string& attributes = "")
{
    return "<layer id='L' geometryType='" + kind + "' " + attributes + "><geometryParamSet>" +
           values + "</geometryParamSet></layer>";
}

// The value is put between apostrophes unescaped, so it must not contain one.
std::string infoParam(const char* name, const char* value)
{
    return std::string("<param name='") + name + "' value='" + value + "'/>";
}

struct SKindCase {
    const char* name;
    std::string layer;
    bool withContext; // the context's host caches instead of the texture caches
    // As the rows show: 0 plane, 1 bilinear surface, 2 bicubic surface, 3 cube, 4 sphere, 5
    // geometry file. The loop branches on 4 and 5, so these numbers matter beyond the comparison.
    int32_t type;
    SEk3DBoundingBox bounds;
    bool surfaceProgram;
    uint32_t attributes;
};

} // namespace

TEST_F(EkStoryboard3DLayerInfoTest, EveryKindHasItsTypeBoundsAndMesh)
{
    writeSources();
    // Sizes are centred on the origin: a cube 200 wide spans -100 to 100. Type and program are
    // separate, as both bilinear rows have type 1 but only the skewed one needs the surface
    // program. The bulging row lifts one inner control point of a cubic edge by 300; its weight
    // 3t(1-t)² peaks at t = 1/3 with 4/9, so the edge rises to about 133.3 and not to 300.
    // Standard shading raises the vertex attributes from 3 to 7.
    const SKindCase cases[] = {
        // A picture as tall as the input (720) is as tall as the scene.
        {"PngPlane",
         "<layer id='L' geometryType='plane' source='png'/>",
         false,
         0,
         {-160, 160, -90, 90, 0, 0},
         false,
         3},
        {"PngPlaneFromTheContextCache",
         "<layer id='L' geometryType='plane' source='png'/>",
         true,
         0,
         {-160, 160, -90, 90, 0, 0},
         false,
         3},
        {"LitInputPlane",
         "<layer id='L' geometryType='plane' source='in' shadingMode='standard'/>",
         false,
         0,
         {-640, 640, -360, 360, 0, 0},
         false,
         7},
        {"Cube",
         params("cube",
                infoParam("width", "200") + infoParam("height", "100") + infoParam("depth", "50")),
         false,
         3,
         {-100, 100, -50, 50, -25, 25},
         false,
         3},
        {"LitSphere",
         params("sphere", infoParam("radius", "30"), "shadingMode='standard'"),
         false,
         4,
         {-30, 30, -30, 30, -30, 30},
         false,
         7},
        {"AxisAlignedBilinearIsAPlane",
         params("bilinearSurface", infoParam("upperLeftZ", "0.005")),
         false,
         1,
         {-640, 640, -360, 360, 0, 0.005f},
         false,
         3},
        {"SkewedBilinearIsAPatch",
         params("bilinearSurface", infoParam("upperLeftX", "-600")),
         false,
         1,
         {-640, 640, -360, 360, 0, 0},
         true,
         3},
        // The default tangents of a bicubic surface give straight edges.
        {"Bicubic", params("bicubicSurface", ""), false, 2, {-640, 640, -360, 360, 0, 0}, true, 3},
        {"BulgingBicubic",
         params("bicubicSurface", infoParam("upperLeftFwdTgZ", "300")),
         false,
         2,
         {-640, 640, -360, 360, 0, 300 * 4.0f / 9.0f},
         true,
         3},
        {"GeometryFile",
         params("geometryLoader", infoParam("modelFile", "shape.cge")),
         false,
         5,
         {-1, 1, -1, 1, 0, 0.5f},
         false,
         7},
    };
    // Needed before the row with withContext set, which takes its picture from this cache.
    m_context3D->ensureImageCache();
    for (const SKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CEkStoryboard3DLayerInfo> made =
            info(c.layer, kSources, c.withContext);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->valid);
        EXPECT_EQ(made->geometryType(), c.type);
        EXPECT_EQ(made->time, 0.0);
        EXPECT_EQ(made->colorGain, 1.0f);
        EXPECT_EQ(made->usesSurfaceProgram, c.surfaceProgram);
        const SEk3DBoundingBox& box = made->bounds;
        // The tolerance is smaller than the 0.005 depth of the nearly flat bilinear row, so a box
        // that lost this depth would still fail.
        EXPECT_NEAR(box.minX, c.bounds.minX, 1e-3f);
        EXPECT_NEAR(box.maxX, c.bounds.maxX, 1e-3f);
        EXPECT_NEAR(box.minY, c.bounds.minY, 1e-3f);
        EXPECT_NEAR(box.maxY, c.bounds.maxY, 1e-3f);
        EXPECT_NEAR(box.minZ, c.bounds.minZ, 1e-3f);
        EXPECT_NEAR(box.maxZ, c.bounds.maxZ, 1e-3f);
        EXPECT_EQ(made->vertexAttributes(), c.attributes);

        std::vector<SEk3DGeometryInstance> subObjects;
        made->appendSubObjects(subObjects);
        // The geometry file brings two sub-objects, while the other kinds are drawn as a single
        // mesh.
        ASSERT_EQ(subObjects.size(), c.type == 5 ? 2u : 1u);
        EXPECT_EQ(made->topology(), subObjects[0].descriptor.topology);
        for (const SEk3DGeometryInstance& subObject : subObjects)
            EXPECT_TRUE(subObject.descriptor.isPopulated());
        if (c.type == 5)
            continue;
        // The unit mesh's transform makes the mesh as large as its box (the
        // unit sphere has radius 1); a surface patch is placed by its control
        // points instead.
        const CEkVector3D corner = subObjects[0].modelMatrix.map(CEkVector3D(0.5f, 0.5f, 0.5f));
        // For the cube of 200 x 100 x 50 the unit corner (0.5, 0.5, 0.5) has to land on x = 100
        // and y = 50.
        if (!c.surfaceProgram && c.type != 4) {
            EXPECT_NEAR(corner.x(), c.bounds.maxX, 1e-3f);
            EXPECT_NEAR(corner.y(), c.bounds.maxY, 1e-3f);
        }
    }
}

TEST_F(EkStoryboard3DLayerInfoTest, GeometryFileIsHeldWhileItsInfoLives)
{
    writeSources();
    // The use count is looked up by full path, so this must equal the resource folder joined with
    // the name in the description.
    const CEkString path = CEkString((m_folder + "/shape.cge").c_str());
    std::unique_ptr<CEkStoryboard3DLayerInfo> first =
        info(params("geometryLoader", infoParam("modelFile", "shape.cge")));
    std::unique_ptr<CEkStoryboard3DLayerInfo> second =
        info(params("geometryLoader", infoParam("modelFile", "shape.cge")));
    ASSERT_NE(first, nullptr);
    // Both infos share one entry for the file, and each of them counts as a use.
    EXPECT_EQ(m_effect->geometryManager().useCount(path), 2);
    // Replaces what the list held.
    std::vector<SEk3DGeometryInstance> list(5);
    first->appendSubObjects(list);
    EXPECT_EQ(list.size(), 2u);
    // Destroying an info gives its use back. Both have to go before the count can be 0, and the
    // effect that owns the manager must still be alive then.
    first.reset();
    second.reset();
    EXPECT_EQ(m_effect->geometryManager().useCount(path), 0);
    EXPECT_FALSE(m_log.contains("Invalid geometry file path!"));
}

TEST_F(EkStoryboard3DLayerInfoTest, LayersWithNothingToDrawGiveNoInfo)
{
    writeSources();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the loader opens the file.
    std::ofstream(m_folder + "/broken.cge") << "not a geometry file";
    // Expressions are not clamped: 1e40 is finite in double, infinite in float.
    const char* const huge = "expr:100000000000000000000*100000000000000000000";
    // The rows fail at different steps: finding the image source, opening or parsing the geometry
    // file, and checking that the numbers are finite as floats. The last row names a model file,
    // and no context is passed with it.
    const std::pair<const char*, std::string> cases[] = {
        {"MissingImage", "<layer id='L' geometryType='plane' source='lost'/>"},
        {"NoImageSource", "<layer id='L' geometryType='plane'/>"},
        {"UnknownImageSource", "<layer id='L' geometryType='plane' source='other'/>"},
        {"MissingGeometryFile", params("geometryLoader", infoParam("modelFile", "gone.cge"))},
        {"BrokenGeometryFile", params("geometryLoader", infoParam("modelFile", "broken.cge"))},
        {"InfiniteCorner", params("bilinearSurface", infoParam("lowerRightY", huge))},
        {"InfiniteTangent", params("bicubicSurface", infoParam("upperRightFwdTgX", huge))},
        {"InfiniteCube", params("cube", infoParam("depth", huge))},
        {"InfiniteSphere", params("sphere", infoParam("radius", huge))},
        {"ImportedModel", params("geometryLoader", infoParam("modelFile", "model.fbx"))},
    };
    for (const auto& [name, layerElement] : cases) {
        SCOPED_TRACE(name);
        // info() itself expects the layer to exist, so a null here comes from createLayerInfo and
        // not from a description that failed to parse.
        EXPECT_EQ(info(layerElement, kSources), nullptr);
    }
    // An input too flat to scale a plane by.
    m_frame.inputBounds = {-640.0f, 0.0f, 640.0f, 0.0f};
    // Top and bottom are both 0, so the input has no height. The same layer gives an info with the
    // normal bounds; this stays last because m_frame keeps the change.
    EXPECT_EQ(info("<layer id='L' geometryType='plane' source='png'/>", kSources), nullptr);
}

TEST_F(EkStoryboard3DLayerInfoTest, CacheThatCannotBuildAMeshGivesNoInfo)
{
    writeSources();
    // Without a current render context no mesh can be uploaded.
    CEkStoryboard3DLayer* cube = layer(params("cube", ""));
    // The layer is made once and createLayerInfo called directly, so that only the render context
    // differs between the two attempts.
    ASSERT_NE(cube, nullptr);
    m_context->DoneCurrent();
    EXPECT_EQ(m_effect->createLayerInfo(m_frame, nullptr, cube), nullptr);
    // Made current again for the second attempt and for TearDown. That attempt has to succeed,
    // which shows that the failed build was not remembered.
    ASSERT_TRUE(m_context->MakeCurrent());
    EXPECT_NE(m_effect->createLayerInfo(m_frame, nullptr, cube), nullptr);
}

TEST_F(EkStoryboard3DCafLayerInfoTest, CafPlaneIsAsLargeAsItsFrames)
{
    std::filesystem::copy_file(sequenceFolder() + "/customimage.caf", m_folder + "/waves.caf");
    const std::string plane = "<layer id='L' geometryType='plane' source='caf'/>";
    const std::string sources = "<imageSource id='caf' path='waves.caf'/>";
    // Must exist before the second pass, which reads its frames from the context.
    m_context3D->ensureCafCache();
    // Frames of 20 x 10 pixels on an input 720 high in a scene 720 high; from
    // the effect's sequence textures, then from the context's frame cache,
    // at a time past the end (repeating).
    for (const bool withContext : {false, true}) {
        SCOPED_TRACE(withContext);
        // Only the frame's time changes; the scene's transforms are still updated for time 0 in
        // layer().
        m_frame.time = withContext ? 5000.7 : 0.0;
        const std::unique_ptr<CEkStoryboard3DLayerInfo> made = info(plane, sources, withContext);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->geometryType(), 0);
        EXPECT_EQ(made->bounds, (SEk3DBoundingBox{-10, 10, -5, 5, 0, 0}));
    }
    // A sequence that is not there draws nothing.
    EXPECT_EQ(info(plane, "<imageSource id='caf' path='gone.caf'/>"), nullptr);
    // The same missing file, now looked up through the context instead of the effect's own
    // textures.
    EXPECT_EQ(info(plane, "<imageSource id='caf' path='gone.caf'/>", true), nullptr);
}
