/*
 * Checks the transform that a caption's textTrack has at the poster time of its description.
 * Descriptions are built as text, passed in with an optional caption window, and the resulting
 * matrix entries are compared with hand-worked values. Text that cannot be used must give the
 * identity, and the search for the textTrack goes depth first through groups.
 */
#include "engine/storyboard/EkCaptionPosterTransform.h"

#include "tests/engine/storyboard/EkStoryboardDescriptionTestSupport.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The XML declaration and a comment come before the scene, so parsing has to get past both to
// reach the root element.
std::string posterCaption(const std::string& textTrackAttributes, const std::string& effects)
{
    return "<?xml version='1.0'?><!-- c -->" +
           EkScene("<textTrack source='t' height='72' " + textTrackAttributes + ">" + effects +
                   "</textTrack>");
}

TEST(EkCaptionPosterTransform, TextTrackTransformAtThePosterTime)
{
    const std::string keyed =
        "<effect name='transform'><animation paramName='scaleX'><key time='0' value='1'/>"
        "<key time='1000' value='3'/></animation><param name='transY' value='5'/></effect>";
    // Poster time 500 lies halfway between the keys, so scaleX is 1 + (3 - 1) * 0.5 = 2. The
    // unkeyed transY applies as it stands, and scaleY stays at 1.
    const CEkTransform atPoster = EkComputeCaptionPosterTransform(
        CEkString(posterCaption("clipDuration='1000' posterTimeHint='500'", keyed).c_str()),
        nullptr, nullptr);
    EXPECT_FLOAT_EQ(atPoster.m11(), 2.0f);
    EXPECT_FLOAT_EQ(atPoster.m22(), 1.0f);
    EXPECT_FLOAT_EQ(atPoster.dy(), 5.0f);

    // Caption roles follow the window: at poster time 100 the "in" effect
    // applies only while the in-animation lasts.
    const std::string roles = "<effect name='transform' captionRole='in'><param name='transX' "
                              "value='10'/></effect><effect name='transform' captionRole='out'>"
                              "<param name='transX' value='100'/></effect>";
    const CEkString description =
        CEkString(posterCaption("clipDuration='1000' posterTimeHint='100'", roles).c_str());
    struct SCase {
        SEkStoryboardCaptionWindow window;
        // The expected sum shows which effects applied: 10 for "in", 100 for "out", 110 for both.
        // At time 100, an in-animation of 200 is still running and one of 50 is over. An
        // out-animation of 950 in a 1000 long clip starts at 50, so it is running.
        float dx;
    };
    for (const SCase& item : {SCase{{1000, 200, 0}, 10.0f}, SCase{{1000, 50, 0}, 0.0f},
                              SCase{{1000, 0, 950}, 100.0f}, SCase{{1000, 200, 950}, 110.0f}}) {
        SCOPED_TRACE(item.dx);
        EXPECT_FLOAT_EQ(EkComputeCaptionPosterTransform(description, &item.window, nullptr).dx(),
                        item.dx);
    }
    // Without a window the roles are not filtered, and both effects apply.
    EXPECT_FLOAT_EQ(EkComputeCaptionPosterTransform(description, nullptr, nullptr).dx(), 110.0f);
}

TEST(EkCaptionPosterTransform, UnusableTextGivesTheIdentity)
{
    // In order: empty text, text that is not XML, a scene of zero width, a scene without a
    // textTrack, and markup that breaks off inside a tag.
    for (const char* text :
         {"", "not xml", "<storyboard sceneWidth='0' sceneHeight='1'/>",
          "<storyboard sceneWidth='10' sceneHeight='10'><track "
          "source='a.png' width='1' height='1'/></storyboard>",
          "<storyboard sceneWidth='10' sceneHeight='10'><textTrack source='t'"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EkComputeCaptionPosterTransform(CEkString(text), nullptr, nullptr).type(),
                  CEkTransform::TypeNone);
    }
}

TEST(EkCaptionPosterTransform, TextFoundInsideGroupsDepthFirst)
{
    const CEkString description = CEkString(
        EkScene("<trackGroup><effect name='gaussianBlur'/><track source='a.png' width='5' "
                "height='5'/><trackGroup><effect name='mosaic'/><textTrack source='t'>"
                "<effect name='transform'><param name='transX' value='3'/></effect></textTrack>"
                "</trackGroup></trackGroup><textTrack source='later'/>")
            .c_str());
    // The nested textTrack comes before the one named "later", which has no transform and would
    // give 0.
    EXPECT_FLOAT_EQ(EkComputeCaptionPosterTransform(description, nullptr, nullptr).dx(), 3.0f);
    SEkStoryboardInstanceList none;
    CEkTransform untouched = CEkTransform::fromTranslate(1, 1);
    // When nothing is found the result is false and the output keeps its old value, so callers
    // must set it beforehand.
    EXPECT_FALSE(EkFindTextTrackTransform(none, untouched));
    EXPECT_FLOAT_EQ(untouched.dx(), 1.0f);
}

} // namespace
