/*
 * Feeds small XML texts to the storyboard parser and checks the resulting model together with the
 * messages logged on the way. A table covers the attribute rules one at a time, while separate
 * tests cover geometry, integer limits, wipe restrictions, nesting depth, broken XML and the text
 * form of a region of interest. The storyboard resources are parsed too, once as they are and
 * again with flipped bits. A parse needs a context that outlives the description, so the tests
 * create the context first. Where messages are checked, the log capture has to exist before the
 * parse starts.
 */
#include "engine/storyboard/EkStoryboardDescriptionParser.h"

#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "tests/engine/storyboard/EkStoryboardDescriptionTestSupport.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

// Arguments run left, top, right, bottom, and top is normally the larger of the two vertical
// values, because y grows upwards. A failure is reported at these lines, so the traces set by the
// callers are what identifies the case.
void expectRect(const SEkRect& rect, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(rect.left, left);
    EXPECT_FLOAT_EQ(rect.top, top);
    EXPECT_FLOAT_EQ(rect.right, right);
    EXPECT_FLOAT_EQ(rect.bottom, bottom);
}

// Tracks with an empty rectangle are dropped, so cases about other attributes need some size. The
// spaces at both ends allow splicing between attributes. It must stay above kAttributeCases, whose
// strings are built from it during start-up in order of declaration.
const std::string kParserBox = " width='100' height='50' ";

// One row of the attribute table: the document to parse, what to check in the model and what may
// be logged.
struct SAttributeCase {
    const char* title;
    std::string xml;
    // Parse flags: 0 for a plain storyboard, EkStoryboardWipeFlag where the wipe elements and
    // their rules are to apply.
    int flags;
    std::function<void(SEkStoryboardDescription&)> check;
    // Must not be null, since the test reads its first character to tell the two cases apart.
    const char* log; // the critical line expected, or empty for none
};

// Expected numbers follow from clamping or from name tables. A poster hint counts from the clip
// start: 100 + 5000 is 5100, cut to 1099, the last value before the clip end of 1100, while 100 -
// 1 is 99, raised to 100. Blending names are case-sensitive, so "Normal" is reported and falls
// back to 0, the same value that "normal" stands for.
const SAttributeCase kAttributeCases[] = {
    {"zero scene height",
     "<storyboard sceneWidth='1280' sceneHeight='0'><track source='a.png'" + kParserBox +
         "/></storyboard>",
     0,
     [](SEkStoryboardDescription& d) {
         // With a zero scene size the children leave no trace: neither an entry nor a source to
         // load is recorded.
         EXPECT_TRUE(d.isEmpty());
         EXPECT_TRUE(d.entries.empty());
         EXPECT_TRUE(d.imageSources.empty());
     },
     ""},
    {"negative scene width",
     "<storyboard sceneWidth='-5' sceneHeight='720'><track source='a.png'" + kParserBox +
         "/></storyboard>",
     0,
     [](SEkStoryboardDescription& d) {
         // A negative size is clamped to 0 and then treated like the zero size above.
         EXPECT_EQ(d.sceneWidth, 0.0);
         EXPECT_TRUE(d.isEmpty());
     },
     ""},
    {"upper-case CAF", EkScene("<track source='clip.CAF' cafLoopMode='mirror'" + kParserBox + "/>"),
     0,
     [](SEkStoryboardDescription& d) {
         // The extension is compared without regard to case. A CAF source is not listed among the
         // images, so code that loads imageSources does not meet it.
         EXPECT_EQ(EkFirstTrack(d).sourceType, SEkStoryboardTrack::CafSequence);
         EXPECT_EQ(EkFirstTrack(d).cafLoopMode, 2);
         EXPECT_TRUE(d.imageSources.empty());
     },
     ""},
    {"caf.png is an image", EkScene("<track source='x.caf.png'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) {
         // Only the end of the name decides, so ".caf" in the middle does not make a sequence.
         EXPECT_EQ(EkFirstTrack(d).sourceType, SEkStoryboardTrack::ImageFile);
         EXPECT_EQ(d.imageSources.count(CEkString("x.caf.png")), 1u);
     },
     ""},
    {"external image 3", EkScene("<track source=':$3'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) {
         EXPECT_EQ(EkFirstTrack(d).sourceType, SEkStoryboardTrack::ExternalImage);
         // The number in the source counts from one and the index from zero, so ':$3' becomes 2.
         // The set of external images keeps the number as written, which is why 3 is looked up
         // there.
         EXPECT_EQ(EkFirstTrack(d).externalIndex, 2);
         EXPECT_EQ(d.externalImageIndices.count(3), 1u);
     },
     ""},
    {"external image 0", EkScene("<track source=':$0'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) {
         // 0 - 1 would be negative and is clamped to 0, giving the same index as ':$1'; the two
         // still differ in externalImageIndices.
         EXPECT_EQ(EkFirstTrack(d).externalIndex, 0);
         EXPECT_EQ(d.externalImageIndices.count(0), 1u);
     },
     ""},
    {"external image x",
     EkScene("<track source=':$x'" + kParserBox + "/><track source='b.png'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) {
         // A source number that cannot be read costs its own track but not the following ones. The
         // size has to be asserted before the first track is read.
         ASSERT_EQ(d.entries.size(), 1u);
         EXPECT_EQ(EkUtf8(EkFirstTrack(d).source), "b.png");
     },
     "Invalid external source!"},
    {"clipDuration 0",
     EkScene("<track source='a.png' clipStart='10' clipDuration='0'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) {
         // A clip lasts at least 1, so the end is 10 + 1 = 11, and the description's duration
         // follows the latest clip end.
         EXPECT_EQ(EkFirstTrack(d).clipEnd - EkFirstTrack(d).clipStart, 1);
         EXPECT_EQ(d.duration, 11.0);
     },
     ""},
    {"repeat beats stretch",
     EkScene("<trackGroup stretch='1'><track source='a.png' repeat='1' repeatInterval='-4' "
             "stretch='1'" +
             kParserBox + "/><track source='b.png'" + kParserBox + "/></trackGroup>"),
     0,
     [](SEkStoryboardDescription& d) {
         const SEkStoryboardTrackGroup& group = *d.entries.at(0).group;
         EXPECT_TRUE(group.stretch);
         // The track asks for stretch itself and would also inherit it from the group, yet repeat
         // overrules both. The interval of -4 is clamped to 0, so the repeats follow each other
         // without a gap.
         const SEkStoryboardTrack& repeating = *group.children.at(0).track;
         EXPECT_TRUE(repeating.repeat);
         EXPECT_FALSE(repeating.stretch);
         EXPECT_EQ(repeating.repeatInterval, 0);
         EXPECT_TRUE(group.children.at(1).track->stretch); // inherited
     },
     ""},
    {"font size from height", EkScene("<textTrack source='hello' height='71.5'/>"), 0,
     [](SEkStoryboardDescription& d) {
         // The size is the height rounded to the nearest integer: 71.5 + 0.5 = 72. The text track
         // is kept although it has no width, since the empty rectangle rule does not apply to
         // text.
         EXPECT_EQ(EkFirstTrack(d).textLayout->fontSize, 72);
         EXPECT_EQ(EkFirstTrack(d).sourceType, SEkStoryboardTrack::Text);
         ASSERT_EQ(d.textTracks.size(), 1u);
     },
     ""},
    {"start ROI only", EkScene("<track source='a.png' startROI='0,0.5'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) {
         const SEkStoryboardROI& roi = EkFirstTrack(d).roi;
         EXPECT_TRUE(roi.hasROI);
         // The two numbers are left and right; bottom and top were not given and keep their
         // defaults of -1 and 1.
         expectRect(roi.startROI, 0.0f, 1.0f, 0.5f, -1.0f);
         // Without an endROI the end equals the start, so the region does not move.
         expectRect(roi.endROI, 0.0f, 1.0f, 0.5f, -1.0f);
         EXPECT_EQ(roi.roiWidth, 100.0f);
         EXPECT_EQ(roi.roiDuration, 1.0f);
     },
     ""},
    {"poster time hint 5000",
     EkScene("<textTrack source='t' clipStart='100' clipDuration='1000' posterTimeHint='5000'/>"),
     0, [](SEkStoryboardDescription& d) { EXPECT_EQ(d.posterTime, 1099); }, ""},
    {"poster time hint -1",
     EkScene("<textTrack source='t' clipStart='100' clipDuration='1000' posterTimeHint='-1'/>"), 0,
     [](SEkStoryboardDescription& d) { EXPECT_EQ(d.posterTime, 100); }, ""},
    {"offset to glyph clamped",
     EkScene("<track source='a.png' hasGlyphMotion='1' offsetToGlyph='2000' captionRole='out'" +
             kParserBox + "/><track source='b.png' offsetToGlyph='2000'" + kParserBox + "/>"),
     0,
     [](SEkStoryboardDescription& d) {
         EXPECT_TRUE(d.hasGlyphMotion);
         // 2000 is clamped to 1000. The second track carries the same offset but no
         // hasGlyphMotion, and there the offset stays 0: the glyph attributes count only once the
         // motion is switched on.
         EXPECT_EQ(EkFirstTrack(d).glyph.offsetToGlyph, 1000.0f);
         EXPECT_EQ(EkFirstTrack(d).glyph.captionRole, 2);
         const SEkStoryboardTrack& plain = *d.entries.at(1).track;
         EXPECT_FALSE(plain.glyph.hasGlyphMotion);
         EXPECT_EQ(plain.glyph.offsetToGlyph, 0.0f);
     },
     ""},
    {"wipe track blends by adding",
     EkScene("<track source='a.png'" + kParserBox +
             "/><wipeSrcTrack><effect name='transform'/>"
             "</wipeSrcTrack><wipeSrcTrack/>"),
     EkStoryboardWipeFlag,
     [](SEkStoryboardDescription& d) {
         // 4 is the number for "add", which the track never asked for; it comes from parsing as a
         // wipe. Without the flag the same kind of track stays at 0.
         EXPECT_EQ(EkFirstTrack(d).blendingMode, 4);
         EXPECT_TRUE(d.hasWipeSource);
         // The second wipeSrcTrack is reported and ignored, so the one transform of the first
         // remains.
         EXPECT_EQ(d.wipeSourceTransforms.size(), 1u);
     },
     "Only one wipe source track is allowed!"},
    {"group of an invalid track",
     EkScene("<trackGroup><track source='a.png' width='0' height='0'/></trackGroup>"), 0,
     [](SEkStoryboardDescription& d) {
         // The track has an empty rectangle and is dropped; its group is then left without
         // children and goes as well.
         EXPECT_TRUE(d.entries.empty());
         EXPECT_TRUE(d.isEmpty());
         EXPECT_EQ(d.duration, 1.0); // the dropped track still counts
     },
     ""},
    {"char animation period 0",
     EkScene("<textTrack source='t' charAnimation='1'><charAnimationDesc phaseMode='leftToRight'>"
             "<charAnimation period='0' firstIndex='5'><effect name='transform' "
             "anchorMode='lineTop'/></charAnimation><charAnimation/></charAnimationDesc>"
             "</textTrack>"),
     0,
     [](SEkStoryboardDescription& d) {
         const auto& descs = EkFirstTrack(d).textLayout->charAnimationDescs;
         ASSERT_EQ(descs.size(), 1u);
         // phaseMode is stored as a number, with leftToRight as 1.
         EXPECT_EQ(descs[0]->phaseMode, 1);
         ASSERT_EQ(descs[0]->charAnimations.size(), 1u); // the one without effects is gone
         const SEkStoryboardCharAnimation& animation = *descs[0]->charAnimations[0];
         // A period of 0 is raised to 1, and firstIndex 5 ends as 0, the one index that such a
         // period has.
         EXPECT_EQ(animation.period, 1);
         EXPECT_EQ(animation.firstIndex, 0);
         // The effect stores the anchor mode as the number for its name, so lineTop is read back
         // as 9.
         EXPECT_EQ(animation.effects.at(0)->getInstanceVariable(CEkString("anchorMode")).toInt(),
                   9);
     },
     ""},
    {"blending mode Normal",
     EkScene("<track source='a.png' blendingMode='Normal'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) { EXPECT_EQ(EkFirstTrack(d).blendingMode, 0); },
     "Invalid blending mode Normal"},
    {"blending mode hardMix",
     EkScene("<track source='a.png' blendingMode='hardMix'" + kParserBox + "/>"), 0,
     [](SEkStoryboardDescription& d) { EXPECT_EQ(EkFirstTrack(d).blendingMode, 17); }, ""},
};

// Each row gets its own log and context, so neither messages nor registered objects carry over
// from one row to the next.
TEST(EkStoryboardDescriptionParser, AttributeRules)
{
    for (const SAttributeCase& item : kAttributeCases) {
        SCOPED_TRACE(item.title);
        EkLogCapture log;
        CEkStoryboardParseContext context;
        const auto description = EkParseDescriptionText(context, item.xml, item.flags);
        // Fatal on purpose, as the following lines dereference the pointer.
        ASSERT_TRUE(description);
        // The description holds the address of the context rather than a copy, hence the rule that
        // the context must live longer.
        EXPECT_EQ(description->context, &context);
        // A fatal assertion inside a check leaves only the lambda, so the log is still examined
        // afterwards.
        item.check(*description);
        // An empty expectation demands a silent parse. A given one is searched for within the log,
        // so further messages beside it would not fail the row.
        if (*item.log)
            EXPECT_TRUE(log.contains(item.log)) << log.text();
        else
            EXPECT_EQ(log.text(), "");
    }
}

// One document with three tracks covers input video, geometry and text layout. Many of the values
// are incomplete or out of range, to pin down the defaults and clamps.
TEST(EkStoryboardDescriptionParser, TrackGeometryAndTextLayout)
{
    CEkStoryboardParseContext context;
    const auto d = EkParseDescriptionText(
        context,
        EkScene("<track source=':1' sourceGroupName='g' width='0' height='0'/>"
                "<track source='a.png' centerX='10' centerY='-20' width='100' height='50' "
                "clipStart='-5' clipDuration='2147483647'/>"
                "<textTrack source='t' fontFamily='Sans' weight='700' textAlign='right' "
                "color='1,0,0' drawShadow='yes' shadowOffsetX='3' glyphBGImages=',a.png,,b.png' "
                "hasKaraoke='1' karaokeMode='opaqueFill' backgroundRadius='-2' "
                "letterSpacingType='absolute'/>"));
    // The first track has no size but survives, because input video is exempt from the empty
    // rectangle rule, as text is.
    ASSERT_EQ(d->entries.size(), 3u);
    const SEkStoryboardTrack& video = *d->entries[0].track;
    EXPECT_EQ(video.sourceType, SEkStoryboardTrack::InputVideo);
    EXPECT_EQ(EkUtf8(video.sourceGroupName), "g");
    EXPECT_TRUE(d->usesInputVideo);
    const SEkStoryboardTrack& image = *d->entries[1].track;
    // Half the size is taken off the centre: left is 10 - 50 = -40 and bottom is -20 - 25 = -45.
    // Adding the full size gives right 60 and top 5.
    expectRect(image.rect, -40.0f, 5.0f, 60.0f, -45.0f);
    // The start is raised from -5 to 0 before the duration is added, so the end is exactly the
    // largest int. Adding to -5 first would give 2147483642.
    EXPECT_EQ(image.clipStart, 0);
    EXPECT_EQ(image.clipEnd, 2147483647);
    const SEkStoryboardTextLayout& layout = *d->entries[2].track->textLayout;
    EXPECT_EQ(EkUtf8(layout.fontFamily), "Sans");
    // The weight is converted to another scale rather than copied: 700 in the XML becomes 75.
    EXPECT_EQ(layout.weight, 75);
    EXPECT_EQ(layout.textAlign, 2);
    // innerTextAlign is not in the XML and takes the value of textAlign.
    EXPECT_EQ(layout.innerTextAlign, 2);
    // The colour text has three components; the alpha that is not given comes out as 0, not as
    // opaque.
    EXPECT_EQ(layout.color.alpha, 0.0f);
    EXPECT_TRUE(layout.drawShadow);
    EXPECT_EQ(layout.shadowOffsetX, 3.0f);
    // Empty pieces between the commas are skipped, so four pieces leave two images.
    ASSERT_EQ(layout.glyphBGImages.size(), 2u);
    EXPECT_EQ(layout.karaokeMode, 2);
    EXPECT_EQ(layout.backgroundRadius, 0.0f);
    EXPECT_EQ(layout.letterSpacingType, 1);
    // The spacing type is given without a spacing, which then stays 0.
    EXPECT_EQ(layout.letterSpacing, 0.0f);
    // Without a height the size is 0 + 0.5 cut to 0, and the track is kept all the same.
    EXPECT_EQ(layout.fontSize, 0);
}

// 2147483000 + 5000 is 2147488000, beyond a 32-bit int. A sum that wrapped around would put the
// end before the start, and the track would be dropped.
TEST(EkStoryboardDescriptionParser, ClipEndSaturatesInsteadOfOverflowing)
{
    CEkStoryboardParseContext context;
    const auto d = EkParseDescriptionText(
        context, EkScene("<track source='a.png' clipStart='2147483000' clipDuration='5000' "
                         "width='1' height='1'/><textTrack source='t' clipStart='2147483000' "
                         "clipDuration='5000' posterTimeHint='2147483647'/>"));
    ASSERT_EQ(d->entries.size(), 2u);
    EXPECT_EQ(EkFirstTrack(*d).clipEnd, 2147483647);
    // 647 units remain of the requested 5000, so the clip still has a positive length.
    EXPECT_LT(EkFirstTrack(*d).clipStart, EkFirstTrack(*d).clipEnd);
    // A double represents this int exactly, so plain equality is enough.
    EXPECT_EQ(d->duration, 2147483647.0);
    // The hint is added to the start with the same limit and then held at clip end - 1, which
    // gives 2147483646.
    EXPECT_EQ(d->posterTime, 2147483646);
}

// With the wipe flag, four kinds of source are refused: text, input video, external video and
// external images. Each refusal has its own message.
TEST(EkStoryboardDescriptionParser, WipeDescriptionsRefuseWhatAWipeCannotDraw)
{
    EkLogCapture log;
    CEkStoryboardParseContext context;
    const auto d = EkParseDescriptionText(
        context,
        EkScene("<textTrack source='t'/><track source=':1'/><track source=':!1' width='1' "
                "height='1'/><track source=':$1' width='1' height='1'/>"
                "<wipeDstTrack><effect name='alphaPattern'/><effect name='nothing'/>"
                "<effect name='transform'/></wipeDstTrack><wipeDstTrack/>"),
        EkStoryboardWipeFlag);
    // Two of the tracks have a valid size, so it is their source that rules them out and not an
    // empty rectangle.
    EXPECT_TRUE(d->entries.empty());
    EXPECT_TRUE(d->hasWipeDestination);
    // Of the three effects only the transform is kept; alphaPattern exists but is not allowed
    // here, and "nothing" is no effect at all.
    EXPECT_EQ(d->wipeDestinationTransforms.size(), 1u);
    // The texts are searched for as written, so a change of wording in the parser needs the same
    // change here.
    for (const char* line : {"Text track is not allowed in wipe storyboard!",
                             "You can't use input video as source in wipe storyboard!",
                             "You can't use external input video as source in wipe storyboard!",
                             "You can't external image as source in wipe storyboard!",
                             "You can only add transform effect!", "Invalid effect name nothing",
                             "Only one wipe destination track is allowed!"})
        EXPECT_TRUE(log.contains(line)) << line;
    // Outside a wipe the wipe elements are skipped.
    const auto plain = EkParseDescriptionText(
        context, EkScene("<track source='a.png' width='1' height='1'/><wipeSrcTrack/>"));
    EXPECT_FALSE(plain->hasWipeSource);
    EXPECT_EQ(EkFirstTrack(*plain).blendingMode, 0);
}

TEST(EkStoryboardDescriptionParser, DeepGroupsAreCutAtTheLimitWithOneLine)
{
    // 200 levels lie far above the limit of 64, with the only track at the very bottom.
    std::string nested;
    for (int i = 0; i < 200; ++i)
        nested += "<trackGroup>";
    nested += "<track source='deep.png' width='1' height='1'/>";
    for (int i = 0; i < 200; ++i)
        nested += "</trackGroup>";
    // Within the limit the deepest group still holds its track.
    std::string within;
    // Opens exactly as many groups as the limit allows, so a limit that cuts one level too early
    // loses kept.png.
    for (int i = 0; i < kEkStoryboardMaxGroupDepth; ++i)
        within += "<trackGroup>";
    within += "<track source='kept.png' width='1' height='1'/>";
    for (int i = 0; i < kEkStoryboardMaxGroupDepth; ++i)
        within += "</trackGroup>";

    EkLogCapture log;
    CEkStoryboardParseContext context;
    const auto d = EkParseDescriptionText(
        context, EkScene(nested + within + "<track source='after.png' width='1' height='1'/>"));
    // The cut chain has lost its only track, so its groups are empty and disappear up to the top.
    // The chain within the limit and the track after it remain.
    ASSERT_EQ(d->entries.size(), 2u);
    EXPECT_TRUE(d->entries[0].isGroup());
    EXPECT_EQ(EkUtf8(d->entries[1].track->source), "after.png");
    // What lies below the cut is not read at all, so its image is not listed for loading either.
    EXPECT_EQ(d->imageSources.count(CEkString("deep.png")), 0u);
    // 136 levels lie beyond the limit, yet there is one message and not one per level.
    EXPECT_EQ(log.messages().size(), 1u) << log.text();
    // The number is part of the text, so changing kEkStoryboardMaxGroupDepth means changing this
    // line.
    EXPECT_TRUE(log.contains("nest deeper than 64"));

    SEkStoryboardInstanceList instances;
    d->instantiate(0.0, nullptr, 1.0f, 1.0, nullptr, instances);
    EXPECT_EQ(instances.size(), 2u); // the chain of plain groups dissolves
}

// The reader stops at an XML error and the description keeps the entries read up to there, so the
// caller still gets a usable object.
TEST(EkStoryboardDescriptionParser, BadXmlKeepsWhatCameBefore)
{
    struct SCase {
        const char* title;
        std::string xml;
        size_t kept;
    };
    const std::string track = "<track source='a.png' width='1' height='1'/>";
    // The track takes 44 characters, so the cut at 100 keeps it whole as long as the opening tag
    // of EkScene takes no more than 56. In the unclosed case the count of 2 is the first track
    // plus the open group with its track. An unknown element is skipped along with its content, so
    // x.png does not count.
    const SCase cases[] = {
        {"truncated", EkScene(track).substr(0, 100), 1},
        {"garbage", "<storyboard sceneWidth='10' sceneHeight='10'>" + track + "<<<&&&>>>" + track,
         1},
        {"unclosed",
         "<storyboard sceneWidth='10' sceneHeight='10'>" + track + "<trackGroup>" + track, 2},
        {"unknown elements", EkScene("<foo><track source='x.png'/></foo>" + track + "<!-- c -->"),
         1},
    };
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.title);
        CEkStoryboardParseContext context;
        const auto d = EkParseDescriptionText(context, item.xml);
        EXPECT_EQ(d->entries.size(), item.kept);
    }
}

TEST(EkStoryboardResources, EveryStoryboardResourceParses)
{
    const std::vector<std::filesystem::path> paths = EkStoryboardResourceFiles();
    // Guards against a wrong folder or a failed listing, with which the loop below would pass
    // without testing much.
    EXPECT_GE(paths.size(), 60u);
    for (const std::filesystem::path& path : paths) {
        SCOPED_TRACE(path.string());
        EkLogCapture log;
        CEkStoryboardParseContext context;
        const auto description = EkParseDescriptionText(context, EkFileText(path));
        EXPECT_FALSE(description->isEmpty());
        // The resources have to parse without a single message, so a misspelt attribute value that
        // the parser reports fails here.
        EXPECT_EQ(log.text(), "");
    }
}

// The opacity of the default caption's text track at a time.
double captionOpacity(SEkStoryboardDescription& description, double time)
{
    // at() throws if the caption has no text track, which ends the test with an error instead of
    // undefined behaviour.
    SEkStoryboardTrack& text = *description.textTracks.at(0);
    // Evaluates the first transform effect directly, without instantiating the description, so
    // pruning and caption windows play no part in the result.
    return text.effects[SEkStoryboardTrack::Transforms].at(0)->getFloatParam(CEkString("opacity"),
                                                                             time, nullptr);
}

TEST(EkStoryboardResources, DefaultCaptionFadesInAndOut)
{
    const CEkString text = EkReadResourceText(":/appfx/storyboard/default-caption.xml");
    CEkStoryboardParseContext context;
    const auto description = EkParseDescriptionText(context, text);
    EXPECT_EQ(description->posterTime, 500);
    // The opacity rises from 0 to 1 over the first 500 units, so 250 is halfway, and the poster
    // time of 500 shows the caption at full strength.
    for (const auto& [time, opacity] :
         std::vector<std::pair<double, double>>{{0, 0}, {250, 0.5}, {500, 1}, {1001, 0}})
        EXPECT_NEAR(captionOpacity(*description, time), opacity, 1e-6) << time;
    // The instance at the poster time carries the same opacity.
    SEkStoryboardInstanceList instances;
    description->instantiate(250.0, nullptr, 1.0f, 1.0, nullptr, instances);
    // At 250 the opacity of 0.5 is far from the pruning threshold, so exactly one instance is
    // expected.
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_NEAR(instances[0].track->opacity, 0.5, 1e-6);

    // Retiming to 3000 must keep the fades at their length and stretch the part between them: the
    // opacity holds at 1 from 500 to 2500 and has begun to fall at 2750.
    const auto retimed = EkParseDescriptionText(context, EkCaptionDescSetDuration(text, 3000));
    for (double time : {500.0, 1000.0, 1500.0, 2000.0, 2500.0})
        EXPECT_NEAR(captionOpacity(*retimed, time), 1.0, 1e-6) << time;
    EXPECT_LT(captionOpacity(*retimed, 2750.0), 1.0);
}

// Checks no values; the point is that parsing and instantiating damaged text come to an end
// without a crash. Messages are expected and ignored.
TEST(EkStoryboardResources, ByteFlippedDescriptionsEndCleanly)
{
    // A fixed seed makes the flips repeatable. They also depend on the order of the files, because
    // the generator is shared by the loops and each flip draws from it twice.
    std::mt19937 random(106);
    SEkStoryboardCaptionWindow window{1000.0, 200.0, 200.0};
    for (const std::filesystem::path& path : EkStoryboardResourceFiles()) {
        SCOPED_TRACE(path.string());
        const std::string original = EkFileText(path);
        for (int variant = 0; variant < 8; ++variant) {
            std::string text = original;
            // Each round inverts one bit of one byte. The text must not be empty, as its size is
            // the divisor.
            for (int flip = 0; flip < 4; ++flip)
                text[random() % text.size()] ^= char(1u << (random() % 8));
            CEkStoryboardParseContext context;
            // Odd variants parse as a wipe, so damaged text reaches that branch as well.
            const auto description =
                EkParseDescriptionText(context, text, variant % 2 ? EkStoryboardWipeFlag : 0);
            // The start, the middle and a point shortly before the end of the window's 1000, so
            // the in part, the part between and the out part are each evaluated.
            for (double time : {0.0, 500.0, 999.0}) {
                SEkStoryboardInstanceList instances;
                description->instantiate(time, &window, 1.0f, 1.0, nullptr, instances);
            }
        }
    }
}

TEST(EkStoryboardDescriptionParser, RegionOfInterestText)
{
    // The default region spans -1 to 1 in both directions.
    expectRect(EkParseStoryboardROI(CEkString("")), -1.0f, 1.0f, 1.0f, -1.0f);
    // The order is left, right, bottom, top. The empty piece is skipped and takes no position,
    // while "x" takes the place of right and leaves its default of 1; 0.25 and 0.75 then fall on
    // bottom and top.
    expectRect(EkParseStoryboardROI(CEkString("0.5,,x,0.25,0.75")), 0.5f, 0.75f, 1.0f, 0.25f);
    // A right edge of 0.2 would lie before the left edge of 0.5 and is raised to it, so the width
    // is 0 and not negative.
    expectRect(EkParseStoryboardROI(CEkString("0.5,0.2")), 0.5f, 1.0f, 0.5f, -1.0f);
}

} // namespace
