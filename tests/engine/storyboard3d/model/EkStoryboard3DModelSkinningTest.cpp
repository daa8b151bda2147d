/*
 * Checks the path from a loaded model to skinned pixels: an update emits draw requests, a fill
 * turns a request's mesh into vertex streams, and a bone palette carries the skin matrices for the
 * GPU. The helpers wrap the update and the fill, and marker values in the streams let a test tell
 * written data from data left alone. Expected values come from a numpy script, hand-worked
 * numbers, the model's own nodes or a second way of drawing the same grid. Where a fill depends on
 * skin matrices or morph blends, an update has to come before it or be running.
 */
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/storyboard3d/geometry/Ek3DVertexBufferDescriptor.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "tests/engine/storyboard3d/model/EkModelTestFixtures.h"
#include "tests/engine/storyboard3d/shaders/EkStoryboard3DProgramRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkPythonSession.h"

#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

using Requests = std::vector<SEkStoryboard3DMeshDrawRequest>;

// One update without animation time, morphing or physics: the meshes at
// their first animation's start, here the rest pose.
Requests emitAtRest(CEkStoryboard3DModel& model, CEkStoryboard3DMaterialInfo* info = nullptr)
{
    Requests requests;
    // The vector's address travels as the update's context and the callback casts it back, so the
    // two types must stay the same. The lambda captures nothing.
    model.update(&requests, CEkMatrix4x4(), CEkString(), 0.0, 0.0, nullptr, nullptr, info, nullptr,
                 nullptr, [](void* context, const SEkStoryboard3DMeshDrawRequest& request) {
                     static_cast<Requests*>(context)->push_back(request);
                 });
    return requests;
}

// Returns the first mesh with bones in the map's order, or null if the model has none. The pointer
// refers to the model's own record, so the model has to outlive it.
const SEkStoryboard3DSceneMesh* skinnedMesh(const CEkStoryboard3DModel& model)
{
    for (const auto& mesh : model.meshes())
        if (!mesh.second.bones.empty())
            return &mesh.second;
    return nullptr;
}

// The host's buffers of one mesh.
struct SHostStreams {
    // Per vertex there are six floats of position and normal, two of texture coordinates, three of
    // tangent and one 48-byte bone record. The prefill shows what a fill left alone: floats keep
    // `fill`, bone bytes keep 0xAB.
    explicit SHostStreams(unsigned vertices, float fill = 0.0f)
        : vertex(6 * vertices, fill), texCoord(2 * vertices, fill), tangent(3 * vertices, fill),
          bones(vertices * sizeof(SEkStoryboard3DVertexBones), 0xAB)
    {
    }
    std::vector<float> vertex;
    std::vector<float> texCoord;
    std::vector<float> tangent;
    std::vector<unsigned char> bones;
};

void fill(const CEkStoryboard3DModel& model, const SEkStoryboard3DSceneMesh& mesh, bool gpuSkinning,
          bool updateOnly, SHostStreams* streams)
{
    SEk3DVertexBufferDescriptor gpuMesh;
    // The descriptor says both whether the mesh has bones and who blends them. With gpuSkinning
    // false the vertex stream gets blended positions; with true it gets the imported ones.
    gpuMesh.skinned = !mesh.bones.empty();
    gpuMesh.gpuSkinning = gpuSkinning;
    model.fillMeshVertexBuffers(mesh, gpuMesh, updateOnly, streams->vertex.data(),
                                streams->texCoord.data(), streams->tangent.data(),
                                streams->bones.data());
}

bool sameMatrix(const void* bytes, const CEkMatrix4x4& matrix)
{
    // Compares the bits of 16 floats, so 0.0 and -0.0 count as different. It suits matrices that
    // were copied or computed by the same product, not ones that are merely close.
    return std::memcmp(bytes, matrix.constData(), 64) == 0;
}

bool allFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

} // namespace

// Ten influences from three weight sets keep eight; the host blend of every
// vertex equals numpy's from the glTF file itself.
TEST(EkStoryboard3DModelSkinning, HostSkinningMatchesTheNumpyReference)
{
    const std::string folder = EkWriteModelFixtures();
    const auto model = EkLoadTestModel(folder + "/ten.gltf");
    ASSERT_NE(model->aiScene(), nullptr);
    const Requests requests = emitAtRest(*model);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].modelMatrix.isIdentity()) << "skinned meshes take the identity";
    const SEkStoryboard3DSceneMesh& mesh = *requests[0].sceneMesh;
    ASSERT_EQ(mesh.bones.size(), 10u);
    const unsigned count = mesh.aiMesh->mNumVertices;
    // A non-zero last slot proves that all eight are in use, since influences fill the slots from
    // the front.
    for (unsigned v = 0; v < count; ++v)
        EXPECT_NE(mesh.boneData[v].weights[7], 0.0f) << "vertex " << v << " keeps eight";
    // The dump below reads the imported tangents, so the test has to stop here if the import made
    // none.
    ASSERT_NE(mesh.aiMesh->mTangents, nullptr);

    SHostStreams host(count);
    fill(*model, mesh, false, false, &host);
    std::vector<float> dump;
    // The script gets 18 floats a vertex: imported position, normal and tangent, then the same
    // three after the host blend. A change of this order has to be made in the script as well.
    for (unsigned v = 0; v < count; ++v) {
        for (const aiVector3D* source :
             {mesh.aiMesh->mVertices, mesh.aiMesh->mNormals, mesh.aiMesh->mTangents})
            dump.insert(dump.end(), {source[v].x, source[v].y, source[v].z});
        dump.insert(dump.end(), &host.vertex[6 * v], &host.vertex[6 * v + 6]);
        dump.insert(dump.end(), &host.tangent[3 * v], &host.tangent[3 * v + 3]);
    }
    const std::string dumpPath = EkTestFolder() + "/ten-host.bin";
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before the script opens it.
    std::ofstream(dumpPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()), std::streamsize(dump.size() * 4));
    // Starting at -1 makes the check fail if the run never sets a status.
    int status = -1;
    const std::string output = EkRunPythonScript(EkBuildPath("EK_SKINNING_REFERENCE"),
                                                 {folder + "/ten.gltf", dumpPath}, &status);
    ASSERT_EQ(status, 0) << output;
    // The output has to begin with the number to compare, because atof reads only the leading part
    // of the text.
    EXPECT_LT(std::atof(output.c_str()), 2e-5) << output;

    // An update-only fill rewrites the same vertices and leaves the rest.
    SHostStreams update(count, -7.0f);
    // The -7 prefill differs from what the first fill started with, so equal vertices prove that
    // this fill wrote them, while texture coordinates and bone bytes must still hold their
    // markers.
    fill(*model, mesh, false, true, &update);
    EXPECT_EQ(update.vertex, host.vertex);
    EXPECT_EQ(update.texCoord, std::vector<float>(2 * count, -7.0f));
    EXPECT_EQ(update.bones, std::vector<unsigned char>(count * 48, 0xAB));
}

// The blend's edges: a zero second weight ends it even before non-zero
// weights; a vertex without weight lands on the origin instead of dividing
// by a zero w (once NaN), its normal flattened to zero.
TEST(EkStoryboard3DModelSkinning, HostBlendRuleAndVerticesWithoutWeight)
{
    // Matrix 0 stays the identity. The unused slots of the cases below point at it with weight 0.
    CEkMatrix4x4 palette[3];
    palette[1].translate(1, 2, 3);
    palette[2].scale(2);
    // Normal and tangent are deliberately not of unit length: the expected normal (0, 0, 1) from
    // an input of length 2 shows that the blend normalises its result.
    const float position[3] = {1, 1, 1}, normal[3] = {0, 0, 2}, tangent[3] = {3, 0, 0};
    // Bone 1 takes the point (1, 1, 1) to (2, 3, 4) and bone 2 takes it to (2, 2, 2), so halves of
    // both give (2, 2.5, 3). In "first bone" the third weight of 0.5 would pull the point towards
    // bone 2 if the blend went on past the zero. "zero first" shows that a zero in the first slot
    // does not end the blend.
    const struct {
        const char* name;
        SEkStoryboard3DVertexBones bones;
        float position[3];
        float normal[3];
    } cases[] = {
        {"first bone", {{1, 2, 2}, {1.0f, 0.0f, 0.5f}}, {2, 3, 4}, {0, 0, 1}},
        {"two bones", {{1, 2}, {0.5f, 0.5f}}, {2, 2.5f, 3}, {0, 0, 1}},
        {"no weight", {{1, 2}, {0.0f, 0.0f}}, {0, 0, 0}, {0, 0, 0}},
        {"zero first", {{2, 1}, {0.0f, 1.0f}}, {2, 3, 4}, {0, 0, 1}},
    };
    std::vector<float> skins;
    // The blend takes the palette as one flat array with 16 floats a matrix, so bone i starts at
    // float 16 * i.
    for (const CEkMatrix4x4& matrix : palette)
        skins.insert(skins.end(), matrix.constData(), matrix.constData() + 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Position, normal and tangent follow each other at offsets 0, 3 and 6. The tangent is
        // checked only for being finite.
        float out[9];
        EkBlendSkinnedVertex(skins.data(), c.bones, position, normal, tangent, out, out + 3,
                             out + 6);
        ASSERT_TRUE(allFinite(out, 9));
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(out[i], c.position[i]);
            EXPECT_FLOAT_EQ(out[3 + i], c.normal[i]);
        }
    }
}

// Draw requests: skinned meshes at the identity with skin matrices from the
// bones' nodes, other meshes at each referring node's global transform, and
// the material info's override for the model's material.
TEST(EkStoryboard3DModelSkinning, DrawRequestsOfEveryNode)
{
    const auto model = EkLoadTestModel(EkWriteModelFixtures() + "/skinned.glb");
    ASSERT_NE(model->aiScene(), nullptr);
    auto* info = new CEkStoryboard3DMaterialInfo;
    // The override sits under the name "skin" and index 0. A shininess of 3 in a request can then
    // be traced back to this entry.
    info->materials()[CEkString::fromLatin1("skin")][0].shininess = 3.0f;
    const Requests requests = emitAtRest(*model, info);
    info->release();
    ASSERT_EQ(requests.size(), 3u) << "the shared mesh once for each of its two nodes";
    int unskinned = 0;
    for (const SEkStoryboard3DMeshDrawRequest& request : requests) {
        EXPECT_EQ(request.scene, model.get());
        EXPECT_FLOAT_EQ(request.material.shininess, 3.0f) << "the override for material 0";
        if (!request.sceneMesh->bones.empty()) {
            EXPECT_TRUE(request.modelMatrix.isIdentity());
            // A skin matrix first applies the bone's offset matrix and then its node's global
            // transform. The result already places the vertex in the model, so a model matrix
            // other than the identity would move it twice.
            for (const auto& bone : request.sceneMesh->bones)
                EXPECT_TRUE(sameMatrix(bone->skinMatrix.constData(),
                                       bone->node->globalTransform * bone->offsetMatrix));
            continue;
        }
        // Relies on copyA being emitted before copyB. The counter advances only for meshes without
        // bones, wherever the skinned mesh comes in the list.
        const char* node = unskinned++ == 0 ? "copyA" : "copyB";
        EXPECT_TRUE(sameMatrix(request.modelMatrix.constData(),
                               model->findNode(CEkString::fromLatin1(node))->globalTransform))
            << node;
    }
    EXPECT_EQ(unskinned, 2);
    // Only one of the three requests is skinned, so at least one of the first two belongs to a
    // copy and must carry a real transform. Without this check, node transforms that were all the
    // identity would pass the comparison above.
    EXPECT_FALSE(requests[0].modelMatrix.isIdentity() && requests[1].modelMatrix.isIdentity());
}

// A mesh with morph targets is filled with the update's blend of them, whole
// and in every update-only fill.
TEST(EkStoryboard3DModelSkinning, MorphMeshesFillWithTheUpdatesBlend)
{
    const auto model = EkLoadTestModel(EkWriteModelFixtures() + "/skinned.glb");
    ASSERT_NE(model->aiScene(), nullptr);
    auto* morphing = new CEkStoryboard3DMorphingInfo;
    morphing->weights()[CEkByteArray("avatar_smile")] = 0.5f;
    int filled = 0;
    // The fill runs inside the callback, while the update is still under way, because the blend it
    // uses is that update's. The lambda captures what it needs, so the context passed below is
    // null.
    const auto fillMorphing = [&](void*, const SEkStoryboard3DMeshDrawRequest& request) {
        const SEkStoryboard3DSceneMesh& mesh = *request.sceneMesh;
        if (mesh.morphTargets.empty())
            return;
        const unsigned count = mesh.aiMesh->mNumVertices;
        std::vector<float> expected(6 * count);
        // Calls the blend directly to get the expected six floats a vertex. The null skips the
        // tangents, which this test does not compare.
        EkStoryboard3DBlendMorphTargets(mesh, morphing, expected.data(), nullptr);
        for (const bool updateOnly : {false, true}) {
            SHostStreams streams(count, -7.0f);
            fill(*model, mesh, false, updateOnly, &streams);
            EXPECT_EQ(streams.vertex, expected) << updateOnly;
        }
        // Element 2 is the z of vertex 0. If the weight had no effect, the comparisons above would
        // hold for the unmorphed mesh too.
        EXPECT_NE(expected[2], mesh.aiMesh->mVertices[0].z) << "the target moved the vertex";
        ++filled;
    };
    model->update(nullptr, CEkMatrix4x4(), CEkString(), 0.0, 0.0, nullptr, morphing, nullptr,
                  nullptr, nullptr, fillMorphing);
    morphing->release();
    // The checks live in the callback, so without this count the test would pass even if no morph
    // mesh was ever emitted.
    EXPECT_EQ(filled, 2) << "the shared morph mesh under both its nodes";
}

// GPU skinning keeps the imported vertices and copies the bone records;
// a mesh without texture coordinates leaves that buffer alone.
TEST(EkStoryboard3DModelSkinning, FullFillForGpuSkinning)
{
    const auto model = EkLoadTestModel(EkWriteModelFixtures() + "/skinned.glb");
    ASSERT_NE(model->aiScene(), nullptr);
    const SEkStoryboard3DSceneMesh* mesh = skinnedMesh(*model);
    ASSERT_NE(mesh, nullptr);
    const unsigned count = mesh->aiMesh->mNumVertices;
    SHostStreams streams(count, -7.0f);
    fill(*model, *mesh, true, false, &streams);
    EXPECT_EQ(std::memcmp(streams.bones.data(), mesh->boneData.get(), count * 48), 0);
    for (unsigned v = 0; v < count; ++v)
        EXPECT_EQ(std::memcmp(&streams.vertex[6 * v], &mesh->aiMesh->mVertices[v], 12), 0);
    EXPECT_EQ(streams.texCoord, std::vector<float>(2 * count, -7.0f));
}

// The palette takes up to 256 matrices; a mesh of more, or a palette that
// cannot be mapped, is not drawn.
TEST(EkStoryboard3DModelSkinning, BonePaletteOf256MatricesAndNoMore)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    {
        // The scope ends this log capture before the loop below starts its own.
        SEkStoryboard3DSceneMesh oneBone;
        oneBone.bones.push_back(std::make_unique<SEkStoryboard3DSceneBone>());
        EkLogCapture log;
        EXPECT_FALSE(EkUploadBonePalette(nullptr, oneBone));
        EXPECT_TRUE(log.contains("Map bone animation ubo buffer failed when draw 3d scene no "
                                 "shading layer in storyboard3d."));
    }
    // 256 matrices of 64 bytes make 16384 bytes, which is also the smallest uniform block limit
    // that OpenGL lets a driver have.
    const int32_t paletteBytes = kEkBonePaletteCapacity * 64;
    auto palette = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, paletteBytes));
    ASSERT_TRUE(palette);
    for (const int bones : {256, 257}) {
        SCOPED_TRACE(bones);
        SEkStoryboard3DSceneMesh mesh;
        for (int i = 0; i < bones; ++i) {
            mesh.bones.push_back(std::make_unique<SEkStoryboard3DSceneBone>());
            // Each bone gets its own translation, so a matrix written to the wrong slot is
            // noticed. The 0.5 keeps bone 0 from being the identity.
            mesh.bones.back()->skinMatrix.translate(float(i), 0.5f, -float(i));
        }
        EkLogCapture log;
        const bool drawn = EkUploadBonePalette(palette.Get(), mesh);
        EXPECT_EQ(drawn, bones == 256);
        EXPECT_EQ(log.contains("Too many bones to fit in ubo!"), bones == 257);
        if (!drawn)
            continue;
        // The commit comes before the checks, which look at the OpenGL buffer's dirty size and
        // host copy rather than at the mapped memory.
        context->CommitBufferUploads();
        const auto* oglPalette = static_cast<CXraOglBuffer*>(palette.Get());
        // With 256 bones the upload fills the buffer exactly, so the dirty size equals its full
        // size.
        EXPECT_EQ(oglPalette->GetDirtySize(), paletteBytes);
        for (int i = 0; i < bones; ++i)
            ASSERT_TRUE(
                sameMatrix(oglPalette->GetHostCopy() + i * 64, mesh.bones[size_t(i)]->skinMatrix))
                << "bone " << i;
    }
}

namespace {

// A 6 x 6 vertex grid over [-1, 1]^2 under four bones (still, moved, turned,
// shrunk). Every vertex has eight influences; with `zeroSecond` every third
// vertex has a zero second weight, where the host rule stops and the GPU rule
// goes on.
struct SSkinnedGrid {
    static constexpr int kSide = 6;

    explicit SSkinnedGrid(bool zeroSecond)
    {
        const unsigned count = kSide * kSide;
        mesh.mNumVertices = count;
        // The arrays come from new[] because aiMesh's destructor frees them with delete[].
        mesh.mVertices = new aiVector3D[count];
        mesh.mNormals = new aiVector3D[count];
        mesh.mTextureCoords[0] = new aiVector3D[count];
        mesh.mNumUVComponents[0] = 2;
        for (unsigned v = 0; v < count; ++v) {
            // The column gives s and the row gives t. Vertex 7 is in column 1 of row 1, so s and t
            // are 0.2 and its position is (-0.6, -0.6).
            const float s = float(v % kSide) / (kSide - 1), t = float(v / kSide) / (kSide - 1);
            mesh.mVertices[v] = aiVector3D(2 * s - 1, 2 * t - 1, 0);
            mesh.mNormals[v] = aiVector3D(0, 0, 1);
            mesh.mTextureCoords[0][v] = aiVector3D(s, t, 0);
        }
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column) {
                // Two triangles cover a cell: the first has corner 0 and above 6 and gives 0, 1, 6
                // and 6, 1, 7. The 25 cells make 150 indices.
                const auto corner = uint16_t(row * kSide + column);
                const auto above = uint16_t(corner + kSide);
                indices.insert(indices.end(), {corner, uint16_t(corner + 1), above, above,
                                               uint16_t(corner + 1), uint16_t(above + 1)});
            }
        // The record points at a member of this same object, so the grid has to stay where it was
        // built.
        record.aiMesh = &mesh;
        for (int bone = 0; bone < 4; ++bone)
            record.bones.push_back(std::make_unique<SEkStoryboard3DSceneBone>());
        record.bones[1]->skinMatrix.translate(0.15f, 0, 0);
        record.bones[2]->skinMatrix.rotate(20, 0, 0, 1);
        record.bones[3]->skinMatrix.scale(0.85f);
        // The block comes from calloc, so the record's smart pointer has to release it with
        // free().
        record.boneData.reset(static_cast<SEkStoryboard3DVertexBones*>(
            std::calloc(count, sizeof(SEkStoryboard3DVertexBones))));
        for (unsigned v = 0; v < count; ++v) {
            SEkStoryboard3DVertexBones& bones = record.boneData[v];
            // The first four slots rotate through the bones by vertex, so neighbours follow
            // different ones. Later slots repeat bones: for vertex 0 bone 1 stands in slots 1, 4
            // and 7 and weighs 0.2 + 0.1 + 0.05 = 0.35, which tests that repeated influences add
            // up.
            const uint16_t order[8] = {uint16_t(v % 4),
                                       uint16_t((v + 1) % 4),
                                       uint16_t((v + 2) % 4),
                                       uint16_t((v + 3) % 4),
                                       uint16_t((v + 1) % 4),
                                       uint16_t((v + 2) % 4),
                                       0,
                                       1};
            const float weights[8] = {0.3f, 0.2f, 0.15f, 0.1f, 0.1f, 0.05f, 0.05f, 0.05f};
            std::memcpy(bones.indices, order, sizeof(order));
            std::memcpy(bones.weights, weights, sizeof(weights));
            // The other weights are not rescaled, so they add up to 0.8. The host uses slot 0
            // alone, while the GPU still takes slots 2 to 7.
            if (zeroSecond && v % 3 == 0)
                bones.weights[1] = 0.0f;
        }
    }

    aiMesh mesh;
    SEkStoryboard3DSceneMesh record;
    std::vector<uint16_t> indices;
};

EkBytes bytesOf(const std::vector<float>& values)
{
    EkBytes bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Pixels whose colour differs by more than `tolerance` in some channel.
int differingPixels(const EkBytes& a, const EkBytes& b, int tolerance)
{
    // Expects RGBA bytes and a `b` at least as long as `a`. The break leaves the channel loop, so
    // a pixel counts once however many channels differ.
    int count = 0;
    for (size_t pixel = 0; pixel + 3 < a.size(); pixel += 4)
        for (size_t channel = 0; channel < 4; ++channel)
            if (std::abs(int(a[pixel + channel]) - int(b[pixel + channel])) > tolerance) {
                ++count;
                break;
            }
    return count;
}

} // namespace

// The bone-animation program on llvmpipe, fed the fill's GPU streams and the
// palette, draws what the host-skinned vertices draw through the plain
// program, wherever the second weight is non-zero.
TEST(EkStoryboard3DModelSkinning, GpuAndHostSkinningDrawAlike)
{
    EkStoryboard3DProgramRig rig(EkOpenGLCoreProfile);
    ASSERT_TRUE(rig);
    CEkMatrix4x4 projection;
    // The view leaves room around the grid: a turned corner is at most about 1.41 from the centre
    // and the moved edge reaches 1.15, both inside 1.5.
    projection.ortho(-1.5f, 1.5f, -1.5f, 1.5f, -1, 1);
    // A 4 x 4 matrix takes 64 bytes and a 3 x 3 matrix takes three columns padded to 16 bytes,
    // together 112. The fragment block is a vec4 and a float, 20 bytes.
    const EkBytes vertexBlock = EkBlock(112, [&](CXraUniformBlockWriter& w) {
        w.WriteMat4(projection);
        EkWriteMat3(w, CEkMatrix3x3());
    });
    const EkBytes fragmentBlock = EkBlock(20, [](CXraUniformBlockWriter& w) {
        w.WriteVec4(1, 1, 1, 1);
        w.WriteFloat(1);
    });
    SEkProgramTexture checker{8, 8, {}};
    for (int texel = 0; texel < 64; ++texel) {
        const bool dark = (texel % 8 + texel / 8) % 2 == 0;
        // Green rises by 4 with each texel, so all 64 differ and a shifted texture coordinate
        // shows even where the dark and light pattern repeats.
        checker.rgba.insert(checker.rgba.end(), {dark ? uint8_t(30) : uint8_t(220),
                                                 uint8_t(texel * 4), uint8_t(120), 255});
    }
    const auto model = EkLoadTestModel(EkWriteModelFixtures() + "/skinned.glb");
    ASSERT_NE(model->aiScene(), nullptr);

    for (const bool zeroSecond : {false, true}) {
        SCOPED_TRACE(zeroSecond ? "zero second weights" : "all weights");
        const SSkinnedGrid grid(zeroSecond);
        const unsigned count = grid.mesh.mNumVertices;
        SHostStreams gpu(count), host(count);
        // The model only lends its fill method here; the grid's record is not one of its meshes.
        fill(*model, grid.record, true, false, &gpu);
        fill(*model, grid.record, false, false, &host);
        // The block is passed at its full capacity although only four matrices are set; the rest
        // stays zero and no vertex refers to it.
        EkBytes palette(size_t(kEkBonePaletteCapacity) * 64, 0);
        for (size_t bone = 0; bone < grid.record.bones.size(); ++bone)
            std::memcpy(&palette[bone * 64], grid.record.bones[bone]->skinMatrix.constData(), 64);

        // Texture, indices and the two shared blocks are the same in both draws. Only the program,
        // the vertex stream, the bone records and the palette differ, so a difference in the
        // pictures comes from the skinning.
        const SEkProgramDraw gpuDraw{EkStoryboard3DProgramKind::BoneAnimationNoShading,
                                     {bytesOf(gpu.vertex), bytesOf(gpu.texCoord), gpu.bones},
                                     grid.indices,
                                     {{0, vertexBlock}, {1, fragmentBlock}, {3, palette}},
                                     {{2, checker}}};
        const SEkProgramDraw hostDraw{EkStoryboard3DProgramKind::NoShading,
                                      {bytesOf(host.vertex), bytesOf(host.texCoord)},
                                      grid.indices,
                                      {{0, vertexBlock}, {1, fragmentBlock}},
                                      {{2, checker}}};
        const EkBytes gpuPicture = rig.render(gpuDraw);
        const EkBytes hostPicture = rig.render(hostDraw);
        ASSERT_FALSE(gpuPicture.empty());
        ASSERT_FALSE(hostPicture.empty());
        // Against an all-zero picture with tolerance 0, this counts the pixels with some non-zero
        // channel. The minimum below keeps two blank pictures from passing as alike.
        const int covered = differingPixels(hostPicture, EkBytes(hostPicture.size(), 0), 0);
        EXPECT_GT(covered, 1000);
        const int differing = differingPixels(gpuPicture, hostPicture, 8);
        // The two limits lie far apart: for 5000 covered pixels, at most 50 may differ with full
        // weights, but more than 500 must differ with zero second weights.
        if (zeroSecond)
            EXPECT_GT(differing, covered / 10) << "the rules part where the second weight is 0";
        else
            EXPECT_LE(differing, covered / 100) << "only edge pixels may differ";
    }
}
