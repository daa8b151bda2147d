// The "particle" effect on llvmpipe: plain copies, one large particle read
// back against the programs' formulas in numpy, life tables and rotation,
// the scene's placement on the frame, the tail fade, index widths, children
// and the faults it mends.
// First: Qt's headers make macros of the simulation's "emit" and "slots".
#include "engine/storyboard3d/particles/EkParticleEmitter.h"

#include "engine/render/opengl/XraOglContext.h"
#include "engine/storyboard3d/particles/render/EkParticleVertices.h"
#include "tests/engine/storyboard3d/particles/render/EkParticleRenderRig.h"
#include "tests/support/EkBuildPaths.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

// In the scenes that share the frame's size of 160 by 90, one scene unit is one pixel and the
// scene's centre falls on pixel (80, 45), which is where most tests here sample.
constexpr int32_t kParticleSystemWidth = 160;
constexpr int32_t kParticleSystemHeight = 90;

// One particle of 40 units at the scene's centre, living a second, in a
// scene the size of the frame; `attributes` replace those defaults.
std::string oneParticle(const std::string& attributes, const std::string& children = "")
{
    std::string emitter = "<emitter " + attributes;
    const std::pair<const char*, const char*> defaults[] = {{"emitRate", "1000"},
                                                            {"maximumEmitted", "1"},
                                                            {"lifeSpan", "1000"},
                                                            {"size", "40"},
                                                            {"source", "white.png"}};
    // A default is added only if the caller has not given that attribute, because XML does not
    // allow the same attribute twice in one tag. Two searches are needed: the first attribute in
    // the string has no space before it, so `source="missing.png"` is caught only by the test at
    // position 0, while the size in `entryEffect="none" size="1"` is caught by the search with a
    // leading space.
    for (const auto& [name, value] : defaults)
        if (attributes.find(std::string(" ") + name + "=") == std::string::npos &&
            attributes.rfind(std::string(name) + "=", 0) == std::string::npos)
            emitter += std::string(" ") + name + "=\"" + value + "\"";
    return "<particleSystem sceneWidth=\"160\" sceneHeight=\"90\">" + emitter + ">" + children +
           "</emitter></particleSystem>";
}

// The quad's side on the centre row (pixels brighter than half the centre)
// and the centre's red.
std::pair<int32_t, float> measure(const EkRgbaImage& picture)
{
    // The centre pixel is the yardstick for the width, so the quad has to cover the centre of the
    // frame for the result to mean anything.
    const float centre =
        EkRedAt(picture, kParticleSystemWidth, kParticleSystemWidth / 2, kParticleSystemHeight / 2);
    int32_t side = 0;
    // The threshold follows the centre, so a faded quad measures as wide as an opaque one: with a
    // centre of 0.5, pixels above 0.25 count. A black centre gives a side of 0, whatever else is
    // lit in the row.
    for (int32_t x = 0; x < kParticleSystemWidth; ++x)
        side += centre > 0.0f && EkRedAt(picture, kParticleSystemWidth, x,
                                         kParticleSystemHeight / 2) > centre / 2
                    ? 1
                    : 0;
    return {side, centre};
}

// The numpy reference's (side, fade) for each case line.
std::vector<std::pair<float, float>> reference(const std::vector<std::string>& cases)
{
    // The cases go onto the command line without quotes, one argument each, so a case must hold no
    // spaces or shell characters. The callers join their fields with commas for that reason.
    std::string command =
        EkTestPython() + " '" + EkBuildPath("EK_PARTICLE_PROGRAM_REFERENCE") + "'";
    for (const std::string& c : cases)
        command += " " + c;
    // The output is read as pairs of numbers separated by white space, in the order of the cases.
    // Reading stops at the first thing that is not a number.
    std::istringstream lines(EkReadCommandOutput(command));
    std::vector<std::pair<float, float>> values;
    float side = 0, fade = 0;
    while (lines >> side >> fade)
        values.emplace_back(side, fade);
    // Callers loop over the values returned or index into them, so a script that fails or prints
    // too little has to be reported here. Otherwise a loop over an empty list would pass without
    // comparing anything.
    EXPECT_EQ(values.size(), cases.size()) << command;
    return values;
}

// The rig underneath provides the context, the scratch folder and the frame helpers; this fixture
// adds the white sprite that the descriptions name, and puts back the one piece of context state a
// test here changes.
class EkParticleSystemTest : public EkParticleRenderRig {
protected:
    void SetUp() override
    {
        EkParticleRenderRig::SetUp();
        sprite("white.png");
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal assertion, so the mask set by the index
        // width test is lifted however that test ends. It must come before the rig's own TearDown,
        // while the context can still be used.
        static_cast<CXraOglContext*>(m_context.get())->SetFeatureMaskedForTesting(15, false);
        EkParticleRenderRig::TearDown();
    }

    // The first live particle of the first emitter after a render.
    static const SEkParticle* firstParticle(CEkParticleSystemContext* context)
    {
        // The pointer is borrowed from the context and is good only until the simulation moves on
        // or the context goes. It is null if there are no emitters, or if the particle has already
        // died, so callers must check it before use.
        const auto& emitters = context->emitters();
        return emitters.empty() || emitters[0]->particles().empty()
                   ? nullptr
                   : emitters[0]->particles().front().get();
    }
};

// The three ways to have nothing to draw are an empty description, XML that breaks off and a
// sprite file that does not exist. Rendering must still succeed, and the pixels are compared for
// exact equality, with no tolerance.
TEST_F(EkParticleSystemTest, NoDescriptionOrSpriteGivesAnExactCopy)
{
    const EkRgbaImage source = EkTestSourcePicture(kParticleSystemWidth, kParticleSystemHeight);
    const std::string cases[] = {"", "<particleSystem", oneParticle("source=\"missing.png\"")};
    for (const std::string& xml : cases) {
        CEkParticleSystem* particles = particleEffect();
        auto context = EkMakeParticleContext();
        // The same picture is handed in with both row orders, and the output must read back the
        // same way up each time. Both passes share one context, so the second also covers a
        // context that has already met the bad description.
        for (bool bottomUp : {false, true}) {
            IEkVideoFrame* input =
                gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                         {kParticleSystemWidth, kParticleSystemHeight, 0, 0}, source, bottomUp);
            IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                             {kParticleSystemWidth, kParticleSystemHeight, 0, 0});
            ASSERT_EQ(particles->Render(&input, 1, output, particleSettings(particles, xml, 500000),
                                        context.get(), 0),
                      EkOk);
            EXPECT_EQ(picture(output), source) << "'" << xml << "' bottom-up " << bottomUp;
        }
        // This shows that the copy was not a particle draw that happened to leave the pixels
        // unchanged.
        EXPECT_EQ(particles->drawCount(), 0);
    }
}

TEST_F(EkParticleSystemTest, FramesOverTestsrc2MatchTheNumpyRasteriser)
{
    // Moving, accelerating particles as opaque white squares over ffmpeg's
    // testsrc2, three frames into the run; compared away from square edges.
    const std::string xml =
        "<particleSystem sceneWidth=\"160\" sceneHeight=\"90\"><emitter width=\"100\" "
        "height=\"60\" emitRate=\"40\" lifeSpan=\"3000\" size=\"8\" entryEffect=\"none\" "
        "source=\"white.png\"><velocity type=\"angle\" angleVariation=\"180\" "
        "magnitude=\"20\"/><acceleration type=\"point\" x=\"3\" y=\"-8\"/></emitter>"
        "</particleSystem>";
    // The reference script reads the description from disk, so the same XML goes to a file for it
    // and as a string to the effect.
    const std::string description = EkParticleTestFile("raster.xml", xml);
    const EkRgbaImage source = EkTestSourcePicture(kParticleSystemWidth, kParticleSystemHeight);
    ASSERT_FALSE(source.empty());
    {
        // The inner scope closes the stream, which flushes the bytes before the script opens the
        // file.
        std::ofstream raw(m_folder + "/input.rgba", std::ios::binary);
        // Rounding undoes the division by 255 exactly, where truncation could land one step low.
        for (float value : source)
            raw.put(char(uint8_t(std::lround(value * 255.0f))));
    }
    CEkParticleSystem* particles = particleEffect();
    auto context = EkMakeParticleContext();
    IEkEffectSettings* values = particleSettings(particles, xml, 0);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kParticleSystemWidth, kParticleSystemHeight, 0, 0},
                 source, false);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kParticleSystemWidth, kParticleSystemHeight, 0, 0});
    // The particles live in the context from one frame to the next, so the effect must be stepped
    // through the same times as the script, which gets 0,700,1500 on its command line. The times
    // here are milliseconds, turned into microseconds for SetTimes. The output frame is reused and
    // ends up holding the last step.
    for (int64_t ms : {0, 700, 1500}) {
        values->SetTimes(ms * 1000, 0, 10000000);
        ASSERT_EQ(particles->Render(&input, 1, output, values, context.get(), 0), EkOk);
    }
    const EkRgbaImage actual = picture(output);

    const std::string expectedPath = m_folder + "/expected.rgba";
    // The script writes its picture to a file and prints its number of live particles, which is
    // what this string holds.
    const std::string count = EkReadCommandOutput(
        EkTestPython() + " '" + EkBuildPath("EK_PARTICLE_RASTER_REFERENCE") + "' '" +
        EkBuildPath("EK_PARTICLE_REFERENCE") + "' '" + description + "' 0,700,1500 160 90 8 '" +
        m_folder + "/input.rgba' '" + expectedPath + "'");
    // The leading zero lets stoul return 0 when the script prints nothing, so the test fails on a
    // comparison and not on an exception. Real output is unaffected: "057" is still read as 57 in
    // base ten.
    EXPECT_EQ(std::stoul("0" + count), context->emitters()[0]->particles().size());
    // Agreement between two nearly empty scenes would prove little. At 40 births a second for 1.5
    // seconds there is room for about 60 particles.
    EXPECT_GT(context->emitters()[0]->particles().size(), 20u);
    std::ifstream expectedFile(expectedPath, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(expectedFile)),
                               std::istreambuf_iterator<char>());
    // The loop below indexes both pictures by the size of one. A script that wrote no file gives
    // an empty string and stops the test here, well short of the 160 * 90 * 4 = 57600 bytes
    // needed.
    ASSERT_EQ(expected.size(), actual.size());
    int32_t compared = 0, white = 0;
    for (size_t pixel = 0; pixel < actual.size() / 4; ++pixel) {
        // Zero alpha is the script's mark for a pixel that is not to be compared, such as one near
        // a square's edge, where the two rasterisers may differ.
        if (uint8_t(expected[pixel * 4 + 3]) == 0)
            continue;
        ++compared;
        white += uint8_t(expected[pixel * 4]) == 255 && uint8_t(expected[pixel * 4 + 2]) == 255;
        for (size_t c = 0; c < 3; ++c)
            ASSERT_NEAR(actual[pixel * 4 + c], uint8_t(expected[pixel * 4 + c]) / 255.0f,
                        3.0f / 255.0f)
                << "pixel " << pixel % kParticleSystemWidth << "," << pixel / kParticleSystemWidth;
    }
    // The mask could hide a bad picture by excluding too much, so more than 7200 of the 14400
    // pixels must really have been compared, and enough of them must be white to show that squares
    // were drawn.
    EXPECT_GT(compared, kParticleSystemWidth * kParticleSystemHeight / 2);
    EXPECT_GT(white, 100);
}

TEST_F(EkParticleSystemTest, EmittersOfOneSourceSetShareOneAtlasBuiltOnce)
{
    // Two emitters of the same two sources, one of them coloured by a
    // colour table: one atlas for both, looked up again each frame, never
    // rebuilt; the red table tints its particles.
    sprite("red.png", "red");
    // The tag is left open and ends in a space, so that each use can add its own offset and then
    // either close the emitter or give it children.
    const std::string emitter = "<emitter emitRate=\"1000\" maximumEmitted=\"1\" lifeSpan=\"5000\" "
                                "size=\"20\" entryEffect=\"none\" source=\"white.png,red.png\" ";
    const std::string xml =
        "<particleSystem sceneWidth=\"160\" sceneHeight=\"90\">" + emitter + "offsetX=\"-40\"/>" +
        emitter +
        "offsetX=\"40\"><animation name=\"color\"><key time=\"0\" value=\"1,0,0,1\"/>"
        "<key time=\"100\" value=\"1,0,0,1\"/></animation></emitter></particleSystem>";
    CEkParticleSystem* particles = particleEffect();
    auto context = EkMakeParticleContext();
    IEkEffectSettings* values = particleSettings(particles, xml, 500000);
    // The second render is the one that shows reuse: it needs the same atlas again and must find
    // it.
    overBlack(particles, values, context.get(), kParticleSystemWidth, kParticleSystemHeight);
    const EkRgbaImage result =
        overBlack(particles, values, context.get(), kParticleSystemWidth, kParticleSystemHeight);
    ASSERT_EQ(context->emitters().size(), 2u);
    const auto& first = *context->emitters()[0]->renderData().gpu;
    const auto& second = *context->emitters()[1]->renderData().gpu;
    ASSERT_TRUE(first.spriteTable.texture);
    EXPECT_EQ(first.spriteTable.texture.Get(), second.spriteTable.texture.Get());
    // The figure depends on how often the scene is rendered above, so another frame in this test
    // changes it.
    EXPECT_EQ(particles->spriteTableHits(), 5); // one build, then every lookup hits
    // The offsets of -40 and 40 put the particles at x = 80 - 40 = 40 and x = 80 + 40 = 120. Red
    // is 1 for white and for red alike, so it only shows that something is there; the green
    // sample, one float further on, tells the tinted particle from the plain one.
    EXPECT_EQ(EkRedAt(result, kParticleSystemWidth, 40, 45), 1.0f);
    EXPECT_EQ(result[(45 * kParticleSystemWidth + 40) * 4 + 1], 1.0f); // the first source: white
    EXPECT_EQ(EkRedAt(result, kParticleSystemWidth, 120, 45), 1.0f);
    EXPECT_EQ(result[(45 * kParticleSystemWidth + 120) * 4 + 1], 0.0f); // tinted red
}

TEST_F(EkParticleSystemTest, HalfFloatOutputTakesTheRenderContextGain)
{
    // A half-float frame draws with the half-float pipelines and lifts the
    // particles' colour (not their alpha) by a gain above 1; 8-bit output
    // ignores it.
    const std::string xml = oneParticle("entryEffect=\"none\"");
    // A gain of 0.5 must leave the colour at 1, so the gain can lift but not darken. The tuple
    // type is spelled out on the first element because the compiler cannot deduce it from the bare
    // braces of the others.
    for (const auto& [format, gain, expected] :
         {std::tuple<int32_t, float, float>{EK_PIXFMT_TEXTURE_RGBA16F, 2.0f, 2.0f},
          {EK_PIXFMT_TEXTURE_RGBA16F, 0.5f, 1.0f},
          {EK_PIXFMT_TEXTURE_RGBA8, 2.0f, 1.0f}}) {
        CEkParticleSystem* particles = particleEffect();
        auto context = EkMakeParticleContext();
        IEkEffectSettings* values = particleSettings(particles, xml, 0);
        values->SetSdrToHdrGain(gain);
        IEkVideoFrame* input = gpuFrame(format, {kParticleSystemWidth, kParticleSystemHeight, 0, 0},
                                        black(kParticleSystemWidth, kParticleSystemHeight), false);
        IEkVideoFrame* output =
            gpuFrame(format, {kParticleSystemWidth, kParticleSystemHeight, 0, 0});
        // Both frames go through one context, so the particle is carried from the first to the
        // second, and the picture read afterwards is the one at half a second.
        for (int64_t time : {0, 500000}) {
            values->SetTimes(time, 0, 10000000);
            ASSERT_EQ(particles->Render(&input, 1, output, values, context.get(), 0), EkOk);
        }
        const EkRgbaImage result = picture(output);
        const size_t centre =
            (size_t(kParticleSystemHeight / 2) * kParticleSystemWidth + kParticleSystemWidth / 2) *
            4;
        // A value of 2 can only be read back from a floating point target. The alpha check after
        // it would catch a gain applied to all four channels.
        EXPECT_NEAR(result[centre], expected, 0.01f) << format << " gain " << gain;
        EXPECT_NEAR(result[centre + 3], 1.0f, 0.01f) << format << " gain " << gain;
    }
}

TEST_F(EkParticleSystemTest, OneParticleFollowsTheProgramFormulas)
{
    struct SCase {
        std::string attributes;
        int64_t time; // microseconds
    };
    // The cases cover the start, middle and end of a life, a one-unit quad, a size that changes
    // with age, and 1200000, which lies past the one-second life and must draw nothing.
    const SCase cases[] = {
        {"entryEffect=\"fade\"", 50000},   {"entryEffect=\"fade\"", 100000},
        {"entryEffect=\"fade\"", 500000},  {"entryEffect=\"fade\"", 875000},
        {"entryEffect=\"scale\"", 50000},  {"entryEffect=\"none\" size=\"1\"", 500000},
        {"entryEffect=\"none\"", 1200000}, {"entryEffect=\"none\" endSize=\"10\"", 600000},
    };
    std::vector<std::string> lines;
    std::vector<std::pair<int32_t, float>> measured;
    for (const SCase& c : cases) {
        // A new effect and context for each case keep the particles of one case out of the next.
        CEkParticleSystem* particles = particleEffect();
        auto context = EkMakeParticleContext();
        const EkRgbaImage result =
            overBlack(particles, particleSettings(particles, oneParticle(c.attributes), c.time),
                      context.get(), kParticleSystemWidth, kParticleSystemHeight);
        // The description is parsed in the course of rendering, so it can only be checked now, and
        // it must be checked before the emitter is dereferenced below.
        ASSERT_TRUE(context->description() && !context->description()->emitters.empty())
            << c.attributes;
        const SEkParticleEmitterDesc& desc = *context->description()->emitters[0];
        // A particle past its life is gone from the simulation: born at the start.
        const SEkParticle* p = firstParticle(context.get());
        std::ostringstream line;
        line << (p ? p->birth : 0.0f) << "," << (p ? p->life : 1.0f) << "," << desc.size << ","
             << (desc.endSize < 0 ? desc.size : desc.endSize) << "," << desc.entryEffect << ","
             << float(c.time / 1000) / 1000.0f;
        lines.push_back(line.str());
        measured.push_back(measure(result));
    }
    const auto expected = reference(lines);
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto [side, fade] = expected[i];
        // An invisible particle allows no tolerance: a single faint pixel would mean that
        // something was still drawn.
        if (side == 0.0f) {
            EXPECT_EQ(measured[i].first, 0) << lines[i];
            EXPECT_EQ(measured[i].second, 0.0f) << lines[i];
            continue;
        }
        EXPECT_NEAR(measured[i].second, fade, 2.0f / 255.0f) << lines[i];
        EXPECT_NEAR(measured[i].first, side, 1.0f) << lines[i];
    }
}

TEST_F(EkParticleSystemTest, LifeTablesScaleSizeAndOpacity)
{
    // Each table has the same value at both ends, so the result does not hang on the particle's
    // exact age: 40 units become 20, and the opacity stays at 0.25.
    const std::string tables = "<animation name=\"size\"><key time=\"0\" value=\"0.5\"/>"
                               "<key time=\"100\" value=\"0.5\"/></animation>"
                               "<animation name=\"opacity\"><key time=\"0\" value=\"0.25\"/>"
                               "<key time=\"100\" value=\"0.25\"/></animation>";
    CEkParticleSystem* particles = particleEffect();
    auto context = EkMakeParticleContext();
    const EkRgbaImage result = overBlack(
        particles, particleSettings(particles, oneParticle("entryEffect=\"none\"", tables), 500000),
        context.get(), kParticleSystemWidth, kParticleSystemHeight);
    const SEkParticle* p = firstParticle(context.get());
    ASSERT_TRUE(p);
    // The presence of tables is what selects this program, so the check makes sure the pixels
    // below came from it and not from the plain one.
    EXPECT_EQ(context->emitters()[0]->renderData().programKind, SEkParticleRenderData::Table);
    std::ostringstream line;
    // After the size 40 at both ends, entry effect 0 and time 0.5 come two further fields for this
    // case: the size factor 0.5 and the opacity factor 0.25.
    line << p->birth << "," << p->life << ",40,40,0,0.5,0.5,0.25";
    const auto expected = reference({line.str()});
    ASSERT_EQ(expected.size(), 1u);
    const auto [side, centre] = measure(result);
    EXPECT_NEAR(centre, expected[0].second, 2.0f / 255.0f);
    EXPECT_NEAR(side, expected[0].first, 1.0f);
}

TEST_F(EkParticleSystemTest, RotationAddsSpinTimesAgeWithoutVelocity)
{
    // 30 degrees plus 30 a second: 45 at half a second, so the centre row
    // crosses the square's diagonal.
    CEkParticleSystem* particles = particleEffect();
    auto context = EkMakeParticleContext();
    const EkRgbaImage result = overBlack(
        particles,
        particleSettings(particles,
                         oneParticle("entryEffect=\"none\" rotation=\"30\" rotationVelocity=\"30\" "
                                     "autoRotation=\"true\""),
                         500000),
        context.get(), kParticleSystemWidth, kParticleSystemHeight);
    const SEkParticle* p = firstParticle(context.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(context->emitters()[0]->renderData().programKind, SEkParticleRenderData::Rotation);
    // The age is counted from the particle's own birth, which need not be exactly 0, so the angle
    // is worked out from the particle and not fixed at 45 degrees. It is in radians, as std::cos
    // expects.
    const float angle = p->rotation + p->spin * (0.5f - p->birth);
    // A horizontal line through the centre of a square with half side 20 meets the edge at 20
    // divided by the larger of |cos| and |sin|. At 45 degrees that is about 28.3, so the row is
    // lit for about 56.6 pixels, against 40 for a square that has not turned.
    const float halfWidth = 20.0f / std::max(std::abs(std::cos(angle)), std::abs(std::sin(angle)));
    EXPECT_NEAR(measure(result).first, 2.0f * halfWidth, 2.0f);
    EXPECT_NEAR(measure(result).second, 1.0f, 1.0f / 255.0f);
}

TEST_F(EkParticleSystemTest, SquareSceneIsScaledToCoverAWideFrame)
{
    // 1000 x 1000 on 1920 x 1080: 1.92 pixels a unit, 218.75 units cut at
    // the top and the bottom.
    const std::string xml =
        "<particleSystem sceneWidth=\"1000\" sceneHeight=\"1000\">"
        "<emitter emitRate=\"1000\" maximumEmitted=\"1\" lifeSpan=\"5000\" size=\"10\" "
        "entryEffect=\"none\" source=\"white.png\" offsetX=\"200\" offsetY=\"250\"/>"
        "<emitter emitRate=\"1000\" maximumEmitted=\"1\" lifeSpan=\"5000\" size=\"10\" "
        "entryEffect=\"none\" source=\"white.png\" offsetX=\"-200\" offsetY=\"290\"/>"
        "</particleSystem>";
    CEkParticleSystem* particles = particleEffect();
    auto context = EkMakeParticleContext();
    const EkRgbaImage result =
        overBlack(particles, particleSettings(particles, xml, 500000), context.get(), 1920, 1080);
    ASSERT_EQ(context->emitters().size(), 2u);
    const SEkParticle& p = *context->emitters()[0]->particles().front();
    // Scene y points up and picture rows run down, so y is subtracted. A particle at (200, 250)
    // lands at x = 960 + 384 = 1344 and row 540 - 480 = 60.
    const float x = 960.0f + p.x * 1.92f, y = 540.0f - p.y * 1.92f;
    EXPECT_EQ(EkRedAt(result, 1920, int32_t(x), int32_t(y)), 1.0f);
    // 19.2 pixels wide: lit 9 pixels either side of the centre, dark 11 off.
    EXPECT_EQ(EkRedAt(result, 1920, int32_t(x + 9), int32_t(y)), 1.0f);
    EXPECT_EQ(EkRedAt(result, 1920, int32_t(x + 11), int32_t(y)), 0.0f);
    // The second one's centre is above the 281.25 units shown; only its
    // lower edge (down to 285) could reach row 0 and it does not.
    const SEkParticle& q = *context->emitters()[1]->particles().front();
    // This checks the premise first: the lower edge, 5 units below the centre, has to lie outside
    // the view, or the dark rows below would prove nothing.
    EXPECT_GT(q.y - 5.0f, 281.25f);
    float brightest = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
        brightest = std::max(brightest, EkRedAt(result, 1920, int32_t(960 + q.x * 1.92f), row));
    EXPECT_EQ(brightest, 0.0f);
}

TEST_F(EkParticleSystemTest, TailFadeReachesZeroAtTheOutPoint)
{
    // The particle lives 20 seconds, so its own end cannot darken it within the 10 seconds tested,
    // and the tail fade alone sets the brightness.
    const std::string xml = oneParticle("entryEffect=\"none\" lifeSpan=\"20000\"");
    // The fade lasts one second and ends at 10 seconds: at 9.5 seconds half of it is left, which
    // gives 0.5, and at 8 seconds it has not begun.
    const std::pair<int64_t, float> cases[] = {{8000000, 1.0f}, {9500000, 0.5f}, {10000000, 0.0f}};
    for (const auto& [time, opacity] : cases) {
        CEkParticleSystem* particles = particleEffect();
        auto context = EkMakeParticleContext();
        IEkEffectSettings* values = particleSettings(particles, xml, time);
        values->SetFloatVal(CEkParticleSystemEffectDesc::ParamTailFadingDuration, 1.0);
        const EkRgbaImage result = overBlack(particles, values, context.get(), kParticleSystemWidth,
                                             kParticleSystemHeight);
        EXPECT_NEAR(EkRedAt(result, kParticleSystemWidth, kParticleSystemWidth / 2,
                            kParticleSystemHeight / 2),
                    opacity, 1.0f / 255.0f)
            << time;
    }
}

TEST_F(EkParticleSystemTest, ClockCountsFromTheInPointAndNeverBackwards)
{
    // Before the in point, and with no in point at all, the clock reads 0;
    // half a second after the in point it reads 500.
    const std::string xml = oneParticle("entryEffect=\"none\"");
    // The smallest 64-bit value stands for an in point that is not known. It must not take part in
    // arithmetic, since subtracting it from a time of zero or more overflows.
    const int64_t unknown = std::numeric_limits<int64_t>::min();
    struct SCase {
        int64_t time, start;
        int32_t clock;
    };
    // A time of 1 second with an in point of 3 seconds would give -2000 and is held at 0. With no
    // in point the clock counts from time zero, so 500000 reads 500.
    const SCase cases[] = {
        {1000000, 3000000, 0}, {0, unknown, 0}, {3500000, 3000000, 500}, {500000, unknown, 500}};
    for (const SCase& c : cases) {
        CEkParticleSystem* particles = particleEffect();
        auto context = EkMakeParticleContext();
        IEkEffectSettings* values = particleSettings(particles, xml, c.time);
        // This replaces the times given to particleSettings, because the cases need an in point of
        // their own.
        values->SetTimes(c.time, c.start, 10000000);
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kParticleSystemWidth, kParticleSystemHeight, 0, 0},
                     black(kParticleSystemWidth, kParticleSystemHeight), false);
        IEkVideoFrame* output =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kParticleSystemWidth, kParticleSystemHeight, 0, 0});
        ASSERT_EQ(particles->Render(&input, 1, output, values, context.get(), 0), EkOk);
        EXPECT_EQ(context->emitters()[0]->clock(), c.clock) << c.time << " from " << c.start;
    }
}

TEST_F(EkParticleSystemTest, IndexWidthDecidesHowManyParticlesOneDrawReaches)
{
    // 40000 births a second for 0.6 seconds would make 24000 particles, so the cap of 20000 is
    // reached, and with a life of 5 seconds none has died by then.
    const std::string xml =
        "<particleSystem sceneWidth=\"160\" sceneHeight=\"90\"><emitter emitRate=\"40000\" "
        "maximumEmitted=\"20000\" lifeSpan=\"5000\" size=\"2\" width=\"160\" height=\"90\" "
        "source=\"white.png\"/></particleSystem>";
    for (bool masked : {false, true}) {
        // Feature 15 is support for 32-bit indices. The flag is set on both passes, before the
        // effect is made, so neither pass depends on what ran earlier.
        static_cast<CXraOglContext*>(m_context.get())->SetFeatureMaskedForTesting(15, masked);
        CEkParticleSystem* particles = particleEffect();
        auto context = EkMakeParticleContext();
        overBlack(particles, particleSettings(particles, xml, 600000), context.get(),
                  kParticleSystemWidth, kParticleSystemHeight);
        // The simulation is the same with either index width. With the feature masked the one draw
        // simply stops at 10922 particles; the rest are left out and not sent in a second draw.
        EXPECT_EQ(context->emitters()[0]->particles().size(), 20000u);
        EXPECT_EQ(particles->drawCount(), 1);
        EXPECT_EQ(particles->lastDrawnParticles(), masked ? 10922 : 20000);
    }
}

TEST_F(EkParticleSystemTest, ChildSystemsAreDrawnAfterTheirParentOneDrawEach)
{
    const std::string xml = oneParticle("entryEffect=\"none\" name=\"dot\" size=\"10\"");
    CEkParticleSystem* particles = particleEffect();
    auto context = EkMakeParticleContext();
    const float places[2][2] = {{-50.0f, 0.0f}, {50.0f, 20.0f}};
    for (const auto& place : places) {
        IEkParticleSystemEffectContext* child = nullptr;
        // The children have to exist before the render that is to draw them. The test gives up its
        // own reference at once, and the draw count below shows that the parent keeps the child
        // alive.
        ASSERT_TRUE(context->CreateChildContext(&child));
        child->SetEmitterPosition(CEkString("dot"), place[0], place[1]);
        child->Release();
    }
    const EkRgbaImage result =
        overBlack(particles, particleSettings(particles, xml, 500000), context.get(),
                  kParticleSystemWidth, kParticleSystemHeight);
    // One draw for the parent and one for each of the two children.
    EXPECT_EQ(particles->drawCount(), 3);
    EXPECT_EQ(
        EkRedAt(result, kParticleSystemWidth, kParticleSystemWidth / 2, kParticleSystemHeight / 2),
        1.0f);
    // Each child shows the dot at its own position: (50, 20) is pixel (130, 25), since y points
    // up, and (-50, 0) is pixel (30, 45).
    for (const auto& place : places)
        EXPECT_EQ(
            EkRedAt(result, kParticleSystemWidth, int32_t(80 + place[0]), int32_t(45 - place[1])),
            1.0f)
            << place[0];
}

TEST_F(EkParticleSystemTest, OversizedVertexBufferDrawsNothingThatFrame)
{
    // Half a second at 100 a second would give 50 particles, but the cap holds them at 10, and at
    // four vertices each that makes the 40 checked below.
    auto context = EkParticleContextFor(oneParticle("emitRate=\"100\" maximumEmitted=\"10\""));
    context->advance(0);
    context->advance(500);
    CEkParticleEmitter& emitter = *context->emitters()[0];
    SEkParticleRenderData& data = emitter.renderData();
    // The first write succeeds on purpose: it leaves a count of 40 behind, so the 0 at the end
    // shows that the count was reset and not merely never set.
    EkWriteParticleRenderData(data, {&emitter.particles()}, 0.5f);
    ASSERT_EQ(data.gpu->vertexCount, 40);
    EXPECT_EQ(data.gpu->vertices->GetSize(), kEkParticleVertexBufferStep);
    // The capture starts after the successful write, so the message can only come from the second
    // one.
    EkLogCapture log;
    // The last argument lowers the size limit to 100, which the same ten particles exceed. Nothing
    // is drawn from stale data, because the vertex count drops to 0.
    EkWriteParticleRenderData(data, {&emitter.particles()}, 0.5f, 100);
    EXPECT_TRUE(log.contains("Vertex buffer too big!"));
    EXPECT_EQ(data.gpu->vertexCount, 0);
}

TEST_F(EkParticleSystemTest, InitRendererFailsWithoutRenderContext)
{
    // The using declaration makes InitRenderer public in the probe, so the test can call it
    // directly.
    struct SProbe : CEkParticleSystem {
        using CEkParticleSystem::InitRenderer;
    } probe;
    EkResult result = EkOk;
    // An OpenGL context is current for one thread only, so a new thread has none, although the
    // fixture's context is alive on this one. The join must come before `result` is read.
    std::thread([&] { result = probe.InitRenderer(); }).join();
    EXPECT_EQ(result, EkErrNoRenderContext);
}

} // namespace
