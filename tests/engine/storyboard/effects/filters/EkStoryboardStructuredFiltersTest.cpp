/*
 * Checks how text parameters of storyboard filters become the structured objects and values handed
 * to engine effects. Each test runs a parsed effect through the fixture, then picks the recorded
 * identity or render call from the log and inspects its objects and writes. The list parsers are
 * also called directly for sizes and odd input that need no render. The last test covers plug-in
 * filters, which depend on the instance context as well as on the effect text.
 */
#include "engine/effects/color/EkFxValueArray.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/storyboard/effects/filters/EkStoryboardStructuredValues.h"
#include "tests/engine/storyboard/effects/filters/EkStoryboardFilterFixture.h"

#include <limits>
#include <string>
#include <vector>

namespace {

using EkStoryboardStructuredFiltersTest = EkStoryboardFilterFixture;

// A region text and the flat list of floats it should give, in text order.
struct SPointCase {
    const char* region;
    std::vector<float> points;
};

TEST_F(EkStoryboardStructuredFiltersTest, MaskRegionTextBecomesOnePolygon)
{
    // Each comma-separated piece yields one number, and a piece that is empty or not a number
    // yields 0. So "1,,2" gives 1, 0, 2, an odd count that is kept, and an empty text still gives
    // a single 0. Spaces around a number are ignored, as " 3 " shows.
    const SPointCase cases[] = {
        {"0.1,0.2,0.9,0.2,0.5,0.8", {0.1f, 0.2f, 0.9f, 0.2f, 0.5f, 0.8f}},
        {"", {0.0f}},
        {"1,,2", {1.0f, 0.0f, 2.0f}},
        {"a, 3 ,x4", {0.0f, 3.0f, 0.0f}},
    };
    for (const SPointCase& c : cases) {
        SCOPED_TRACE(c.region);
        run(EkStoryboardEffectXml("maskGenerator", EkStoryboardParamXml("region", c.region) +
                                                       EkStoryboardParamXml("featherWidth", "3")));
        const SEkRecordedCall* render = call(true);
        // A fatal check, because the lines below dereference the call.
        ASSERT_TRUE(render);
        ASSERT_EQ(render->objects.size(), 1u);
        auto* regions = dynamic_cast<CEkMaskGeneratorRegionInfo*>(render->objects[0]);
        ASSERT_TRUE(regions);
        ASSERT_EQ(regions->regions().size(), 1u);
        const SEkMaskRegion& region = regions->regions()[0];
        EXPECT_EQ(region.shape, SEkMaskRegion::Polygon);
        EXPECT_EQ(region.points, c.points);
        // The text carries points only, so the scale must stay at 1 and the ellipse and
        // translation at 0 for the polygon to keep its place.
        EXPECT_EQ(region.scaleX, 1.0f);
        EXPECT_EQ(region.scaleY, 1.0f);
        EXPECT_EQ(region.ellipseA, 0.0f);
        EXPECT_EQ(region.translationX, 0.0f);
        // Writes are checked by position, so an extra parameter set earlier by the filter would
        // shift these indexes. The last one carries the feather width of 3.
        EXPECT_EQ(render->writes[1], "o200");
        EXPECT_EQ(render->writes[2], "f100=3");
    }
}

TEST_F(EkStoryboardStructuredFiltersTest, VideoEchoTextsBecomeArrays)
{
    struct SCase {
        const char* opacities;
        const char* colors;
        std::vector<float> expectedOpacities;
        size_t colorCount;
    };
    // The two lists treat bad pieces differently. A bad opacity stays as 0, so "0.5||x" gives
    // three entries. A colour without exactly four components is dropped, so "0,1,0" and
    // "1,2,3,4,5" do not count. The arrays can therefore differ in length.
    const SCase cases[] = {
        {"1|0.5|0.25", "1,0,0,1|0,1,0", {1.0f, 0.5f, 0.25f}, 1},
        {"", "", {0.0f}, 0},
        {"0.5||x", "0,0,1,0.5|1,1,1,1|1,2,3,4,5", {0.5f, 0.0f, 0.0f}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.opacities);
        run(EkStoryboardEffectXml("videoEcho", EkStoryboardParamXml("opacityArray", c.opacities) +
                                                   EkStoryboardParamXml("colorArray", c.colors)));
        const SEkRecordedCall* render = call(true);
        ASSERT_TRUE(render);
        // The order is fixed: opacities come first, colours second.
        ASSERT_EQ(render->objects.size(), 2u);
        auto* opacities = dynamic_cast<CEkFloatArray*>(render->objects[0]);
        auto* colors = dynamic_cast<CEkColorArray*>(render->objects[1]);
        ASSERT_TRUE(opacities && colors);
        EXPECT_EQ(opacities->values(), c.expectedOpacities);
        EXPECT_EQ(colors->values().size(), c.colorCount);
    }
    // Parsing directly shows which colour survives: the complete one, opaque red.
    const std::vector<SEkColor> colors = EkParseStoryboardColorList(CEkString("1,0,0,1|0,1,0"));
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].red, 1.0f);
    EXPECT_EQ(colors[0].alpha, 1.0f);
}

TEST_F(EkStoryboardStructuredFiltersTest, HugeAndEmptyListsStayWhole)
{
    // Builds 100000 one-digit numbers joined by commas, to show that long lists are not cut.
    std::string region;
    for (int i = 0; i < 100000; ++i)
        region += (i ? "," : "") + std::to_string(i % 7);
    EXPECT_EQ(EkParseStoryboardPointList(CEkString(region.c_str())).size(), 100000u);
    // Four commas separate five empty pieces, and each one counts as a point value.
    EXPECT_EQ(EkParseStoryboardPointList(CEkString(",,,,")).size(), 5u);
    // Empty pieces have no four components, so a colour list made of separators alone comes out
    // empty.
    EXPECT_TRUE(EkParseStoryboardColorList(CEkString("|||")).empty());
    // 1e40 is beyond the float range of about 3.4e38, yet both entries keep their place. Only the
    // count is checked, not the values.
    EXPECT_EQ(EkParseStoryboardFloatList(CEkString("1e40|-1e40")).size(), 2u);
}

TEST_F(EkStoryboardStructuredFiltersTest, PluginFilterSetsOnlyTheTimeAndNeedsItsContext)
{
    const std::string xml = "<effect name='plugin:Test'/>";
    // The type is registered before the effect text is parsed, since the name has to resolve to
    // it.
    m_snippets.registry().insertType(new SEkStoryboardEffectDesc(
        SEkStoryboardEffectDesc::PluginKind, SEkStoryboardEffectDesc::Filter, "plugin:Test"));
    run(xml, 12.3456);
    const SEkRecordedCall* identity = call(false);
    const SEkRecordedCall* render = call(true);
    ASSERT_TRUE(identity && render);
    EXPECT_EQ(render->effect, "plugin video fx");
    // The time is scaled by 1000 and cut, not rounded: 12.3456 gives 12345, not 12346. The other
    // two time fields are 0 and the lowest int64.
    EXPECT_EQ(render->joined(),
              "gain=1 t=12345,0," + std::to_string(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(render->context, m_engineContext);
    EXPECT_EQ(identity->context, m_engineContext);

    // Without a plug-in context the filter is skipped and draws nothing.
    m_log.clear();
    m_effect = m_snippets.parse(xml);
    CEkStoryboardEffectInstanceContext bare(m_effect.get(), nullptr, nullptr);
    EXPECT_TRUE(m_filter->testIdentity(&bare, 0, m_input));
    // Drawing nothing counts as success here, so a missing context does not fail the frame.
    EXPECT_TRUE(m_filter->renderFrame(&bare, 0, 1, m_input, m_output));
    for (const SEkRecordedCall& recorded : m_log.calls)
        EXPECT_TRUE(recorded.writes.empty());
    EXPECT_EQ(m_host->effect("plugin video fx")->lastInputCount, 1u);

    // An error from the engine effect, unlike a missing context, must surface as a failed render.
    m_host->effect("plugin video fx")->result = EkErrUnexpected;
    EXPECT_FALSE(run(xml).rendered);
}

} // namespace
