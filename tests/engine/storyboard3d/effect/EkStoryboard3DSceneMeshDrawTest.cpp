/*
 * Draws the meshes of imported models through the storyboard drawer and checks the picture read
 * back from the target together with the messages logged. One parsed cube serves as the mesh:
 * meshInfo() wraps its descriptor, or an altered copy with bones or wide indices, into a scene
 * layer, and m_drawer draws that with the state in m_frame. Expected pictures come from plain
 * colour arithmetic or from a reference drawing made by compare(). The log and the picture outlive
 * a single draw, so tests that check for a message or a blank picture clear both first.
 */
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraMappingRefusal.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DDrawingFixture.h"

namespace {

// The feature number handed to SetFeatureMaskedForTesting; masking it makes the drawer refuse
// meshes with 32-bit indices.
constexpr int32_t kMeshDrawUint32Indices = 15;

// A 300-unit cube at the origin as the mesh of an imported model.
const char* const kCube =
    "<layer id='M' geometryType='cube'><geometryParamSet><param name='width' value='300'/>"
    "<param name='height' value='300'/><param name='depth' value='300'/></geometryParamSet>"
    "<paramSet><param name='rotY' value='30'/><param name='rotX' value='20'/></paramSet>"
    "</layer>";

} // namespace

// Adds one parsed cube to the drawing fixture and the helpers that turn it into a mesh layer. The
// references returned by cubeMesh() and cubeSize() point into m_cube and end with it, so a test
// that changes the mesh works on a copy of the descriptor.
class EkStoryboard3DSceneMeshDrawTest : public EkStoryboard3DDrawingFixture {
protected:
    // The fixture comes first because info() builds on it. A failed assertion here keeps the test
    // body from running, so the tests use m_cube without checking it again.
    void SetUp() override
    {
        EkStoryboard3DDrawingFixture::SetUp();
        m_cube = info(kCube);
        ASSERT_NE(m_cube, nullptr);
    }
    // The cube's mesh refers to graphics buffers, so it is let go before the fixture beneath it is
    // taken down.
    void TearDown() override
    {
        m_cube.reset();
        EkStoryboard3DDrawingFixture::TearDown();
    }

    // The unit cube mesh and the transform that sizes it.
    const SEk3DVertexBufferDescriptor& cubeMesh() const
    {
        // The cast is unchecked and holds because kCube describes a layer of a single mesh;
        // another geometry type in kCube could break it.
        return static_cast<const CEkStoryboard3DSingleMeshLayerInfo&>(*m_cube).mesh;
    }
    const CEkMatrix4x4& cubeSize() const
    {
        return static_cast<const CEkStoryboard3DSingleMeshLayerInfo&>(*m_cube).transform;
    }
    // The cube drawn as a mesh layer of an imported model with `material`;
    // a skinned mesh is placed by its skin matrices alone.
    std::unique_ptr<CEkStoryboard3DSceneLayerInfo>
    meshInfo(const SEkStoryboard3DSceneMaterial& material,
             const SEk3DVertexBufferDescriptor& mesh, bool lit = false,
             const SEkStoryboard3DSceneMesh* sceneMesh = nullptr)
    {
        SEkStoryboard3DMeshDrawRequest request;
        request.material = material;
        request.sceneMesh = sceneMesh;
        // The size of the cube goes into the request only when there is no sceneMesh. The bone
        // test multiplies cubeSize() into a skin matrix instead, so the size enters once.
        if (!sceneMesh)
            request.modelMatrix = cubeSize();
        // This writes to the scene layer of m_cube itself, so the mode stays set after the call.
        // Each call sets it either way and does not inherit the mode of an earlier one.
        m_cube->sceneLayer->shadingMode = lit ? 1 : 0;
        return std::make_unique<CEkStoryboard3DSceneLayerInfo>(m_cube->sceneLayer, 0.0, request,
                                                               mesh);
    }
    // The colour at the middle of the picture, 0 to 255.
    std::vector<int> middle()
    {
        // Reads the whole picture back for one pixel. The cube sits at the origin and covers the
        // middle, so this pixel shows its material and not the background, unless the material is
        // transparent.
        const EkPixels picture = pixels();
        const unsigned char* pixel = at(picture, kWidth / 2, kHeight / 2);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // Compares as many channels as `expected` has, so `actual` must be at least as long. The
    // tolerance of 1 absorbs rounding: 0.7 becomes 178.5, which both 178 and 179 meet.
    static void expectNear(const std::vector<int>& actual, const std::vector<float>& expected)
    {
        for (size_t c = 0; c < expected.size(); ++c)
            EXPECT_NEAR(actual[c], expected[c] * 255.0f, 1.0) << "channel " << c;
    }

    std::unique_ptr<CEkStoryboard3DLayerInfo> m_cube;
};

TEST_F(EkStoryboard3DSceneMeshDrawTest, MaterialsWithoutTexturesAndLights)
{
    struct SCase {
        const char* name;
        bool lit;
        // Changes a default material, so a case names only the values that matter to it.
        std::function<void(SEkStoryboard3DSceneMaterial&)> material;
        std::vector<float> expected; // premultiplied, over opaque blue
    };
    const SCase cases[] = {
        // The white texture leaves the material's colour.
        {"UntexturedIsMaterialColour", false,
         [](SEkStoryboard3DSceneMaterial& m) { m.diffuseColor = {0.2f, 0.6f, 0.4f, 1.0f}; },
         {0.2f, 0.6f, 0.4f, 1.0f}},
        {"HalfOpaqueMaterialOverBlue", false,
         [](SEkStoryboard3DSceneMaterial& m) {
             m.diffuseColor = {1.0f, 0.0f, 0.0f, 1.0f};
             // Premultiplied blending over the blue target: red is 1 * 0.5 = 0.5, blue is what
             // shows through, 1 * (1 - 0.5) = 0.5, and alpha is 0.5 + 1 * 0.5 = 1.
             m.opacity = 0.5f;
         },
         {0.5f, 0.0f, 0.5f, 1.0f}},
        // A sequence frame that cannot be had is transparent.
        {"MissingSequenceFrameIsTransparent", false,
         [](SEkStoryboard3DSceneMaterial& m) {
             // The path must name a file that does not exist. The expected colour is then the blue
             // of the target, untouched by the material's own colour.
             m.textureSlots[SEkStoryboard3DSceneMaterial::Diffuse].path =
                 CEkString((EkTestFolder() + "/missing.caf").c_str());
             m.textureSlots[SEkStoryboard3DSceneMaterial::Diffuse].isSequence = true;
         },
         {0.0f, 0.0f, 1.0f, 1.0f}},
        // No light: black light, no ambient term, only the emitted colour.
        {"NoLightsShowOnlyTheEmittedColour", true,
         [](SEkStoryboard3DSceneMaterial& m) {
             // White ambient makes a wrongly added ambient term obvious: it would push every
             // channel to 1 instead of leaving 0.3, 0.5 and 0.7.
             m.ambientColor = {1.0f, 1.0f, 1.0f, 1.0f};
             m.emissiveColor = {0.3f, 0.5f, 0.7f, 1.0f};
         },
         {0.3f, 0.5f, 0.7f, 1.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SEkStoryboard3DSceneMaterial material;
        c.material(material);
        auto mesh = meshInfo(material, cubeMesh(), c.lit);
        // Lights in the frame would add to the lit case, which expects the emitted colour alone.
        m_frame.lights.clear();
        // The target starts as opaque blue, the background that the expected colours are worked
        // out against.
        m_drawer->drawSceneLayer(m_frame, nullptr, *mesh, target(false, {0, 0, 1, 1}).Get());
        expectNear(middle(), c.expected);
    }
}

TEST_F(EkStoryboard3DSceneMeshDrawTest, BonePaletteHoldsAtMost256Bones)
{
    // The bone limit and its message concern the uniform buffer, so the test means nothing on a
    // device that does without it.
    ASSERT_TRUE(m_effect->renderResources().capabilities().useUniformBuffers);
    // Every vertex follows the last bone, which sizes the cube and moves it
    // 250 units right.
    const SEk3DVertexBufferDescriptor& cube = cubeMesh();
    std::vector<SEkStoryboard3DVertexBones> bones(cube.vertexCount);
    // 256 is the last count that fits and 257 the first that does not. The vertices follow bone
    // 255 in the first round and bone 256 in the second.
    for (int32_t count : {256, 257}) {
        SCOPED_TRACE(count);
        for (SEkStoryboard3DVertexBones& vertex : bones) {
            vertex = {};
            // The index needs its 16 bits: cut to 8, bone 256 of the second round would become
            // bone 0.
            vertex.indices[0] = uint16_t(count - 1);
            // One full weight, with the other slots reset above, makes the blended matrix exactly
            // that of the last bone.
            vertex.weights[0] = 1.0f;
        }
        auto boneBuffer = CXraRef<CXraBuffer>::Adopt(m_context->CreateBuffer(
            XraBufferVertex, XraBufferUpdateStatic, int32_t(bones.size() * sizeof bones[0])));
        ASSERT_TRUE(boneBuffer->UploadData(0, bones.data(), int32_t(bones.size() * sizeof bones[0])));
        m_context->CommitBufferUploads();
        // The copy shares the cube's buffers and only gains the bones. The two flags, the buffer
        // and the attribute bit are set together to describe one skinned mesh.
        SEk3DVertexBufferDescriptor skinned = cube;
        skinned.skinned = skinned.gpuSkinning = true;
        skinned.boneBuffer = boneBuffer;
        skinned.attributes |= Ek3DAttributeBones;
        SEkStoryboard3DSceneMesh sceneMesh;
        // The bones before the last keep their default matrix. A draw that read any of them would
        // show the cube without its size and shift and fail the comparison.
        for (int32_t i = 0; i < count; ++i)
            sceneMesh.bones.push_back(std::make_unique<SEkStoryboard3DSceneBone>());
        CEkMatrix4x4 moved;
        moved.translate(250.0f, 0.0f, 0.0f);
        // The right factor applies first: the cube is sized, then moved. The other way round, the
        // shift of 250 units would be scaled along with the cube.
        sceneMesh.bones.back()->skinMatrix = moved * cubeSize();
        SEkStoryboard3DSceneMaterial material;
        material.diffuseColor = {0.8f, 0.5f, 0.2f, 1.0f};
        auto mesh = meshInfo(material, skinned, false, &sceneMesh);
        // Without this, a message from an earlier draw could decide the log checks below. The
        // picture is cleared for the same reason, since blank() must speak of this draw alone.
        m_log.clear();
        clearPicture();
        m_drawer->drawSceneLayer(m_frame, nullptr, *mesh, target(false).Get());
        if (count == 256) {
            SEkReferenceDraw look;
            // The reference draws the plain cube without bones and takes the size and the shift
            // through its model matrix, so a match shows that the palette delivered the last
            // matrix.
            look.mesh = cube;
            look.model = m_cube->sceneLayer->worldTransform * moved * cubeSize();
            look.material[0] = 0.8f;
            look.material[1] = 0.5f;
            look.material[2] = 0.2f;
            const SEkReferenceResult result = compare({look}, false);
            EXPECT_LE(result.maxDifference, 3);
            // Two empty pictures would also agree, so a minimum of covered pixels proves that
            // something was drawn.
            EXPECT_GT(result.covered, 5000);
            EXPECT_FALSE(m_log.contains("Too many bones"));
        } else {
            // One bone too many drops the whole mesh: nothing reaches the picture, and the log
            // says why.
            EXPECT_TRUE(blank(pixels()));
            EXPECT_TRUE(m_log.contains("Too many bones to fit in ubo!"));
        }
    }
}

TEST_F(EkStoryboard3DSceneMeshDrawTest, ThirtyTwoBitIndicesNeedTheDevice)
{
    // The cube with its indices widened to 32 bits.
    const SEk3DVertexBufferDescriptor& cube = cubeMesh();
    // The bytes read back below are taken as 16-bit values, which is right only for this index
    // type.
    ASSERT_EQ(cube.indexType, uint32_t(IndexUInt16));
    std::vector<uint16_t> indices16(cube.indexCount);
    const std::vector<unsigned char> raw = readBytes(cube.indexBuffer.Get());
    ASSERT_GE(raw.size(), indices16.size() * 2);
    std::memcpy(indices16.data(), raw.data(), indices16.size() * 2);
    // The range constructor converts value by value, so each index keeps its number and only its
    // width changes.
    const std::vector<uint32_t> indices32(indices16.begin(), indices16.end());
    SEk3DVertexBufferDescriptor wide = cube;
    // Type and buffer have to change together: read as 16 bits, each wide index would count as
    // two.
    wide.indexType = IndexUInt32;
    wide.indexBuffer = CXraRef<CXraBuffer>::Adopt(m_context->CreateBuffer(
        XraBufferIndex, XraBufferUpdateStatic, int32_t(indices32.size() * 4)));
    ASSERT_TRUE(wide.indexBuffer->UploadData(0, indices32.data(), int32_t(indices32.size() * 4)));
    m_context->CommitBufferUploads();

    // The feature mask is reached through the OpenGL context class, so this unchecked cast needs
    // the fixture to run on OpenGL.
    auto* gl = static_cast<CXraOglContext*>(m_context.get());
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "device without 32-bit indices" : "device with them");
        gl->SetFeatureMaskedForTesting(kMeshDrawUint32Indices, masked);
        // Initialising again after each change of the mask lets the renderer take up the changed
        // set of features before the draw.
        ASSERT_EQ(m_effect->InitRenderer(), EkOk);
        SEkStoryboard3DSceneMaterial material;
        auto mesh = meshInfo(material, wide);
        m_log.clear();
        clearPicture();
        m_drawer->drawSceneLayer(m_frame, nullptr, *mesh, target(false).Get());
        const bool skipped = m_log.contains("We can't draw this layer's sub-object since uint "
                                            "element index is not supported in this device!");
        // The message and the blank picture must both follow the mask: with the feature the cube
        // appears and nothing is logged, without it the reverse.
        EXPECT_EQ(skipped, masked);
        EXPECT_EQ(blank(pixels()), masked);
    }
    // Gives the context its feature back once both rounds are done.
    gl->SetFeatureMaskedForTesting(kMeshDrawUint32Indices, false);
}

TEST_F(EkStoryboard3DSceneMeshDrawTest, LitMaterialsMatchTheRasteriser)
{
    // The cube with normals, and tangents along x for the advanced programs.
    auto litCube = info(
        "<layer id='N' geometryType='cube' shadingMode='standard'><geometryParamSet>"
        "<param name='width' value='300'/><param name='height' value='300'/>"
        "<param name='depth' value='300'/></geometryParamSet><paramSet>"
        "<param name='rotY' value='30'/><param name='rotX' value='20'/>"
        "<param name='glossiness' value='8'/></paramSet></layer>"
        "<light id='P' type='point'><paramSet><param name='transX' value='300'/>"
        "<param name='transY' value='200'/><param name='transZ' value='700'/></paramSet></light>");
    ASSERT_NE(litCube, nullptr);
    // Relies on the scene of litCube being the last in m_scenes, so these lines stay directly
    // after its info() call.
    m_frame.lights = m_scenes.back()->lights;
    auto& single = static_cast<CEkStoryboard3DSingleMeshLayerInfo&>(*litCube);
    SEk3DVertexBufferDescriptor mesh = single.mesh;
    const std::vector<float> tangents(size_t(mesh.vertexCount) * 3, 0.0f);
    std::vector<float> alongX = tangents;
    // Every third float starting at 0 is an x, which gives each vertex the tangent (1, 0, 0).
    for (size_t v = 0; v < alongX.size(); v += 3)
        alongX[v] = 1.0f;
    mesh.tangentBuffer = CXraRef<CXraBuffer>::Adopt(m_context->CreateBuffer(
        XraBufferVertex, XraBufferUpdateStatic, int32_t(alongX.size() * 4)));
    mesh.tangentBuffer->UploadData(0, alongX.data(), int32_t(alongX.size() * 4));
    // Announces the tangent buffer in the descriptor. Both rounds draw this mesh, so the standard
    // one carries tangents too.
    mesh.attributes |= Ek3DAttributeTangents;
    m_context->CommitBufferUploads();
    // A flat normal map and a full specular map leave the standard look.
    auto flatNormals = m_context.texture(XraFormatRGBA8, 1, 1, {0.5f, 0.5f, 1.0f, 1.0f});
    auto fullSpecular = m_context.texture(XraFormatRGBA8, 1, 1, {1.0f, 1.0f, 1.0f, 1.0f});

    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "standard");
        SEkStoryboard3DSceneMaterial material;
        material.diffuseColor = {0.7f, 0.5f, 0.3f, 1.0f};
        material.specularColor = {0.4f, 0.4f, 0.2f, 1.0f};
        material.ambientColor = {0.1f, 0.0f, 0.1f, 1.0f};
        material.emissiveColor = {0.05f, 0.1f, 0.0f, 1.0f};
        material.shininess = 8.0f;
        // Only the advanced round is translucent. The same value goes to the reference below, so
        // blending is compared as well.
        material.opacity = advanced ? 0.8f : 1.0f;
        // Built by hand because meshInfo() would take the scene layer and the size from m_cube,
        // not from litCube.
        SEkStoryboard3DMeshDrawRequest request;
        request.material = material;
        request.modelMatrix = single.transform;
        CEkStoryboard3DSceneLayerInfo meshLayer(litCube->sceneLayer, 0.0, request, mesh);
        if (advanced) {
            // The test creates no files of these names; the textures are put into the slots
            // directly. The slots belong to the layer made for this round, so the standard round
            // has no maps.
            meshLayer.textureSlots[SEkStoryboard3DSceneMaterial::Normal].path = "flat.png";
            meshLayer.textureSlots[SEkStoryboard3DSceneMaterial::Normal].texture = flatNormals;
            meshLayer.textureSlots[SEkStoryboard3DSceneMaterial::Specular].path = "full.png";
            meshLayer.textureSlots[SEkStoryboard3DSceneMaterial::Specular].texture = fullSpecular;
        }
        m_drawer->drawSceneLayer(m_frame, nullptr, meshLayer, target(false).Get());
        SEkReferenceDraw look;
        look.mesh = mesh;
        look.model = litCube->sceneLayer->worldTransform * single.transform;
        look.lit = true;
        // In order: diffuse, specular, ambient and emissive colour with three channels each, then
        // shininess and opacity, 14 values in all. They repeat the material above and must change
        // with it.
        look.material = {0.7f, 0.5f, 0.3f, 0.4f, 0.4f, 0.2f, 0.1f, 0.0f, 0.1f, 0.05f, 0.1f, 0.0f,
                         8.0f, material.opacity};
        // 300 200 700 is the position of light P in the scene text, so the two must be kept the
        // same.
        look.lights = {"point 300 200 700 1 1 1 0 0 1"};
        const SEkReferenceResult result = compare({look}, false);
        EXPECT_LE(result.maxDifference, 3);
        EXPECT_GT(result.covered, 5000);
    }
}

TEST_F(EkStoryboard3DSceneMeshDrawTest, UnmappableBlocksAbandonTheDrawWithTheirMessage)
{
    // An opaque white frame, so that drawing it successfully cannot leave the picture blank. Only
    // the source image case uses it.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0},
                                    EkRgbaImage(size_t(kWidth * kHeight * 4), 1.0f), true);
    SEkStoryboard3DSceneMaterial material;
    auto unlit = meshInfo(material, cubeMesh());
    struct SCase {
        const char* message;
        // Runs twice per case, once with mapping refused and once without, so it must set whatever
        // state it depends on each time.
        std::function<void(CXraGraphicsRenderTarget*)> draw;
    };
    CEkStoryboard3DRenderResources& resources = m_effect->renderResources();
    const SCase cases[] = {
        {"Map vertex stage ubo buffer failed when draw no shading layer in storyboard3d.",
         [&](CXraGraphicsRenderTarget* into) {
             m_cube->sceneLayer->shadingMode = 0;
             m_drawer->drawNoShadingLayer(m_frame, nullptr, *m_cube, into,
                                          resources.whiteTexture(), resources.nearestSampler());
         }},
        {"Map vertex stage ubo buffer failed when draw standard shading layer in storyboard3d.",
         [&](CXraGraphicsRenderTarget* into) {
             m_drawer->drawStandardShadingLayer(m_frame, nullptr, *m_cube, into,
                                                resources.whiteTexture(),
                                                resources.nearestSampler());
         }},
        {"Map vertex stage ubo buffer failed when draw 3d scene no shading layer in storyboard3d.",
         [&](CXraGraphicsRenderTarget* into) {
             // drawSceneLayer chooses the program by the shading mode, and this case shares
             // `unlit` with the next one, so each sets the mode just before it draws.
             unlit->sceneLayer->shadingMode = 0;
             m_drawer->drawSceneLayer(m_frame, nullptr, *unlit, into);
         }},
        {"Map vertex stage ubo buffer failed when draw standard shading 3d scene layer in "
         "storyboard3d.",
         [&](CXraGraphicsRenderTarget* into) {
             unlit->sceneLayer->shadingMode = 1;
             m_drawer->drawSceneLayer(m_frame, nullptr, *unlit, into);
         }},
        {" Can't map ubo buffer, when draw src image in storyboard3d!",
         [&](CXraGraphicsRenderTarget* into) { m_drawer->drawSourceImage(m_frame, input, into); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.message);
        clearPicture();
        m_log.clear();
        // The refusal is a global switch. It covers one draw and is lifted before the picture is
        // read back, so that only the draw itself meets it.
        XraSetMappingRefusedForTesting(true);
        c.draw(target(false).Get());
        XraSetMappingRefusedForTesting(false);
        EXPECT_TRUE(m_log.contains(c.message));
        EXPECT_TRUE(blank(pixels()));
        // The next frame draws again.
        c.draw(target(false).Get());
        // The picture was still blank before this second draw, so anything visible comes from it
        // and shows that the abandoned draw does not block later ones.
        EXPECT_FALSE(blank(pixels()));
    }
}
