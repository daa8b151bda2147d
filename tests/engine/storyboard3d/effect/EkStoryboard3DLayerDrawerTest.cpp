/*
 * Draws small storyboard scenes on the GPU and checks the pixels read back, mostly against a
 * reference rasteriser given the same meshes, matrices and materials. XML built by param() and
 * layerElement() goes to scene(), which puts the scene's lights into the shared m_frame; infoOf()
 * then prepares a layer, and drawPlain() or a direct drawer call renders it. After that, pixels()
 * reads the target, or compare() sets it against the records from referenceDraws(). The frame
 * state persists within a test, so loops that change it set it again for each case. The last test
 * draws nothing and checks the light uniforms as numbers.
 */
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLightUniforms.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DDrawingFixture.h"
#include "tests/engine/storyboard3d/geometry/EkGeometryFileTestFiles.h"

#include <array>
#include <cmath>
#include <filesystem>

namespace {

std::string param(const char* name, double value)
{
    std::ostringstream text;
    text << "<param name='" << name << "' value='" << value << "'/>";
    return text.str();
}

// A layer element: kind, attributes, geometry parameters and layer parameters.
std::string layerElement(const std::string& id, const std::string& kind,
                         const std::string& attributes, const std::string& geometry,
                         const std::string& params)
{
    // The pieces are joined without escaping, so arguments must already be valid XML and must not
    // break the single-quoted attributes.
    return "<layer id='" + id + "' geometryType='" + kind + "' " + attributes +
           "><geometryParamSet>" + geometry + "</geometryParamSet><paramSet>" + params +
           "</paramSet></layer>";
}

// The id is what a layer's source='in' attribute refers to.
const char* const kInputSource = "<imageSource id='in' path=':1'/>";

} // namespace

class EkStoryboard3DLayerDrawerTest : public EkStoryboard3DDrawingFixture {
protected:
    // Every layer of a description of `objects`, updated for time 0, with
    // the scene's lights in the frame.
    CEkStoryboard3DScene& scene(const std::string& objects, const std::string& sources = "")
    {
        // layer() leaves the new scene at the back of m_scenes, which owns it; the returned
        // reference relies on that.
        layer(objects, sources);
        CEkStoryboard3DScene& made = *m_scenes.back();
        // Replaces the lights of the scene before, so a case in a loop is lit by its own
        // description alone.
        m_frame.lights = made.lights;
        return made;
    }
    // ASSERT_NE cannot be used in a function that returns a value, so a null result is only
    // recorded here and callers must assert again before dereferencing it.
    std::unique_ptr<CEkStoryboard3DLayerInfo> infoOf(CEkStoryboard3DLayer* layer)
    {
        auto made = m_effect->createLayerInfo(m_frame, nullptr, layer);
        EXPECT_NE(made, nullptr);
        return made;
    }
    // The reference's record of every sub-object of the info.
    std::vector<SEkReferenceDraw> referenceDraws(CEkStoryboard3DLayerInfo& info,
                                                 const SEkReferenceDraw& look)
    {
        std::vector<SEkReferenceDraw> draws;
        for (const SEk3DGeometryInstance& subObject : subObjects(info)) {
            // The look supplies what the sub-objects share, such as material, texture and lights;
            // mesh and matrix are then filled in for each one.
            SEkReferenceDraw draw = look;
            draw.mesh = subObject.descriptor;
            // The sub-object's own matrix applies first and the layer's world transform second;
            // swapping the factors would misplace sub-objects that have their own offset or
            // rotation.
            draw.model = info.sceneLayer->worldTransform * subObject.modelMatrix;
            draws.push_back(draw);
        }
        return draws;
    }
    // The layer with its texture, by default the white one.
    void drawPlain(CEkStoryboard3DLayerInfo& info, CXraGraphicsRenderTarget* into,
                   CXraTexture* texture = nullptr)
    {
        CEkStoryboard3DRenderResources& resources = m_effect->renderResources();
        // Must be chosen before the white texture is substituted below: afterwards texture is
        // never null and the linear sampler would be picked every time.
        CXraSampler* sampler = texture ? resources.linearSampler() : resources.nearestSampler();
        if (!texture)
            texture = resources.whiteTexture();
        // The mode is read from the layer at each call, so a test can change it after infoOf() and
        // reach the other drawing path with the same info.
        if (info.sceneLayer->shadingMode == CEkStoryboard3DLayer::StandardShading)
            m_drawer->drawStandardShadingLayer(m_frame, nullptr, info, into, texture, sampler);
        else
            m_drawer->drawNoShadingLayer(m_frame, nullptr, info, into, texture, sampler);
    }
};

// The input is drawn first and read back, then serves as the background over which the reference
// blends the translucent plane.
TEST_F(EkStoryboard3DLayerDrawerTest, TexturedPlaneOverTheInputMatchesTheRasteriser)
{
    // Both storage orders are checked against the same expected bytes, so the drawer has to even
    // out the orientation of the input.
    for (const bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp ? "bottom-up input" : "top-down input");
        IEkVideoFrame* input = sourceFrame(kWidth, kHeight, bottomUp);
        ASSERT_NE(input, nullptr);
        m_drawer->drawSourceImage(m_frame, input, target(false).Get());
        const EkPixels background = pixels();
        // The input exactly covering the output is copied pixel for pixel.
        const EkPixels expectedInput = sourceBytes(kWidth, kHeight);
        // The expected bytes run in the opposite row order to the picture: row 0 read back is
        // compared with row kHeight - 1 of the source, at 4 bytes a pixel.
        for (int32_t y = 0; y < kHeight; ++y)
            ASSERT_EQ(std::memcmp(at(background, 0, y),
                                  &expectedInput[size_t((kHeight - 1 - y) * kWidth * 4)],
                                  size_t(kWidth * 4)),
                      0)
                << "row " << y;

        CEkStoryboard3DScene& made = scene(
            layerElement("P", "plane", "source='in'", "",
                         param("rotY", 35) + param("rotX", -20) + param("scaleX", 0.6) +
                             param("scaleY", 0.6) + param("transZ", -100) +
                             param("opacity", 0.8)),
            kInputSource);
        auto plane = infoOf(made.layers.front());
        ASSERT_NE(plane, nullptr);
        // Draws into a target that keeps its contents, because the plane at opacity 0.8 must blend
        // with the input already there.
        m_drawer->drawNoShadingLayer(m_frame, nullptr, *plane, keepingTarget(false).Get(),
                                     input->GetTexture(),
                                     m_effect->renderResources().linearSampler());
        SEkReferenceDraw look;
        // Entry 13 of the material is the opacity and has to equal the layer's parameter.
        look.material[13] = 0.8f;
        look.texture = expectedInput;
        look.textureWidth = kWidth;
        look.textureHeight = kHeight;
        const SEkReferenceResult result =
            compare(referenceDraws(*plane, look), false, background);
        // Leaves up to 3 steps of 255 for rounding and sampling differences between the GPU and
        // the reference.
        EXPECT_LE(result.maxDifference, 3);
        // A minimum cover is required as well, since two pictures without the plane would also
        // match.
        EXPECT_GT(result.covered, 8000);
    }
}

TEST_F(EkStoryboard3DLayerDrawerTest, LitSphereWithAPointLightMatchesTheRasteriser)
{
    struct SCase {
        const char* name;
        std::string lightParams;
        // Lists the position, the colour already multiplied by the intensity, then the quadratic,
        // linear and constant decay terms. In the first case green is 0.8 * 1.2 = 0.96, while red
        // and blue stay at 1 * 1.2.
        std::string referenceLight;
    };
    const SCase cases[] = {
        {"NoDecay",
         param("transX", 400) + param("transY", 300) + param("transZ", 600) +
             param("colorG", 0.8) + param("intensity", 1.2),
         "point 400 300 600 1.2 0.96 1.2 0 0 1"},
        {"LinearDecay",
         "<param name='decayMode' value='linear'/>" + param("transX", -300) +
             param("transY", 200) + param("transZ", 400) + param("intensity", 2),
         "point -300 200 400 2 2 2 0 0.002 0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEkStoryboard3DScene& made =
            scene(layerElement("S", "sphere", "shadingMode='standard'", param("radius", 250),
                               param("diffuseR", 0.9) + param("diffuseG", 0.6) +
                                   param("diffuseB", 0.3) + param("specularR", 0.5) +
                                   param("specularG", 0.5) + param("specularB", 0.5) +
                                   param("ambientR", 0.1) + param("ambientG", 0.1) +
                                   param("ambientB", 0.2) + param("glossiness", 12)) +
                  "<light id='P' type='point'><paramSet>" + c.lightParams +
                  "</paramSet></light>");
        auto sphere = infoOf(made.layers.front());
        ASSERT_NE(sphere, nullptr);
        drawPlain(*sphere, target(false).Get());
        SEkReferenceDraw look;
        look.lit = true;
        // In order: diffuse, specular and ambient colour with three entries each, three zeros,
        // glossiness and opacity. The values repeat the layer's parameters above and must change
        // together with them.
        look.material = {0.9f, 0.6f, 0.3f, 0.5f, 0.5f, 0.5f, 0.1f, 0.1f, 0.2f, 0, 0, 0, 12, 1};
        look.lights = {c.referenceLight};
        const SEkReferenceResult result = compare(referenceDraws(*sphere, look), false);
        EXPECT_LE(result.maxDifference, 3);
        EXPECT_GT(result.covered, 1000);
    }
}

// Draws the same two cubes in both modes, matches each picture with the reference in that mode,
// and finally requires the two pictures to differ. Without that last check, a depth flag that both
// sides ignored would pass.
TEST_F(EkStoryboard3DLayerDrawerTest, OverlappingCubesWithAndWithoutTheDepthBuffer)
{
    EkPixels pictures[2];
    for (const bool depthTest : {false, true}) {
        SCOPED_TRACE(depthTest ? "z-buffer" : "draw order");
        // Set on the frame as well as passed to target() and compare(); the three must agree, or
        // the drawer, its target and the reference would work in different modes.
        m_frame.depthTest = depthTest;
        const std::string size = param("width", 300) + param("height", 300) + param("depth", 300);
        CEkStoryboard3DScene& made = scene(
            layerElement("A", "cube", "", size,
                         param("rotY", 30) + param("rotX", 20) + param("diffuseG", 0.3) +
                             param("diffuseB", 0.2)) +
            layerElement("B", "cube", "", size,
                         param("transX", 180) + param("transZ", -150) + param("rotY", -25) +
                             param("diffuseR", 0.2) + param("diffuseB", 0.5)));
        ASSERT_EQ(made.layers.size(), 2u);
        std::vector<SEkReferenceDraw> draws;
        // Diffuse channels left out of the description count as 1: cube A sets green and blue
        // only, so its red is 1.
        const std::vector<float> colors[2] = {{1, 0.3f, 0.2f}, {0.2f, 1, 0.5f}};
        for (size_t i = 0; i < 2; ++i) {
            auto cube = infoOf(made.layers[i]);
            ASSERT_NE(cube, nullptr);
            // The first cube starts from a cleared target; the second must keep what the first
            // left, or there would be no overlap to judge.
            drawPlain(*cube, i == 0 ? target(depthTest).Get() : keepingTarget(depthTest).Get());
            SEkReferenceDraw look;
            std::copy(colors[i].begin(), colors[i].end(), look.material.begin());
            // Records are appended in drawing order, which decides the visible surface when the
            // depth test is off.
            for (SEkReferenceDraw& draw : referenceDraws(*cube, look))
                draws.push_back(draw);
        }
        const SEkReferenceResult result = compare(draws, depthTest);
        EXPECT_LE(result.maxDifference, 3);
        EXPECT_GT(result.covered, 5000);
        pictures[depthTest ? 1 : 0] = pixels();
    }
    // The cube drawn last lies partly behind the first.
    EXPECT_NE(pictures[0], pictures[1]);
}

// Checks which sides of a textured box remain after culling. A mirroring transform reverses the
// winding of the triangles on screen, so the culled side has to be swapped for the outside to stay
// visible.
TEST_F(EkStoryboard3DLayerDrawerTest, CulledFacesFollowTheLayerAndTheTransform)
{
    struct SCase {
        const char* name;
        std::string attributes;
        std::string params;
        bool lit;
        // A bit mask: 1 for front faces, 2 for back faces, 3 for both. A layer without the
        // attributes is expected to draw fronts only, hence 1 for the empty string.
        int32_t faces;
        // A single negative scale mirrors; scaleZ at 1.5 only stretches and leaves the handedness
        // alone.
        bool mirrored;
    };
    // Textured, so that each face shows where it is.
    IEkVideoFrame* input = sourceFrame(kWidth, kHeight, true);
    ASSERT_NE(input, nullptr);
    const std::string turned = param("rotY", 40) + param("rotX", 25);
    const SCase cases[] = {
        // Back faces show through the translucent front ones.
        {"BothFacesBackFirst", "drawBack='true'", turned + param("opacity", 0.5), false, 3, false},
        // The inside of the box, lit from the camera: the back faces' normals
        // are turned towards it.
        {"BackFacesLitFromInside", "drawFront='false' drawBack='true' shadingMode='standard'",
         turned + param("ambientR", 0.1), true, 2, false},
        // A mirrored box still shows its outside.
        {"MirroredKeepsTheOutside", "", turned + param("scaleX", -1) + param("opacity", 0.7),
         false, 1, true},
        {"MirroredBackFaces", "drawFront='false' drawBack='true'",
         turned + param("scaleX", -1) + param("scaleZ", 1.5), false, 2, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEkStoryboard3DScene& made = scene(
            layerElement("K", "cube", c.attributes,
                         param("width", 400) + param("height", 300) + param("depth", 200),
                         c.params + param("diffuseB", 0.4)) +
            "<light id='E' type='point'><paramSet>" + param("transZ", 1000) + "</paramSet></light>");
        auto cube = infoOf(made.layers.front());
        ASSERT_NE(cube, nullptr);
        // Confirms on the full matrix, view included, that the case really is mirrored or not;
        // otherwise the picture could match without testing the swap.
        for (const SEk3DGeometryInstance& subObject : subObjects(*cube))
            EXPECT_EQ(EkIsMirroredTransform(m_frame.view * cube->sceneLayer->worldTransform *
                                            subObject.modelMatrix),
                      c.mirrored);
        drawPlain(*cube, target(false).Get(), input->GetTexture());
        SEkReferenceDraw look;
        look.texture = sourceBytes(kWidth, kHeight);
        look.textureWidth = kWidth;
        look.textureHeight = kHeight;
        look.lit = c.lit;
        look.faces = c.faces;
        look.material[2] = 0.4f;
        // Entry 6 is the red ambient channel, and the lit case is the one whose parameters set it,
        // to 0.1.
        look.material[6] = c.lit ? 0.1f : 0.0f;
        // Read back from the layer's effect because the cases differ: 0.5, 0.7, or the default
        // where the parameter is absent.
        look.material[13] = float(made.layers.front()->internalEffect->getFloatParam(
            CEkString("opacity"), 0.0, nullptr));
        // The same light as element E, at full white without decay. It is listed for the unlit
        // cases too, where look.lit is false.
        look.lights = {"point 0 0 1000 1 1 1 0 0 1"};
        const SEkReferenceResult result = compare(referenceDraws(*cube, look), false);
        EXPECT_LE(result.maxDifference, 3);
        EXPECT_GT(result.covered, 5000);
    }
}

TEST_F(EkStoryboard3DLayerDrawerTest, NoFaceDrawnDrawsNothing)
{
    CEkStoryboard3DScene& made = scene(layerElement(
        "K", "cube", "drawFront='false' drawBack='false'", param("width", 400), ""));
    auto cube = infoOf(made.layers.front());
    ASSERT_NE(cube, nullptr);
    for (const bool lit : {false, true}) {
        // One info serves both passes, as drawPlain() looks at the layer's current mode; so the
        // unlit and the lit path both have to honour the switched-off faces.
        made.layers.front()->shadingMode = lit ? 1 : 0;
        drawPlain(*cube, target(false).Get());
        EXPECT_TRUE(blank(pixels()));
    }
}

TEST_F(EkStoryboard3DLayerDrawerTest, EverySubObjectOfALayerStaysDrawn)
{
    // Two meshes: a quad, and a strip twice its size of which the layer's
    // triangle-list pipeline draws the upper-left triangle.
    std::filesystem::copy_file(EkWriteCgeCase("two-frames"), m_folder + "/shape.cge");
    CEkStoryboard3DScene& made =
        scene(layerElement("G", "geometryLoader", "",
                           "<param name='modelFile' value='shape.cge'/>",
                           param("scaleX", 90) + param("scaleY", 90) + param("scaleZ", 90)));
    auto shape = infoOf(made.layers.front());
    ASSERT_NE(shape, nullptr);
    // With a single sub-object there would be no second pass, and the clearing could not go wrong.
    ASSERT_EQ(subObjects(*shape).size(), 2u);
    // The first pass clears the target; the second must not clear the first
    // mesh away. (72, -72) units lies on the quad only.
    const auto target = this->target(false, {0, 0, 1, 1});
    drawPlain(*shape, target.Get());
    const EkPixels picture = pixels();
    // Half the visible height at the eye distance is that distance times the tangent of 22.5
    // degrees, here turned to radians; the division brings it down to one pixel.
    const float unitsPerPixel = kEyeDistance * std::tan(22.5f * 3.14159265f / 180.0f) / 90.0f;
    const int32_t x = kWidth / 2 + int32_t(std::lround(72.0f / unitsPerPixel));
    // A scene y of -72 lands on a row number smaller than the middle one, so rows in the picture
    // grow with scene y.
    const int32_t y = kHeight / 2 - int32_t(std::lround(72.0f / unitsPerPixel));
    const unsigned char* quadOnly = at(picture, x, y);
    EXPECT_EQ(std::vector<int>(quadOnly, quadOnly + 4), (std::vector<int>{255, 255, 255, 255}));
    // A pixel near the corner, beyond both meshes, must show the clear colour, which proves that
    // the first pass did clear.
    const unsigned char* outside = at(picture, 2, 2);
    EXPECT_EQ(std::vector<int>(outside, outside + 4), (std::vector<int>{0, 0, 255, 255}));
    // The caller's target clears again next time.
    EXPECT_EQ(target->colorLoadAction, XraLoadClear);
}

// Nearest sampling returns pure stripe values of 0 or 255. Linear sampling a quarter pixel off
// mixes neighbours 3 to 1, giving about 64 or 191. Without the offset both would give pure values
// and the test could not tell them apart.
TEST_F(EkStoryboard3DLayerDrawerTest, SourceImageSamplesNearestOnlyWhenItMatchesTheOutput)
{
    // Columns alternately white and black, placed a quarter pixel off.
    EkRgbaImage stripes(size_t(kWidth * kHeight * 4), 1.0f);
    // Zeroes red, green and blue in the odd columns; alpha keeps the 1 from the fill.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 1; x < kWidth; x += 2)
            std::fill_n(stripes.begin() + long((y * kWidth + x) * 4), 3, 0.0f);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, stripes, true);
    // Both edges move by the same amount, so the image keeps its size and only its position
    // changes.
    m_frame.inputBounds.left += 1.0f;
    m_frame.inputBounds.right += 1.0f;
    struct SCase {
        const char* name;
        std::function<void(SEkStoryboard3DFrameState&)> change;
        bool nearest;
    };
    // Every case after the first upsets one property, on the input or the output side; a single
    // mismatch is enough to require linear sampling.
    const SCase cases[] = {
        {"Same", [](SEkStoryboard3DFrameState&) {}, true},
        {"Rectangle", [](SEkStoryboard3DFrameState& f) { f.outputFrame.rect.centerX = 1; }, false},
        {"PixelAspectRatio",
         [](SEkStoryboard3DFrameState& f) { f.inputFrame.pixelAspectRatio = {4, 3}; }, false},
        {"ProxyScale", [](SEkStoryboard3DFrameState& f) { f.outputFrame.proxyScale = {1, 2}; },
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores matching frames before each change, so that one case's mismatch does not carry
        // over into the next.
        m_frame.inputFrame = m_frame.outputFrame = {{kWidth, kHeight, 0, 0}, {1, 1}, {1, 1}};
        c.change(m_frame);
        m_drawer->drawSourceImage(m_frame, input, target(false).Get());
        const EkPixels picture = pixels();
        int32_t copies = 0, blends = 0;
        // Leaves out 4 columns at each edge, where the shifted image meets its border; that makes
        // kWidth - 8 columns to count.
        for (int32_t x = 4; x < kWidth - 4; ++x) {
            const int red = at(picture, x, kHeight / 2)[0];
            copies += red == 0 || red == 255;
            // The range takes in both blended values, 64 and 191. A value such as 20 falls in
            // neither count, so it makes the case fail.
            blends += red > 40 && red < 215;
        }
        EXPECT_EQ(copies, c.nearest ? kWidth - 8 : 0);
        EXPECT_EQ(blends, c.nearest ? 0 : kWidth - 8);
    }
}

TEST_F(EkStoryboard3DLayerDrawerTest, UnknownBlendingModeLogsAndDrawsUnblended)
{
    struct SCase {
        int32_t blendingMode;
        std::vector<int> expected;
    };
    // Half-opaque red over opaque blue.
    const SCase cases[] = {{0, {128, 0, 128, 255}}, {9, {128, 0, 0, 128}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.blendingMode);
        CEkStoryboard3DScene& made =
            scene(layerElement("K", "cube", "", param("width", 300),
                               param("diffuseG", 0) + param("diffuseB", 0) + param("opacity", 0.5)));
        made.layers.front()->blendingMode = c.blendingMode;
        auto cube = infoOf(made.layers.front());
        ASSERT_NE(cube, nullptr);
        // Emptied just before drawing, so a message found below comes from this draw and not from
        // the setup or the case before.
        m_log.clear();
        drawPlain(*cube, target(false, {0, 0, 1, 1}).Get());
        const EkPixels picture = pixels();
        const unsigned char* middle = at(picture, kWidth / 2, kHeight / 2);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(middle[i], c.expected[i], 1) << "channel " << i;
        // Compares both ways: the message must appear for mode 9 and must be absent for mode 0.
        EXPECT_EQ(m_log.contains("Can't support blend mode type = 9 in storyboard3d."),
                  c.blendingMode == 9);
    }
}

TEST_F(EkStoryboard3DLayerDrawerTest, LightsBecomeEyeSpaceUniforms)
{
    struct SCase {
        const char* name;
        std::string lights;
        int32_t count;
        // 0 is directional and 1 is point.
        int32_t type;
        std::array<float, 3> color, position, direction, attenuation;
    };
    const std::string at100 = param("transX", 100) + param("transY", 200) + param("transZ", 300);
    // Extra parameters follow the position, so each point case differs from the others only in
    // colour or decay.
    const auto point = [&](const std::string& more) {
        return "<light id='P' type='point'><paramSet>" + at100 + more + "</paramSet></light>";
    };
    // A scene without lights still yields one entry, directional but black, so the count is 1 and
    // not 0. Colours come out multiplied by intensity: (1, 0.5, 0.25) * 2 = (2, 1, 0.5).
    // Attenuation is quadratic, linear, constant: 2 / 1000 = 0.002 for linear decay and 2 / 100² =
    // 0.0002 for quadratic, so either term reaches 2 at the half-decay distance.
    const SCase cases[] = {
        {"NoLight", "", 1, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, -1}, {0, 0, 1}},
        {"PointWithoutDecay",
         point(param("colorG", 0.5) + param("colorB", 0.25) + param("intensity", 2)), 1, 1,
         {2, 1, 0.5f}, {100, 200, 300}, {0, 0, 0}, {0, 0, 1}},
        {"LinearDecay",
         point("<param name='decayMode' value='linear'/>" + param("halfDecayDistance", 1000)), 1,
         1, {1, 1, 1}, {100, 200, 300}, {0, 0, 0}, {0, 0.002f, 0}},
        {"QuadraticDecay",
         point("<param name='decayMode' value='quadratic'/>" + param("halfDecayDistance", 100)),
         1, 1, {1, 1, 1}, {100, 200, 300}, {0, 0, 0}, {0.0002f, 0, 0}},
        {"UnknownDecayDoesNotDecay", point("<param name='decayMode' value='cubic'/>"), 1, 1,
         {1, 1, 1}, {100, 200, 300}, {0, 0, 0}, {0, 0, 1}},
        {"Directional", "<light id='D' type='directional'/>", 1, 0, {1, 1, 1}, {0, 0, 0},
         {0, 0, -1}, {0, 0, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned scene is not needed; the call matters because it fills m_frame.lights.
        scene(layerElement("K", "cube", "", "", "") + c.lights);
        // With an identity view, eye space equals scene space and the table can hold plain scene
        // coordinates.
        m_frame.view.setToIdentity();
        const SEkStoryboard3DLightUniforms uniforms =
            EkStoryboard3DComputeLightUniforms(m_frame, nullptr);
        EXPECT_EQ(uniforms.count, c.count);
        EXPECT_EQ(uniforms.types[0], c.type);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(uniforms.colors[0][i], c.color[size_t(i)], 1e-5) << i;
            EXPECT_NEAR(uniforms.positions[0][i], c.position[size_t(i)], 1e-3) << i;
            EXPECT_NEAR(uniforms.directions[0][i], c.direction[size_t(i)], 1e-5) << i;
            // The tolerance is far tighter than for the others because the coefficients themselves
            // go down to 0.0002.
            EXPECT_NEAR(uniforms.attenuations[0][i], c.attenuation[size_t(i)], 1e-7) << i;
        }
    }

    // Eye space: a view turned 90 degrees about y carries -z to -x and the
    // point light's position with it.
    scene(layerElement("K", "cube", "", "", "") + point("") +
          "<light id='D' type='directional'/>");
    m_frame.view.setToIdentity();
    // The turn maps (x, y, z) to (z, y, -x): the position (100, 200, 300) becomes (300, 200,
    // -100), and the direction (0, 0, -1) becomes (-1, 0, 0).
    m_frame.view.rotate(90.0f, 0.0f, 1.0f, 0.0f);
    SEkStoryboard3DLightUniforms turned = EkStoryboard3DComputeLightUniforms(m_frame, nullptr);
    // Entries follow the order of the description: the point light is 0 and the directional light
    // is 1.
    EXPECT_EQ(turned.count, 2);
    EXPECT_NEAR(turned.positions[0][0], 300.0f, 1e-3);
    EXPECT_NEAR(turned.positions[0][2], -100.0f, 1e-3);
    EXPECT_NEAR(turned.directions[1][0], -1.0f, 1e-5);
    EXPECT_NEAR(turned.directions[1][2], 0.0f, 1e-5);

    // A light of no known type is logged and leaves its entry unset; the
    // next light still fills its own.
    m_frame.lights.front()->lightType = CEkStoryboard3DLight::InvalidLight;
    m_log.clear();
    turned = EkStoryboard3DComputeLightUniforms(m_frame, nullptr);
    EXPECT_TRUE(m_log.contains("Invalid light type!"));
    // The invalid light still counts, so the directional light keeps index 1 instead of moving up
    // to 0.
    EXPECT_EQ(turned.count, 2);
    EXPECT_EQ(turned.colors[0][0], 0.0f);
    EXPECT_EQ(turned.types[1], 0);
    EXPECT_NEAR(turned.colors[1][0], 1.0f, 1e-6);
}
