/*
 * Pins down which engine effect each storyboard filter drives, which setting ids it writes, in
 * what order and with what values. A test builds the XML of one effect and passes it to the
 * fixture's run, which does an identity test and a render against a recording host; call(false)
 * and call(true) then give the recorded identity and render calls. A run clears the log first, so
 * results must be read before the next run. Further tests cover menu texts, gain, scene scaling
 * and the handling of failures.
 */
#include "tests/engine/storyboard/effects/filters/EkStoryboardFilterFixture.h"

#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"

namespace {

using EkStoryboardFilterBindingsTest = EkStoryboardFilterFixture;

// Context: which calls get the instance's engine context.
enum ECtx { NoCtx, BothCtx, RenderCtx };

// One filter with the engine effect it must reach. In ids, a token is a kind letter followed by
// the setting id, as in f100 for a float, s100 for a string or m100 for a menu index; gain and t
// stand alone.
struct SRow {
    const char* type;
    const char* engineEffect;
    const char* ids; // the render's writes, without values
    ECtx context = NoCtx;
    bool identityAsked = true; // false: never identity, the engine is not asked
};

// The ids stand in the order of writing, not in numeric order: liquefaction writes 300 before 100.
// Where a list is split over several literals, the space at the end of a literal keeps two tokens
// from running together. A new filter needs a row here to be covered by the test below.
const SRow kRows[] = {
    {"lut", "lut", "gain s100 f200"},
    {"fastBlur", "fast blur", "gain f100"},
    {"gaussianBlur", "gaussian blur", "gain f100"},
    {"dirBlur", "dir blur", "gain f100 f200 b300"},
    {"zoomBlur", "zoom blur", "gain f100 f200 f300 b400"},
    {"spiralBlur", "spiral blur", "gain f100 f200 f300 f400 f500 b600 b700"},
    {"horror", "horror", "", NoCtx, false},
    {"colorRemap", "color remap",
     "gain s100 s200 s300 s400 f500 f600 f700 f800 f900 f1000 f1100 f1200 f1300 f1400 f1500 "
     "f1600 f1700 f1800 f1900 f2000 f2100",
     NoCtx, false},
    {"distortion", "distortion", "gain s100 b200 f300 s400"},
    {"edge", "edge", "gain s100 f200 f300 f400 c500 b600 b800 f700 b900"},
    {"outerGlow", "outer glow", "gain f100 f200"},
    {"lineRefiner", "line refiner", "gain f100 c200 b300 m400 s500", BothCtx},
    {"lineColor", "line color", "gain m100 m500 c200 s300 b400", BothCtx},
    {"liquefaction", "liquefaction", "gain f300 f100 f200 s400"},
    {"pixelGapFill", "pixel gap fill", "gain"},
    {"hdr", "hdr", "gain f200 s100"},
    {"pageCurl", "page curl",
     "gain m100 f1400 f300 f400 b1200 f500 f600 f700 f800 f900 f1000 f1100"},
    {"sharpen", "sharpen", "gain f100 f200"},
    {"shape", "shape",
     "m100 f200 f300 f400 f500 f600 f700 f800 f900 f1000 f1100 f1200 f1300 s1400 m1500 c1600 "
     "s1700 b1800 a-100",
     RenderCtx},
    {"line", "line", "gain s300 f100 f200 f400"},
    {"multiShots", "multi shots", "gain i100 i200"},
    {"vignette", "vignette", "gain f100 c110 f120 f130"},
    {"cameraDistortion", "camera distortion",
     "gain f100 f300 f400 f500 f600 f700 f800 f900 f1000 s200"},
    {"opticalCompensation", "optical compensation",
     "gain f100 b200 s300 s400 b500 b600 f700 f800 s900"},
    {"signalGenerator", "signal generator", "gain f100 f200 f300 f400 b500 f600 t"},
    {"textureStyle", "texture style", "gain f100 s200 f300"},
    {"textureWarp", "texture warp", "gain s100 p200 t"},
    {"emptiness", "emptiness", "gain f100"},
    {"noise", "noise", "gain f100 f200 b300 s400 f500 f600 f700 f800 f900 f1000 f1100 t"},
    {"staticFrame", "static frame", "gain i100 i200 t", BothCtx},
    {"fillColor", "fill color", "gain c100 b200"},
    {"colorOffset", "color offset", "gain c100"},
    {"grid", "grid", "gain f100 m200"},
    {"waterRipple", "water ripple", "gain t"},
    {"noiseWave", "noise wave", "gain f100 f200 f300 f400 t"},
    {"glitter", "glitter", "gain s100 f200 f400"},
    {"maskGenerator", "shape mask", "gain o200 f100 b300 b400 s500 b600"},
    {"chromaticAberration", "chromatic aberration", "gain p100 p200 p300 s400 s500 s550 f600 b700"},
    {"videoEcho", "video echo", "gain i100 i200 o300 o400", BothCtx},
    {"mosaic", "mosaic", "gain f100"},
    {"pointNet", "point net", "gain s100 f200 f300 t"},
    {"segmentation", "segmentation", "gain s100 b200 b300"},
    {"segmentationEdge", "segmentation edge", "gain f100 c200"},
    {"particleBlur", "particle blur", "gain f100 f200"},
    {"basicCC", "basic cc",
     "gain f100 f200 f300 f400 f500 f600 f700 f800 f900 f1000 f1100 f1200 b6000"},
};

TEST_F(EkStoryboardFilterBindingsTest, EveryFilterWritesItsEngineIdsInOrderWithDefaults)
{
    for (const SRow& row : kRows) {
        SCOPED_TRACE(row.type);
        // With the engine effect answering that it would change the picture, the filter has to say
        // the same, whether it asks the engine or decides by itself.
        m_host->effect(row.engineEffect)->identity = false;
        // Must exist before the run, since parsing the effect and binding its parameters may both
        // log.
        EkLogCapture log;
        const SRun result = run(std::string("<effect name='") + row.type + "'/>");
        // Every binding names a parameter of the right kind of its type.
        EXPECT_EQ(log.text(), "");
        EXPECT_FALSE(result.identity);
        EXPECT_TRUE(result.rendered);

        const SEkRecordedCall* identity = call(false);
        const SEkRecordedCall* render = call(true);
        ASSERT_TRUE(render);
        EXPECT_EQ(render->effect, row.engineEffect);
        const std::string expected = row.ids;
        // The whole text is compared, so an extra, missing or reordered write fails, not just a
        // wrong id.
        EXPECT_EQ(render->ids(), expected);
        EXPECT_EQ(render->context, row.context == NoCtx ? nullptr : m_engineContext);
        EXPECT_EQ(m_host->effect(row.engineEffect)->lastInputCount, 1u);
        // Filters that never ask must leave no identity call at all. The loop moves on here,
        // because the checks below read through that pointer.
        if (!row.identityAsked) {
            EXPECT_EQ(identity, nullptr);
            continue;
        }
        ASSERT_TRUE(identity);
        // The shape adds its array only when rendering. Cutting at the last space turns "... s1700
        // b1800 a-100" into "... s1700 b1800", which is what its identity test writes.
        const std::string identityIds =
            row.context == RenderCtx ? expected.substr(0, expected.rfind(' ')) : expected;
        EXPECT_EQ(identity->ids(), identityIds);
        // A row marked RenderCtx expects a null context here although its render received the
        // engine context.
        EXPECT_EQ(identity->context, row.context == BothCtx ? m_engineContext : nullptr);
    }
}

TEST_F(EkStoryboardFilterBindingsTest, EngineIdentityLetsTheChainSkipTheFilter)
{
    m_host->effect("fast blur")->identity = true;
    EXPECT_TRUE(run("<effect name='fastBlur'/>").identity);
    // The engine is set to answer true precisely to show that color remap does not take that
    // answer over.
    m_host->effect("color remap")->identity = true;
    EXPECT_FALSE(run("<effect name='colorRemap'/>").identity);
    EXPECT_FALSE(run("<effect name='horror'/>").identity);
}

// An effect, the time in milliseconds at which it is run, and the full text of the render's
// writes, as id=value tokens separated by single spaces.
struct SValueCase {
    const char* title;
    std::string xml;
    double time;
    const char* writes; // the render's writes, with values
};

std::string effect(const std::string& type, const std::string& params)
{
    return EkStoryboardEffectXml(type, params);
}

std::string param(const std::string& name, const std::string& value)
{
    return EkStoryboardParamXml(name, value);
}

TEST_F(EkStoryboardFilterBindingsTest, ValuesAreConvertedAsTheEngineExpectsThem)
{
    // Integers are cut toward zero, not rounded: 2.9 becomes 2 and -3.7 becomes -3. Both animation
    // keys hold 2.9, so the value at 500 is 2.9 as well. Times are sent as milliseconds times
    // 1000, but filters differ in whether they drop the fraction first: static frame turns 10.9
    // into 10000, while water ripple turns 33.4 into 33400.
    const SValueCase cases[] = {
        {"float", effect("fastBlur", param("radius", "12.5")), 0, "gain=1 f100=12.5"},
        {"animated integer truncates",
         effect("multiShots", "<animation paramName='horizontalShotCount'>"
                              "<key time='0' value='2.9'/><key time='1000' value='2.9'/>"
                              "</animation>" +
                                  param("verticalShotCount", "-3.7")),
         500, "gain=1 i100=2 i200=-3"},
        {"static frame start truncates",
         effect("staticFrame", param("startTime", "1500.7") + param("interval", "40")), 10.9,
         "gain=1 i100=1500 i200=40 t=10000,0,0"},
        {"video echo frame count truncates",
         effect("videoEcho", param("frameCount", "15.9") + param("frameInterval", "2")), 0,
         "gain=1 i100=15 i200=2 o300 o400"},
        {"time A keeps fractions", effect("waterRipple", ""), 33.4, "gain=1 t=33400,0,0"},
        {"lut folder in front", effect("lut", param("dataFileName", "a.cube")), 0,
         "gain=1 s100=/res/a.cube f200=1"},
        {"water ripple pattern with folder", effect("waterRipple", param("patternPath", "p.png")),
         1, "gain=1 s100=/res/p.png t=1000,0,0"},
        {"texture warp point",
         effect("textureWarp", param("shiftXByLuma", "0.25") + param("shiftYByLuma", "-0.5")), 12.9,
         "gain=1 s100= p200=0.25,-0.5 t=12000,0,0"},
    };
    for (const SValueCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Scoped to one case, so that an unexpected message is reported under the right title.
        EkLogCapture log;
        run(c.xml, c.time);
        EXPECT_EQ(log.text(), "");
        const SEkRecordedCall* render = call(true);
        ASSERT_TRUE(render);
        EXPECT_EQ(render->joined(), c.writes);
    }
}

TEST_F(EkStoryboardFilterBindingsTest, TimesAFolderConcatenationAndEmptyFiles)
{
    // Noise is among the filters that drop the fraction: 33.4 gives 33000, where water ripple
    // gives 33400 for the same time.
    run(effect("noise", ""), 33.4);
    EXPECT_NE(call(true)->joined().find("t=33000,0,0"), std::string::npos);
    // The space in the searched text marks the end of the token, so this matches only if nothing
    // follows the equals sign, not even the resource folder.
    EXPECT_NE(call(true)->joined().find("s400= "), std::string::npos);
    run(effect("textureStyle", ""));
    EXPECT_NE(call(true)->joined().find("s200= "), std::string::npos);
    run(effect("glitter", param("sourceFile", "")));
    EXPECT_NE(call(true)->joined().find("s100=/res/ "), std::string::npos);
    // Here the folder is joined directly to the file name, so the folder must bring its own final
    // slash.
    run(effect("pointNet", param("texFilePath", "dots.png")));
    EXPECT_NE(call(true)->joined().find("s100=/res/dots.png "), std::string::npos);
}

// A menu text for one parameter and the single token it must produce among the render's writes.
struct SMenuCase {
    const char* type;
    const char* param;
    const char* value;
    const char* expected;
};

TEST_F(EkStoryboardFilterBindingsTest, MenuTextsSelectTheirIndices)
{
    // Filters differ in how they compare texts. The line refiner and line colour rows accept
    // Gradient and GRADIENT, whereas page curl and shape want the exact lower case: "Turning" and
    // "Ellipse" count as unknown. An unknown text falls back to the filter's own default, which is
    // 1 for curlMode but 0 for the shape's type.
    const SMenuCase cases[] = {
        {"lineRefiner", "fillMode", "Gradient", "m400=1"},
        {"lineRefiner", "fillMode", "solid", "m400=0"},
        {"lineColor", "fillMode", "GRADIENT", "m100=1"},
        {"lineColor", "postprocessType", "Glow", "m500=1"},
        {"lineColor", "postprocessType", "none", "m500=0"},
        {"pageCurl", "curlMode", "turning", "m100=0"},
        {"pageCurl", "curlMode", "Turning", "m100=1"},
        {"pageCurl", "curlMode", "curling", "m100=1"},
        {"grid", "mode", "point", "m200=2"},
        {"grid", "mode", "line", "m200=1"},
        {"grid", "mode", "Grid", "m200=0"},
        {"grid", "mode", "", "m200=0"},
        {"shape", "type", "Ellipse", "m100=0"},
        {"shape", "type", "ellipse", "m100=1"},
        {"shape", "type", "path", "m100=2"},
        {"shape", "fillMode", "Gradient", "m1500=0"},
        {"shape", "fillMode", "gradient", "m1500=1"},
    };
    for (const SMenuCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.param + " " + c.value);
        run(effect(c.type, param(c.param, c.value)));
        // Both texts are padded with spaces so that a whole token is compared: m100=1 must not be
        // found inside m100=15 or at the tail of a longer id.
        EXPECT_NE((" " + call(true)->joined() + " ").find(std::string(" ") + c.expected + " "),
                  std::string::npos)
            << call(true)->joined();
    }
}

TEST_F(EkStoryboardFilterBindingsTest, BasicColourCorrectionBindsTonesOnlyWhenAsked)
{
    run(effect("basicCC", param("processTones", "1") + param("shadowBlueGain", "0.5")));
    const SEkRecordedCall* render = call(true);
    ASSERT_TRUE(render);
    // The gain, twelve basic floats, the tones switch and 36 tone values make 50 writes. With
    // processTones off the list ends at b6000, as the row in kRows shows.
    ASSERT_EQ(render->writes.size(), 1u + 12u + 1u + 36u);
    // Index 0 is the gain and 1 to 12 are the floats, so the switch comes at 13 and the tones
    // start at 14.
    EXPECT_EQ(render->writes[13], "b6000=1");
    std::string toneIds;
    // Strips the values and keeps the ids. A space is added after each one, which is why the
    // expected text also ends in a space.
    for (size_t i = 14; i < render->writes.size(); ++i)
        toneIds += render->writes[i].substr(0, render->writes[i].find('=')) + " ";
    EXPECT_EQ(toneIds, "f1300 f1400 f1500 f1600 f1700 f1800 f1900 f2200 f2300 f2400 f2500 f2600 "
                       "f2700 f2800 f2900 f3000 f3100 f3200 f3300 f3400 f3500 f3600 f3700 f3800 "
                       "f3900 f4000 f4100 f4200 f4300 f4400 f4500 f4600 f4700 f4800 f4900 f5000 ");
    // f1300 to f1900 take the first seven places after index 13, and the ids then jump to f2200,
    // which is therefore the eighth tone value, at index 21.
    EXPECT_EQ(render->writes[14 + 7], "f2200=0.5");
}

TEST_F(EkStoryboardFilterBindingsTest, ColourRemapPassesFloatsThroughSinglePrecision)
{
    run(effect("colorRemap", param("saturation", "0.1")));
    const SEkRecordedCall* render = call(true);
    ASSERT_TRUE(render);
    // Saturation is the last write. The double 0.1 is narrowed to float and widened again, so the
    // engine gets about 0.1000000015 instead of 0.1.
    EXPECT_EQ(render->writes.back(), "f2100=" + EkNumberText(double(0.1f)));
    // Makes sure the two numbers differ at all; if they were equal, the comparison above would
    // prove nothing.
    EXPECT_NE(double(0.1f), 0.1);
}

TEST_F(EkStoryboardFilterBindingsTest, RenderGainReachesTheSettingsButNotTheShape)
{
    run(effect("fastBlur", ""), 0, 2.5f);
    // The gain passed to run reaches only the render; the identity test still works at unit gain.
    EXPECT_EQ(call(false)->writes.front(), "gain=1");
    EXPECT_EQ(call(true)->writes.front(), "gain=2.5");
    run(effect("shape", ""), 0, 2.5f);
    // The shape writes no gain in any form, so a caller cannot expect the render gain to show up
    // in its settings.
    EXPECT_EQ(call(true)->joined().find("gain"), std::string::npos);
}

TEST_F(EkStoryboardFilterBindingsTest, ShapeScalesTheSceneOntoTheFrame)
{
    struct SCase {
        const char* title;
        CEkVariant::RectF scene;
        const char* array;
    };
    // The frame is 64 by 32 around the origin, so it spans -32 to 32 across and 16 to -16 down. A
    // scene of half that size gives 64 / 32 = 2 and 32 / 16 = 2 on the diagonal. An empty scene
    // has no extent to divide by and keeps the scale of 1.
    const SCase cases[] = {
        {"scene equals the frame", {-32, 16, 32, -16}, "a-100=1,0,0,0,1,0"},
        {"scene half the frame", {-16, 8, 16, -8}, "a-100=2,0,0,0,2,0"},
        {"empty scene of a wipe", {0, 0, 0, 0}, "a-100=1,0,0,0,1,0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Replaces the scene bounds that the fixture put on the input. It has to happen before the
        // run, because the shape takes its array from the frame as it is drawn.
        m_input->SetAttribute(EkFrameAttrSceneBounding, CEkVariant(c.scene));
        run(effect("shape", ""));
        // The array is the shape's last write, so back() finds it without counting ids.
        EXPECT_EQ(call(true)->writes.back(), c.array);
    }
}

TEST_F(EkStoryboardFilterBindingsTest, MissingEngineEffectsSkipAndCannotRender)
{
    // The recording host has nothing to offer for these types. Reporting identity lets the chain
    // pass over such a filter, while a render that is demanded anyway has to fail, and no engine
    // call may be recorded.
    for (const char* type : {"edgeGlow", "vortex", "broken", "flyingDot"}) {
        SCOPED_TRACE(type);
        const SRun result = run(effect(type, ""));
        EXPECT_TRUE(result.identity);
        EXPECT_FALSE(result.rendered);
        EXPECT_TRUE(m_log.calls.empty());
    }
    // Without a host effect nothing can be reached either.
    m_effect = m_snippets.parse(effect("fastBlur", ""));
    // Built by hand instead of through run, because run sets a host effect and this case needs a
    // filter that was never given one.
    std::unique_ptr<CEkStoryboardBaseFilter> filter(
        EkCreateBuiltinStoryboardFilter(CEkString("fastBlur"), m_effect->type, m_manager));
    CEkStoryboardEffectInstanceContext context(m_effect.get(), nullptr, nullptr);
    EXPECT_TRUE(filter->testIdentity(&context, 0, m_input));
    EXPECT_FALSE(filter->renderFrame(&context, 0, 1, m_input, m_output));
}

TEST_F(EkStoryboardFilterBindingsTest, FailingEngineRenderIsReportedAsAFailure)
{
    for (const char* type : {"fastBlur", "horror", "maskGenerator", "shape"}) {
        SCOPED_TRACE(type);
        // The first run succeeds and serves to learn which engine effect stands behind the type.
        run(effect(type, ""));
        // Copied into a string, since the next run clears the log that the recorded call lives in.
        const std::string engine = call(true)->effect;
        m_host->effect(engine.c_str())->result = EkErrUnexpected;
        EXPECT_FALSE(run(effect(type, "")).rendered);
        // Puts the result back, so that the effect succeeds again after this case.
        m_host->effect(engine.c_str())->result = EkOk;
    }
}

TEST_F(EkStoryboardFilterBindingsTest, BadParametersAreLoggedAndReadAsZero)
{
    EkLogCapture log;
    // Text that is no number is not fatal: the filter still renders and the engine is given 0.
    run(effect("fastBlur", param("radius", "wide")));
    EXPECT_EQ(call(true)->joined(), "gain=1 f100=0");
    EXPECT_NE(m_filter, nullptr);
    // A second context over the effect that run has just parsed, used to call the getters
    // directly. It must not outlive m_effect.
    CEkStoryboardEffectInstanceContext context(m_effect.get(), nullptr, nullptr);
    EXPECT_EQ(context.getFloatParam(CEkString("nope"), 0), 0.0);
    EXPECT_TRUE(log.contains("Invalid parameter name nope"));
    // The radius exists but is a float. Asking for it as another kind logs a message and gives a
    // neutral value: false here, and a colour with zero alpha below.
    EXPECT_FALSE(context.getBooleanParam(CEkString("radius")));
    EXPECT_TRUE(log.contains("Parameter radius type is not boolean!"));
    const SEkColor color = context.getColorParam(CEkString("radius"));
    EXPECT_EQ(color.alpha, 0.0f);
    EXPECT_TRUE(log.contains("Parameter radius type is not SEkColor!"));
}

} // namespace
