/*
 * Checks captions together with the video track or timeline that owns them. Changes made at the
 * owner, such as a new out point, a new video size or a removal, have to reach the caption's
 * description, scale factor and animation durations. Track captions are also checked for their
 * order, their lookup by time and the filters built for the engine. Timeline captions are checked
 * with and without a style, and for how a theme's description differs from a package style when
 * the video size changes.
 */
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

using EkProjCaptionOwnersTest = EkCaptionFixture;

} // namespace

// Timeline times are in microseconds, while clipDuration is a whole number of milliseconds.
TEST_F(EkProjCaptionOwnersTest, DurationsReachTheDescriptionInMilliseconds)
{
    struct Case {
        int64_t duration;
        int32_t milliseconds;
    };
    // The division cuts off the rest, so 1999 gives 1, and the result is never below 1: 400 would
    // give 0 and is raised to 1.
    const Case cases[] = {{2500000, 2500}, {400, 1}, {1999, 1}};
    for (const Case& c : cases) {
        CEkProjTrackCaption* caption = addCaption("", 0, c.duration);
        EXPECT_EQ(caption->getDurationMs(), c.milliseconds);
        EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(caption), "textTrack", "clipDuration"),
                  std::to_string(c.milliseconds));
    }
    // A style caption follows a new out point.
    CEkProjTrackCaption* caption = addCaption("", 0, 4 * S);
    caption->changeOutPoint(3 * S);
    EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(caption), "textTrack", "clipDuration"), "3000");
}

// In and out animations must fit into the clip together, so a shorter clip cuts them down.
TEST_F(EkProjCaptionOwnersTest, ShorteningAModularCaptionShrinksItsAnimations)
{
    CEkProjTrackCaption* caption = addModular(4 * S);
    caption->changeOutPoint(800000);
    // The clip is now 800 ms long, and 400 + 400 fills it exactly.
    EXPECT_EQ(caption->getModularCaptionInAnimationDuration(), 400);
    EXPECT_EQ(caption->getModularCaptionOutAnimationDuration(), 400);
    EXPECT_EQ(caption->getModularCaptionAnimationPeriod(), 600);
    // Lengthening does not lengthen them again.
    caption->changeOutPoint(5 * S);
    // The cut is lasting: the earlier lengths are not restored, although clipDuration does follow
    // to 5000.
    EXPECT_EQ(caption->getModularCaptionInAnimationDuration(), 400);
    EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(caption), "textTrack", "clipDuration"), "5000");
}

// A size change applies the style again, which could bring back the style's colour. Two cases must
// survive that: a colour set by the user, and a colour that comes from an adjustable base colour.
TEST_F(EkProjCaptionOwnersTest, ASizeChangeKeepsTheColourTheCaptionShows)
{
    addStylePackage("plain", EkCaptionDescription("height=\"72\" color=\"0,1,0,1\""));
    // The track colour and baseColor differ on purpose, green against yellow, so the checks can
    // tell which of them is in use.
    addStylePackage("adjusted",
                    EkCaptionDescription("height=\"72\" color=\"0,1,0,1\"",
                                         "<complexRender baseColor=\"1,1,0,1\" adjustColor=\"1\">"
                                         "<layer/></complexRender>"));
    CEkProjTrackCaption* user = addCaption("plain");
    user->setTextColor(SEkColor{1, 0, 0, 1});
    user->setItalic(true);
    CEkProjTrackCaption* adjusted = addCaption("adjusted");
    // Colour and flags are read before the size change, as they are the reference for the
    // comparisons after it.
    const SEkColor shown = adjusted->getTextColor();
    const uint32_t adjustedFlags = adjusted->getModificationFlags();

    // From 1280 x 720 to 1920 x 1080 gives the factor 1920 / 1280 = 1.5.
    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, false));
    EXPECT_FLOAT_EQ(user->getCaptionScaleFactor(), 1.5f);
    EXPECT_TRUE(user->getTextColor().fuzzyEquals(SEkColor{1, 0, 0, 1}));
    EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(user), "textTrack", "color"), "1,0,0,1");
    EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(user), "textTrack", "italic"), "1");
    EXPECT_TRUE(adjusted->getTextColor().fuzzyEquals(shown));
    // The base colour now stands in the track's color attribute, in place of the style's
    // "0,1,0,1".
    EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(adjusted), "textTrack", "color"), "1,1,0,1");
    // The re-application leaves the user's flags as they were.
    EXPECT_EQ(adjusted->getModificationFlags(), adjustedFlags);
}

// Follows captions of one track from adding through lookup to removal. The steps share one set of
// captions, so their order matters.
TEST_F(EkProjCaptionOwnersTest, VideoTrackCaptionOperations)
{
    // A caption must start inside the timeline.
    EkLogCapture log;
    EXPECT_FALSE(videoTrack->addCaption("Late", timeline->getDuration(), S, false, ""));
    // Compared before the next two refused calls, so the log can hold only the line from the late
    // start.
    EXPECT_EQ(log.messages(), EkLogLines("Timeline caption go beyond timeline duration!"));
    EXPECT_FALSE(videoTrack->addCaption("None", 0, 0, false, ""));
    EXPECT_FALSE(videoTrack->addCaption("Before", -1, S, false, ""));
    // Only the start has to lie inside the timeline: one microsecond before its end is accepted,
    // and the out point may pass the end.
    CEkProjTrackCaption* last = addCaption("", timeline->getDuration() - 1, 3 * S);
    EXPECT_EQ(last->getOutPoint(), timeline->getDuration() - 1 + 3 * S);

    CEkProjTrackCaption* first = addCaption("", 0, 2 * S);
    CEkProjTrackCaption* modular = addModular(S);
    EXPECT_TRUE(modular->isModular());
    EXPECT_TRUE(modular->getInstance()->getBooleanVal("Is Caption"));
    EXPECT_EQ(modular->getCategory(), 1);
    // The caption added first in this test comes last here, because the order follows the in
    // points and not the order of adding.
    EXPECT_EQ(videoTrack->getFirstCaption(), first);
    EXPECT_EQ(videoTrack->getNextCaption(first), modular);
    EXPECT_EQ(videoTrack->getNextCaption(modular), last);
    std::vector<CEkProjTrackCaption*> atOneAndAHalf;
    // At 1.5 seconds only the 2 second caption is still showing; the modular one lasts a single
    // second.
    videoTrack->getCaptionsByTimelinePosition(S + S / 2, &atOneAndAHalf);
    EXPECT_EQ(atOneAndAHalf, std::vector<CEkProjTrackCaption*>({first}));

    // The engine sees captions as caption filters of the track.
    std::vector<int64_t> ids;
    videoTrack->buildEngineTrack(&ids);
    // One engine filter for each of the three captions on the track.
    EXPECT_EQ(ids.size(), 3u);
    SEkTrackFilterInfo info;
    ASSERT_TRUE(videoTrack->getTrackFilterInfo(first->getInstance()->getFilterId(), &info));
    EXPECT_TRUE(info.caption);

    // Removal returns the caption that followed, which lets a caller go on iterating. For the last
    // one that is null.
    EXPECT_EQ(videoTrack->removeCaption(first), modular);
    EXPECT_EQ(videoTrack->getFirstCaption(), modular);
    // A removed caption is no longer found in the track, so it has no successor. The object itself
    // must outlive the removal, since it is still asked for its instance below.
    EXPECT_EQ(videoTrack->getNextCaption(first), nullptr);
    EXPECT_EQ(first->getInstance(), nullptr);
    EXPECT_EQ(videoTrack->removeCaption(last), nullptr);
}

// Timeline captions carry a role and may start without a style. Here one has a package style, one
// has none and one is modular.
TEST_F(EkProjCaptionOwnersTest, TimelineCaptionsOfThemes)
{
    addStylePackage("title", EkCaptionDescription("height=\"90\""));
    const CEkString style("title");
    CEkProjTimelineCaption* title = nullptr;
    ASSERT_TRUE(timeline->addTimelineCaption("Title", 0, 2 * S, 1, &style, false, false, &title));
    EXPECT_EQ(title->getRole(), 1);
    EXPECT_EQ(title->getCategory(), 0);
    EXPECT_EQ(EkStd(title->getStyleId()), "title");
    EXPECT_EQ(title->getLayout().fontSize, 90.0f);
    EXPECT_EQ(title->getDurationMs(), 2000);
    EXPECT_EQ(timeline->filterList(CEkProjTimeline::CaptionList)->size(), 1);

    // Without a style it has no description until the theme gives one.
    CEkProjTimelineCaption* trailer = nullptr;
    ASSERT_TRUE(
        timeline->addTimelineCaption("End", 8 * S, 2 * S, 2, nullptr, false, false, &trailer));
    EXPECT_TRUE(trailer->getInstance()->getStringVal("Description String").isEmpty());
    CEkProjTimelineCaption* modular = nullptr;
    ASSERT_TRUE(timeline->addTimelineCaption("M", 0, S, 0, nullptr, true, false, &modular));
    // Unlike the plain caption without a style, a modular one has a description from the start.
    EXPECT_FALSE(modular->getInstance()->getStringVal("Description String").isEmpty());

    // A theme's description stays through a size change; the others follow it.
    ASSERT_TRUE(title->applyStyleDescription(CEkProjCaption::ThemeStyle, CEkString(),
                                             CEkString(EkCaptionDescription("height=\"80\"", "",
                                                                            "sceneWidth=\"640\" "
                                                                            "sceneHeight=\"360\"")
                                                           .c_str()),
                                             CEkString(), true));
    ASSERT_TRUE(trailer->applyCaptionStyle("title", false));
    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, false));
    // The theme's 640 wide scene gave 1280 / 640 = 2 before the size change. Fitting it again
    // would give 1920 / 640 = 3, so 2 shows it was left alone.
    EXPECT_FLOAT_EQ(title->getCaptionScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(trailer->getCaptionScaleFactor(), 1.5f);
    // Captions handed back through the last argument are released by the test once it is done with
    // them.
    for (CEkProjTimelineCaption* caption : {title, trailer, modular})
        caption->release();
}
