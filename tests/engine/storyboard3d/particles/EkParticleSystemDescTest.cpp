// Particle system descriptions: what each attribute reads as, what is
// dropped, and how keyed animations bake into tables.
#include "tests/engine/storyboard3d/particles/EkParticleTestSystems.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Check = std::function<void(const SEkParticleSystemDesc&)>;

// One row of the table test. The check is a void function because ASSERT macros return without a
// value; a failed one leaves just that check, and the log fragment is still compared.
struct DescCase {
    const char* name;
    std::string xml;
    Check check;
    const char* log; // a fragment the log must hold, or null
};

// Gives the first emitter, or a default-built one, since front() on an empty container is
// undefined. The fallback looks like an ordinary emitter, so a check that must know one exists has
// to test the count itself.
const SEkParticleEmitterDesc& first(const SEkParticleSystemDesc& desc)
{
    static const SEkParticleEmitterDesc none;
    return desc.emitters.empty() ? none : *desc.emitters.front();
}

// Puts the attributes verbatim into a start tag that already has a source. Repeating source there
// would be a duplicate attribute, which XML forbids, so cases about sources build their emitter
// with EkParticleScene.
std::string emitter(const std::string& attributes, const std::string& children = {})
{
    return EkParticleScene("<emitter source=\"a.png\" " + attributes + ">" + children +
                           "</emitter>");
}

std::string subEmitter(const std::string& attributes, const std::string& children = {})
{
    return emitter("",
                   "<subEmitter source=\"s.png\" " + attributes + ">" + children + "</subEmitter>");
}

const DescCase kCases[] = {
    {"ZeroSceneWidthHasNoEmitters",
     "<particleSystem sceneWidth=\"0\" sceneHeight=\"360\"><emitter source=\"a.png\"/>"
     "</particleSystem>",
     [](const SEkParticleSystemDesc& d) { EXPECT_TRUE(d.emitters.empty()); }, nullptr},
    {"SceneBoundsAreCentred", emitter(""),
     [](const SEkParticleSystemDesc& d) {
         // The origin is the middle of the scene and y grows upwards: 640 x 360 spans -320 to 320
         // across and 180 down to -180.
         EXPECT_EQ(d.left, -320.0f);
         EXPECT_EQ(d.top, 180.0f);
         EXPECT_EQ(d.right, 320.0f);
         EXPECT_EQ(d.bottom, -180.0f);
         ASSERT_EQ(d.emitters.size(), 1u);
         EXPECT_EQ(first(d).emitRate, 10);
         EXPECT_EQ(first(d).size, 16.0f);
     },
     nullptr},
    {"InfiniteLifeWithoutMaximumLivesThousandSeconds", emitter("lifeSpan=\"-1\""),
     [](const SEkParticleSystemDesc& d) { EXPECT_EQ(first(d).lifeSpan, 1000.0f); },
     "We can't accept an emitter with infinite life span and no maximum emitted limitation!"},
    {"InfiniteLifeWithMaximumStaysInfinite", emitter("lifeSpan=\"-1\" maximumEmitted=\"200\""),
     [](const SEkParticleSystemDesc& d) {
         EXPECT_LT(first(d).lifeSpan, 0.0f);
         EXPECT_EQ(first(d).maximumEmitted, 200);
     },
     nullptr},
    {"FractionalRateReadsZeroAndDrops", emitter("emitRate=\"2.5\""),
     [](const SEkParticleSystemDesc& d) { EXPECT_TRUE(d.emitters.empty()); }, nullptr},
    {"SourcesTrimmedUpperCaseAcceptedJpegLogged",
     EkParticleScene("<emitter source=\"A.PNG,  b.png ,c.jpg\"/>"),
     [](const SEkParticleSystemDesc& d) {
         ASSERT_EQ(first(d).sources.size(), 2u);
         // Names are split at commas and stripped of spaces but keep their case. The extension
         // test ignores case, so A.PNG passes, while c.jpg is logged and left out.
         EXPECT_EQ(first(d).sources[0], CEkString("A.PNG"));
         EXPECT_EQ(first(d).sources[1], CEkString("b.png"));
         EXPECT_TRUE(first(d).usesSpriteTable);
     },
     "Invalid source image file c.jpg"},
    {"AlphaAloneLeavesColoursShared", emitter("alpha=\"0.5\""),
     [](const SEkParticleSystemDesc& d) {
         EXPECT_FALSE(first(d).perParticleColor);
         EXPECT_EQ(first(d).alpha, 0.5f);
     },
     nullptr},
    {"NegativeSpinReadsZeroNegativeRotationStays",
     emitter("rotationVelocity=\"-90\" rotation=\"-90\""),
     [](const SEkParticleSystemDesc& d) {
         // A negative spin reads as 0, whereas a negative rotation is kept and turned from degrees
         // into radians: -90 becomes about -1.5708.
         EXPECT_EQ(first(d).rotationVelocity, 0.0f);
         EXPECT_NEAR(first(d).rotation, -M_PI / 2, 1e-6);
         EXPECT_TRUE(first(d).usesRotation);
     },
     nullptr},
    {"BadConditionsDropped",
     subEmitter("", "<condition mode=\"rectangle\" left=\"0\" right=\"10\" bottom=\"5\" "
                    "top=\"5\"/><condition threshold=\"150\"/><condition mode=\"disc\" "
                    "threshold=\"50\"/><condition mode=\"ellipse\" left=\"0\" right=\"10\" "
                    "bottom=\"0\" top=\"5\"/>"),
     [](const SEkParticleSystemDesc& d) {
         ASSERT_EQ(first(d).subEmitters.size(), 1u);
         const auto& conditions = first(d).subEmitters[0]->conditions;
         // Two of four survive. The rectangle has top equal to bottom, so no height, and 150 is
         // beyond the accepted threshold. The unknown mode disc is logged but its condition is
         // kept as Life, with 50 stored as 0.5; the ellipse has a real area.
         ASSERT_EQ(conditions.size(), 2u);
         EXPECT_EQ(conditions[0]->mode, SEkParticleCondition::Life);
         EXPECT_FLOAT_EQ(conditions[0]->values[0], 0.5f);
         EXPECT_EQ(conditions[1]->mode, SEkParticleCondition::Ellipse);
     },
     "Invalid condition mode disc"},
    {"FirstSizeAnimationAndFirstEqualKeyWin",
     emitter("", "<animation name=\"size\"><key time=\"0\" value=\"2\"/><key time=\"0\" "
                 "value=\"9\"/></animation><animation name=\"size\"><key time=\"0\" "
                 "value=\"5\"/></animation><animation name=\"spin\"/><animation/>"),
     [](const SEkParticleSystemDesc& d) {
         ASSERT_TRUE(first(d).sizeAnimation);
         // Keys at the same time collapse to the first, so 2 beats 9, and the later size animation
         // with 5 is ignored, not merged.
         ASSERT_EQ(first(d).sizeAnimation->keys.size(), 1u);
         EXPECT_EQ(first(d).sizeAnimation->keys.begin()->second.number, 2.0);
     },
     "Invalid Animation parameter name: spin"},
    {"BurstCountsZeroAndNegativeDropSubEmitters",
     emitter("", "<subEmitter source=\"s.png\" burstMode=\"true\" burstCount=\"0\"/>"
                 "<subEmitter source=\"s.png\" burstMode=\"yes\" burstCount=\"-3\"/>"
                 "<subEmitter source=\"s.png\" burstMode=\"1\" burstCount=\"4\"/>"),
     [](const SEkParticleSystemDesc& d) {
         ASSERT_EQ(first(d).subEmitters.size(), 1u);
         EXPECT_EQ(first(d).subEmitters[0]->burstCount, 4);
     },
     nullptr},
    {"EmitterWithoutSourcesKeptForItsSubEmitters",
     EkParticleScene("<emitter><subEmitter source=\"s.png\"><subEmitter source=\"x.png\"/>"
                     "</subEmitter></emitter>"),
     [](const SEkParticleSystemDesc& d) {
         ASSERT_EQ(d.emitters.size(), 1u);
         ASSERT_EQ(first(d).subEmitters.size(), 1u);
         // Nesting stops at one level: the sub-emitter inside a sub-emitter is not kept.
         EXPECT_TRUE(first(d).subEmitters[0]->subEmitters.empty());
         EXPECT_EQ(first(d).subEmitters[0]->parent, &first(d));
     },
     nullptr},
    {"UnknownKeywordsLoggedAndKept",
     emitter("entryEffect=\"zoom\"", "<shape type=\"star\"/><velocity type=\"spiral\"/>"
                                     "<shape type=\"mask\" mask=\"m.jpg\"/>"),
     [](const SEkParticleSystemDesc& d) {
         EXPECT_EQ(first(d).entryEffect, 1);
         // The later shape element decides the type. Its mask has a .jpg name and is left out, so
         // the type is Mask with an empty file.
         EXPECT_EQ(first(d).shape.type, SEkParticleShape::Mask);
         EXPECT_TRUE(first(d).shape.maskFile.isEmpty());
     },
     "Invalid entryEffect zoom"},
};

class EkParticleSystemDescTest : public ::testing::TestWithParam<DescCase> {};

TEST_P(EkParticleSystemDescTest, ReadsAsTheFormatSays)
{
    // Opened before parsing, because the messages a case looks for are written while the text is
    // read.
    EkLogCapture log;
    const auto desc = EkParseParticleText(GetParam().xml);
    ASSERT_TRUE(desc);
    GetParam().check(*desc);
    if (GetParam().log) {
        EXPECT_TRUE(log.contains(GetParam().log)) << log.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EkParticleSystemDescTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EkParticleAnimationTest, BakesLinearSegmentsAndContinuesPastTheLastKey)
{
    const auto desc = EkParseParticleText(
        emitter("", "<animation name=\"opacity\"><key time=\"0\" value=\"0\"/><key time=\"80\" "
                    "value=\"1\"/></animation><animation name=\"color\"><key time=\"50\" "
                    "value=\"1,0,0.5,1\"/></animation>"));
    ASSERT_TRUE(desc && !desc->emitters.empty());
    const SEkParticleEmitterDesc& e = *desc->emitters[0];
    float table[64];
    // Entry i stands at i/63 of the range and key times are percentages, so the second key sits at
    // 0.8. Entry 32 is 32/63/0.8, about 0.635. Entry 63 is past the last key, and the line goes on
    // to 1/0.8 = 1.25 with no clamp at 1.
    e.opacityAnimation->bakeNumbers(table, 64, 7.0f);
    EXPECT_FLOAT_EQ(table[0], 0.0f);
    EXPECT_NEAR(table[32], 32.0f / 63.0f / 0.8f, 1e-5);
    EXPECT_NEAR(table[63], 1.25f, 1e-5);

    uint8_t colors[4 * 4];
    const uint8_t white[4] = {255, 255, 255, 255};
    e.colorAnimation->bakeColors(colors, 4, white);
    EXPECT_EQ(colors[0], 255);
    // 0.5 * 255 is 127.5, which is cut to 127 and not rounded up.
    EXPECT_EQ(colors[2], 127);
    EXPECT_EQ(colors[14], 127); // one key: constant
    // The wrong kind or no entries leave the table alone.
    e.colorAnimation->bakeNumbers(table, 64, 7.0f);
    EXPECT_NEAR(table[63], 1.25f, 1e-5);

    // Without keys the bake writes its fallback, which replaces the 1.25 left from above with 7.
    SEkParticleAnimation empty;
    empty.bakeNumbers(table, 64, 7.0f);
    EXPECT_EQ(table[63], 7.0f);
}

TEST(EkParticleSystemDescTest, DocumentsWithoutParticleSystemGiveNoDescription)
{
    // The root itself has to be the particleSystem; one nested deeper isn't searched for.
    EXPECT_FALSE(EkParseParticleText("<storyboard><particleSystem/></storyboard>"));
    EXPECT_FALSE(EkParseParticleText("not xml at all"));
    const auto later = EkParseParticleText("<a/>" + emitter(""));
    EXPECT_FALSE(later); // one root element only: a second root is malformed
}

TEST(EkParticleSystemDescTest, TruncatedAndHugeNumbersReadAsFarAsValid)
{
    EkLogCapture log;
    const std::string full =
        emitter("width=\"1e30\" height=\"-1e30\" size=\"1e39\"",
                "<animation name=\"color\"><key time=\"0\" value=\"1e30,-1e30\"/></animation>");
    // Cuts the text at steps of 7 characters to run the parser on unfinished tags, values and
    // elements. A prefix that yields no emitter is a valid outcome.
    for (size_t length = 0; length <= full.size(); length += 7) {
        const auto desc = EkParseParticleText(full.substr(0, length));
        if (desc && !desc->emitters.empty()) {
            const SEkParticleEmitterDesc& e = *desc->emitters[0];
            // An emitter that comes out has had its whole start tag read, so this isn't a number
            // cut short. 1e30 is beyond int32 and settles at the nearest limit, on either side of
            // zero.
            EXPECT_EQ(e.width, INT32_MAX);
            EXPECT_EQ(e.height, INT32_MIN);
            uint8_t colors[8];
            const uint8_t none[4] = {};
            if (e.colorAnimation)
                e.colorAnimation->bakeColors(colors, 2, none);
        }
    }
}

} // namespace
