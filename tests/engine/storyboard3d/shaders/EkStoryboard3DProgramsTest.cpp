// Each 3D shading program draws small meshes into 64 x 64 on llvmpipe (GL 4.5
// core and ES 3.2); the numpy reference rasterises the same triangles with
// the programs' formulas and the picture must match it within 2 / 255 away
// from triangle edges.
#include "tests/engine/storyboard3d/shaders/EkStoryboard3DProgramRig.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

using Kind = EkStoryboard3DProgramKind;

struct SProfile {
    const char* name;
    int32_t flags;
    // A dialect forced on every stage (kinds without it are left out), or
    // null for the one the context picks.
    const SXraShaderKey* dialect;
};

void PrintTo(const SProfile& profile, std::ostream* stream)
{
    *stream << profile.name;
}

// The old dialects feed their blocks to plain uniforms.
const SXraShaderKey kGlsl120 = {XraShaderSourceGlsl, 120, 0};
const SXraShaderKey kGlsl100 = {XraShaderSourceGlsl, 100, XraShaderKeyGlslEs};
const SProfile kProfiles[] = {{"Core45", EkOpenGLCoreProfile, nullptr},
                              {"Es32", EkOpenGLES2Profile, nullptr},
                              {"Compat45Glsl120", 0, &kGlsl120},
                              {"Es32Glsl100", EkOpenGLES2Profile, &kGlsl100}};

// A flat square of side 2 in z = 0 facing +z, split into n x n cells: the
// position-and-normal, texture-coordinate and tangent streams and the
// triangles.
struct SGrid {
    EkBytes positionNormal;
    EkBytes texCoords;
    EkBytes tangents;
    std::vector<uint16_t> indices;
};

SGrid grid(int32_t n)
{
    SGrid made;
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t i = 0; i <= n; ++i) {
            const float s = float(i) / float(n), t = float(j) / float(n);
            EkAppend<float>(made.positionNormal, {2 * s - 1, 2 * t - 1, 0, 0, 0, 1});
            EkAppend<float>(made.texCoords, {s, t});
            EkAppend<float>(made.tangents, {1, 0, 0});
        }
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const auto corner = uint16_t(j * (n + 1) + i);
            const auto above = uint16_t(corner + n + 1);
            made.indices.insert(made.indices.end(), {corner, uint16_t(corner + 1), above, above,
                                                     uint16_t(corner + 1), uint16_t(above + 1)});
        }
    return made;
}

// A w x h RGBA8 texture whose texel (x, y) is `texel(x, y)`.
SEkProgramTexture pattern(int32_t w, int32_t h,
                          const std::function<std::array<int, 4>(int32_t, int32_t)>& texel)
{
    SEkProgramTexture made{w, h, {}};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (const int value : texel(x, y))
                made.rgba.push_back(static_cast<unsigned char>(value));
    return made;
}

// Premultiplied colours with partly transparent texels. The steps between
// texels stay moderate: llvmpipe filters 8-bit texels with 8-bit weights, and
// un-premultiplying and lighting magnify that rounding.
SEkProgramTexture diffuseTexture()
{
    return pattern(4, 4, [](int32_t x, int32_t y) {
        const int alpha = 255 - 25 * ((x + y) % 3);
        return std::array<int, 4>{(60 + 45 * x) * alpha / 255, (220 - 40 * y) * alpha / 255,
                                  (90 + 30 * (x ^ y)) * alpha / 255, alpha};
    });
}

// A model view that turns the square a little and sets it 3 units away, and
// a 45-degree perspective.
CEkMatrix4x4 modelView()
{
    CEkMatrix4x4 m;
    m.translate(0, 0, -3);
    m.rotate(15, 0, 1, 0);
    m.rotate(-10, 1, 0, 0);
    return m;
}

CEkMatrix4x4 projection()
{
    CEkMatrix4x4 m;
    m.perspective(45, 1, 0.5f, 10);
    return m;
}

struct SMaterial {
    float emitted[3];
    float diffuse[3];
    float specular[3];
    float ambient[3];
    float glossiness;
    float opacity;
    float rgbGain;
};
const SMaterial kMaterial = {{0.05f, 0.02f, 0.0f},
                             {0.8f, 0.7f, 0.6f},
                             {0.5f, 0.5f, 0.4f},
                             {0.1f, 0.1f, 0.15f},
                             12.0f,
                             0.9f,
                             1.0f};

// Lights in eye space.
struct SLights {
    int32_t count;
    int32_t types[3];
    float colors[9];
    float positions[9];
    float directions[9];
    float attenuations[9];
};

struct SReflection {
    int32_t on;
    float reflectivity;
};

void writeLights(CXraUniformBlockWriter& w, const SLights& lights)
{
    w.WriteInt(lights.count);
    w.WriteIVec3(lights.types[0], lights.types[1], lights.types[2]);
    w.WriteVec3Array(lights.colors, 3);
    w.WriteVec3Array(lights.positions, 3);
    w.WriteVec3Array(lights.directions, 3);
    w.WriteVec3Array(lights.attenuations, 3);
}

void writeColors(CXraUniformBlockWriter& w, const SMaterial& m)
{
    for (const float* color : {m.emitted, m.diffuse, m.specular, m.ambient})
        w.WriteVec3(color[0], color[1], color[2]);
    w.WriteFloat(m.glossiness);
}

// The environment map turns a little about y.
CEkMatrix3x3 inverseNormal()
{
    CEkMatrix4x4 turn;
    turn.rotate(30, 0, 1, 0);
    return turn.normalMatrix();
}

void writeReflection(CXraUniformBlockWriter& w, const SReflection& reflection)
{
    w.WriteInt(reflection.on);
    EkWriteMat3(w, EkFlipV());
    EkWriteMat3(w, inverseNormal());
    w.WriteFloat(reflection.reflectivity);
}

EkBytes standardFragmentBlock(const SMaterial& m, const SLights& lights,
                              const SReflection& reflection)
{
    return EkBlock(404, [&](CXraUniformBlockWriter& w) {
        writeColors(w, m);
        w.WriteFloat(m.opacity);
        w.WriteFloat(m.rgbGain);
        writeLights(w, lights);
        writeReflection(w, reflection);
    });
}

struct SMaps {
    int32_t normalMap;
    int32_t specularMap;
};

EkBytes advancedFragmentBlock(const SMaterial& m, const SLights& lights,
                              const SReflection& reflection, const SMaps& maps)
{
    return EkBlock(560, [&](CXraUniformBlockWriter& w) {
        EkWriteMat3(w, EkFlipV());
        w.WriteFloat(m.opacity);
        w.WriteFloat(m.rgbGain);
        writeLights(w, lights);
        writeColors(w, m);
        writeReflection(w, reflection);
        w.WriteInt(maps.specularMap);
        EkWriteMat3(w, EkFlipV());
        EkWriteMat3(w, CEkMatrix3x3());
    });
}

EkBytes flatVertexBlock(const CEkMatrix3x3& placement)
{
    return EkBlock(112, [&](CXraUniformBlockWriter& w) {
        w.WriteMat4(projection() * modelView());
        EkWriteMat3(w, placement);
    });
}

// Model view, normal matrix and projection; the lit kinds add a placement.
void writeEyeSpace(CXraUniformBlockWriter& w)
{
    w.WriteMat4(modelView());
    EkWriteMat3(w, modelView().normalMatrix());
    w.WriteMat4(projection());
}

EkBytes litVertexBlock()
{
    return EkBlock(224, [](CXraUniformBlockWriter& w) {
        writeEyeSpace(w);
        EkWriteMat3(w, EkFlipV());
    });
}

EkBytes floatBlock(float value)
{
    return EkBlock(4, [&](CXraUniformBlockWriter& w) { w.WriteFloat(value); });
}

EkBytes intBlock(int32_t value)
{
    return EkBlock(4, [&](CXraUniformBlockWriter& w) { w.WriteInt(value); });
}

const float kMaterialColor[4] = {0.72f, 0.54f, 0.81f, 0.9f};

EkBytes noShadingFragmentBlock()
{
    return EkBlock(20, [](CXraUniformBlockWriter& w) {
        w.WriteVec4(kMaterialColor[0], kMaterialColor[1], kMaterialColor[2], kMaterialColor[3]);
        w.WriteFloat(0.8f);
    });
}

// Twelve control points of a gently curved patch over the square, in block
// order (upper-left, lower-left, lower-right, upper-right; end, backward,
// forward each).
std::vector<float> controlPoints()
{
    return {-1, 1,     0,     -0.4f, 1,  -0.2f, -1, 0.4f, 0.3f,  -1,   -1, 0,
            -1, -0.4f, -0.2f, -0.4f, -1, 0.3f,  1,  -1,   0,     0.4f, -1, 0.4f,
            1,  -0.4f, 0.2f,  1,     1,  0,     1,  0.4f, -0.3f, 0.4f, 1,  0.3f};
}

EkBytes bicubicVertexBlock(bool lit, const std::vector<float>& points, bool* written = nullptr)
{
    return EkBlock(lit ? 412 : 300, [&](CXraUniformBlockWriter& w) {
        if (lit) {
            writeEyeSpace(w);
            EkWriteMat3(w, CEkMatrix3x3());
        }
        else {
            w.WriteMat4(projection() * modelView());
            EkWriteMat3(w, CEkMatrix3x3());
        }
        const bool ok = EkWriteStoryboard3DControlPoints(w, points.data());
        if (written)
            *written = ok;
    });
}

// 256 bone matrices: a few moves, turns and scales; bone 5 throws vertices
// far off, so any weight given to it shows.
EkBytes boneBlock()
{
    std::vector<CEkMatrix4x4> bones(256);
    bones[1].translate(0.3f, 0, 0);
    bones[2].rotate(20, 0, 0, 1);
    bones[3].scale(0.8f);
    bones[4].translate(0, 0.2f, 0);
    bones[5].translate(50, 50, 0);
    bones[6].rotate(10, 1, 0, 0);
    bones[7].translate(0, -0.1f, 0.1f);
    return EkBlock(16384, [&](CXraUniformBlockWriter& w) {
        for (const CEkMatrix4x4& bone : bones)
            w.WriteMat4(bone);
    });
}

// Eight bone indices and weights for each of the 3 x 3 grid's vertices. The
// vertices with a zero fifth weight give weights 6 to 8 to bone 5, which
// must be ignored.
EkBytes boneStream()
{
    EkBytes bytes;
    for (int32_t v = 0; v < 9; ++v) {
        const bool secondGroup = v % 2 == 0;
        const auto a = uint16_t(v % 5), b = uint16_t((v + 1) % 8), c = uint16_t((v + 2) % 5);
        EkAppend<uint16_t>(bytes, {a, b, c, 3});
        if (secondGroup) {
            EkAppend<uint16_t>(bytes, {4, 6, 7, 2});
            EkAppend<float>(bytes, {0.3f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.05f, 0.05f});
        }
        else {
            EkAppend<uint16_t>(bytes, {5, 5, 5, 5});
            EkAppend<float>(bytes, {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.5f, 0.5f, 0.5f});
        }
    }
    return bytes;
}

// Normals leaning in several directions, encoded as (n + 1) / 2.
SEkProgramTexture normalMap()
{
    return pattern(4, 4, [](int32_t x, int32_t y) {
        const float nx = 0.25f * (float(x) - 1.5f) / 1.5f, ny = 0.2f * (float(y) - 1.5f) / 1.5f;
        const float nz = std::sqrt(1 - nx * nx - ny * ny);
        const auto encode = [](float n) { return int(std::lround((n + 1) * 0.5f * 255)); };
        return std::array<int, 4>{encode(nx), encode(ny), encode(nz), 255};
    });
}

SEkProgramTexture specularMap()
{
    return pattern(4, 4, [](int32_t x, int32_t y) {
        const int r = 60 + 50 * ((x + 2 * y) % 4);
        return std::array<int, 4>{r, 0, 0, 255};
    });
}

// An equirectangular environment: hue around the horizon, brighter upwards.
SEkProgramTexture environment()
{
    return pattern(8, 4, [](int32_t x, int32_t y) {
        return std::array<int, 4>{30 * x, 50 + 50 * y, 200 - 20 * x, 255};
    });
}

// One light of each type and decay, and the cases' light sets.
const SLights kPositional = {1,
                             {1, 0, 0},
                             {1.0f, 0.9f, 0.8f, 0, 0, 0, 0, 0, 0},
                             {0.6f, 0.5f, -1.2f, 0, 0, 0, 0, 0, 0},
                             {0, 0, -1, 0, 0, -1, 0, 0, -1},
                             {0, 0, 1, 0, 0, 1, 0, 0, 1}};

SLights withAttenuation(float quadratic, float linear, float constant)
{
    SLights lights = kPositional;
    lights.attenuations[0] = quadratic;
    lights.attenuations[1] = linear;
    lights.attenuations[2] = constant;
    return lights;
}

struct SLightCase {
    const char* name;
    SLights lights;
    SReflection reflection;
    bool transparentTexture;
};

SLightCase lightCases(int32_t index)
{
    const SLights directional = {1,
                                 {0, 0, 0},
                                 {0.9f, 0.9f, 1.0f, 0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0},
                                 {-0.3f, -0.2f, -0.93f, 0, 0, -1, 0, 0, -1},
                                 {0, 0, 1, 0, 0, 1, 0, 0, 1}};
    // lightCount 0 still lights with light 0; lights 1 and 2 would flood the
    // picture red and green.
    SLights countZero = kPositional;
    countZero.count = 0;
    countZero.types[1] = countZero.types[2] = 0;
    const float flood[6] = {5, 0, 0, 0, 5, 0};
    std::copy(flood, flood + 6, countZero.colors + 3);
    SLights three = kPositional;
    three.count = 3;
    three.types[1] = 0;
    three.types[2] = 1;
    const float more[] = {0.3f, 0.3f, 0.5f, 0.4f, 0.2f, 0.2f};
    std::copy(more, more + 6, three.colors + 3);
    const float positions[] = {-1.0f, 0.8f, -2.0f};
    std::copy(positions, positions + 3, three.positions + 6);
    const float directions[] = {0.2f, 0.5f, -0.84f};
    std::copy(directions, directions + 3, three.directions + 3);
    const float decay[] = {0.1f, 0.2f, 0.7f};
    std::copy(decay, decay + 3, three.attenuations + 6);
    const SLightCase cases[] = {
        {"directional", directional, {0, 0}, false},
        {"positional without decay", withAttenuation(0, 0, 1), {0, 0}, false},
        {"positional linear decay", withAttenuation(0, 0.7f, 0), {0, 0}, false},
        {"positional quadratic decay", withAttenuation(0.5f, 0, 0), {0, 0}, false},
        {"lightCount 0 lights with light 0", countZero, {0, 0}, false},
        {"three lights and a reflection", three, {1, 0.4f}, false},
        {"transparent texels count as alpha 0.001", kPositional, {0, 0}, true},
    };
    return cases[index];
}
constexpr int32_t kLightCaseCount = 7;

// Colour under zero alpha: only alpha 0.001 (not 0) gives it back.
SEkProgramTexture transparentTexture()
{
    return pattern(2, 2, [](int32_t, int32_t) { return std::array<int, 4>{200, 120, 60, 0}; });
}

class EkStoryboard3DProgramsTest : public testing::TestWithParam<SProfile> {
protected:
    void SetUp() override
    {
        m_rig = std::make_unique<EkStoryboard3DProgramRig>(GetParam().flags, GetParam().dialect);
        ASSERT_TRUE(*m_rig) << "no context";
    }

    // Draws and compares; the draw must cover a good part of the target.
    void expectMatch(const SProfile& profile, const SEkProgramDraw& draw, const std::string& what)
    {
        SCOPED_TRACE(std::string(profile.name) + ": " + what);
        if (!m_rig->carries(draw.kind))
            return;
        const EkBytes picture = m_rig->render(draw);
        ASSERT_FALSE(picture.empty()) << "the pipeline was not built";
        const SEkProgramComparison result = EkCompareWithReference(draw, picture);
        EXPECT_LE(result.maxDifference, 2);
        EXPECT_GE(result.maxDifference, 0);
        EXPECT_GT(result.covered, 600);
    }

    std::unique_ptr<EkStoryboard3DProgramRig> m_rig;
};

TEST_P(EkStoryboard3DProgramsTest, UnlitKindsPlaceTextureAndGeometry)
{
    const SGrid quad = grid(1);
    const SGrid cells = grid(2);
    const SGrid surface = grid(6);
    SEkProgramDraw unlit{Kind::NoShading,
                         {quad.positionNormal, quad.texCoords},
                         quad.indices,
                         {{0, flatVertexBlock(EkFlipV())}, {1, noShadingFragmentBlock()}},
                         {{2, diffuseTexture()}}};
    expectMatch(GetParam(), unlit, "NoShading");

    SEkProgramDraw bicubic{
        Kind::BicubicNoShading,
        {surface.texCoords},
        surface.indices,
        {{0, bicubicVertexBlock(false, controlPoints())}, {1, noShadingFragmentBlock()}},
        {{2, diffuseTexture()}}};
    expectMatch(GetParam(), bicubic, "BicubicNoShading");

    SEkProgramDraw skinned{
        Kind::BoneAnimationNoShading,
        {cells.positionNormal, cells.texCoords, boneStream()},
        cells.indices,
        {{0, flatVertexBlock(CEkMatrix3x3())}, {1, noShadingFragmentBlock()}, {3, boneBlock()}},
        {{2, diffuseTexture()}}};
    expectMatch(GetParam(), skinned, "BoneAnimationNoShading");
}

TEST_P(EkStoryboard3DProgramsTest, StandardShadingFollowsEachLightAndDecay)
{
    const SGrid quad = grid(2);
    for (int32_t i = 0; i < kLightCaseCount; ++i) {
        const SLightCase c = lightCases(i);
        SEkProgramDraw draw{Kind::StandardShading,
                            {quad.positionNormal, quad.texCoords},
                            quad.indices,
                            {{0, litVertexBlock()},
                             {1, floatBlock(1.0f)},
                             {3, standardFragmentBlock(kMaterial, c.lights, c.reflection)}},
                            {{4, c.transparentTexture ? transparentTexture() : diffuseTexture()},
                             {5, environment()}}};
        expectMatch(GetParam(), draw, c.name);
    }
}

TEST_P(EkStoryboard3DProgramsTest, LitBicubicAndSkinnedKindsShadeTheirOwnNormals)
{
    const SGrid cells = grid(2);
    const SGrid surface = grid(6);
    const SLights lights = lightCases(5).lights;
    // The back-face pass flips the normals.
    SEkProgramDraw bicubic{Kind::BicubicStandardShading,
                           {surface.texCoords},
                           surface.indices,
                           {{0, bicubicVertexBlock(true, controlPoints())},
                            {1, floatBlock(-1.0f)},
                            {3, standardFragmentBlock(kMaterial, lights, {0, 0})}},
                           {{4, diffuseTexture()}}};
    expectMatch(GetParam(), bicubic, "BicubicStandardShading, back faces");
    bicubic.blocks[1] = floatBlock(1.0f);
    expectMatch(GetParam(), bicubic, "BicubicStandardShading, front faces");

    SEkProgramDraw skinned{Kind::BoneAnimationStandardShading,
                           {cells.positionNormal, cells.texCoords, boneStream()},
                           cells.indices,
                           {{0, litVertexBlock()},
                            {1, floatBlock(1.0f)},
                            {2, boneBlock()},
                            {3, standardFragmentBlock(kMaterial, lights, {0, 0})}},
                           {{4, diffuseTexture()}}};
    expectMatch(GetParam(), skinned, "BoneAnimationStandardShading");
}

TEST_P(EkStoryboard3DProgramsTest, AdvancedKindsReadNormalAndSpecularMaps)
{
    const SGrid cells = grid(2);
    // Two lights and a broad highlight: brighter light and a tighter highlight
    // magnify the rounding of 8-bit normals beyond the comparison's tolerance.
    SLights lights = lightCases(5).lights;
    lights.count = 2;
    SMaterial material = kMaterial;
    material.glossiness = 5;
    const EkBytes advancedVertex = EkBlock(176, writeEyeSpace);
    const SMaps mapCases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (const SMaps& maps : mapCases) {
        const std::string what = "normal map " + std::to_string(maps.normalMap) +
                                 ", specular map " + std::to_string(maps.specularMap);
        SEkProgramDraw draw{
            Kind::AdvancedShading,
            {cells.positionNormal, cells.texCoords, cells.tangents},
            cells.indices,
            {{0, advancedVertex},
             {1, floatBlock(1.0f)},
             {2, intBlock(maps.normalMap)},
             {4, advancedFragmentBlock(material, lights, {1, 0.3f}, maps)}},
            {{5, diffuseTexture()}, {6, environment()}, {7, normalMap()}, {8, specularMap()}}};
        expectMatch(GetParam(), draw, "AdvancedShading, " + what);

        draw.kind = Kind::BoneAnimationAdvancedShading;
        draw.streams.push_back(boneStream());
        draw.blocks[3] = boneBlock();
        expectMatch(GetParam(), draw, "BoneAnimationAdvancedShading, " + what);
    }
}

// A NaN or infinite control point writes no patch, so nothing is drawn; the
// draw the caller then leaves out changes nothing in the target.
TEST_P(EkStoryboard3DProgramsTest, NonFiniteControlPointsDrawNothing)
{
    const SGrid surface = grid(6);
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        for (const bool lit : {false, true}) {
            std::vector<float> points = controlPoints();
            points[13] = bad;
            bool written = true;
            SEkProgramDraw draw{lit ? Kind::BicubicStandardShading : Kind::BicubicNoShading,
                                {surface.texCoords},
                                surface.indices,
                                {{0, bicubicVertexBlock(lit, points, &written)},
                                 {1, lit ? floatBlock(1.0f) : noShadingFragmentBlock()},
                                 {3, standardFragmentBlock(kMaterial, kPositional, {0, 0})}},
                                {{2, diffuseTexture()}, {4, diffuseTexture()}}};
            if (!lit)
                draw.blocks.erase(3);
            EXPECT_FALSE(written);
            const EkBytes picture = m_rig->render(draw, written);
            ASSERT_FALSE(picture.empty());
            EXPECT_EQ(picture, EkBytes(picture.size(), 0));

            // Forced onto the GPU anyway, the patch still renders without a
            // crash (what llvmpipe makes of it is its own).
            const size_t base = lit ? 224 : 112;
            for (size_t i = 0; i < 12; ++i)
                std::memcpy(&draw.blocks[0][base + 16 * i], &points[3 * i], 12);
            EXPECT_FALSE(m_rig->render(draw).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EkStoryboard3DProgramsTest, testing::ValuesIn(kProfiles),
                         [](const testing::TestParamInfo<SProfile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
