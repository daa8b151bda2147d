/*
 * Checks the two rewritings a caption's description goes through: fitting its tracks and transform
 * parameters to the caption and compound boxes, and stretching or moving its parts to a new
 * duration. Two small helpers turn plain strings into the engine's type and back, so that the
 * tests can compare whole output texts, attribute order included. Fitting is also run on its own
 * output, because a caption may be fitted again when its boxes change. Retiming is tested for its
 * plain sums, for the inputs it hands back untouched and at the ends of the 32-bit range.
 */
#include "engine/storyboard/EkCaptionConstraintFitting.h"

#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Left, top, right, bottom: the width cw is 400, the height ch is 40 and the centre is (100, 0).
const SEkRect kCaptionBox{-100.0f, 20.0f, 300.0f, -20.0f};

// The compound box defaults to the caption's own, so only a test that uses compound terms such as
// ccw needs to pass a different one.
std::string fit(const std::string& description, const SEkRect& caption = kCaptionBox,
                const SEkRect& compound = kCaptionBox)
{
    return EkUtf8(EkApplyCaptionConstraint(CEkString(description.c_str()), caption, compound));
}

std::string retime(const std::string& description, int32_t duration)
{
    return EkUtf8(EkCaptionDescSetDuration(CEkString(description.c_str()), duration));
}

TEST(EkCaptionConstraintFittingTest, TracksAndConstrainedTransformsFollowTheBoxes)
{
    // The expressions give left, right, bottom and top in that order. In the one-unit case the
    // left and bottom edges hold: x runs from 10 to 11 and, as top equals bottom, y from 5 to 6,
    // which gives the centre (10.5, 5.5). A rewritten value goes to the end of its tag, so cw *
    // 0.5 = 200 stands after name. The captionConstraint attribute stays in the output, and an
    // expression that does not compile, such as 2^, leaves the old value 7.
    const struct {
        std::string input;
        SEkRect caption;
        std::string expected;
    } cases[] = {
        {"<storyboard><track captionConstraint=\"cl:cr:cb:ct\" width=\"5\" a=\"1\"/></storyboard>",
         kCaptionBox,
         "<?xml version=\"1.0\"?><storyboard><track captionConstraint=\"cl:cr:cb:ct\" a=\"1\" "
         "centerX=\"100\" centerY=\"0\" width=\"400\" height=\"40\"/></storyboard>\n"},
        // A box whose right edge lies left of its left edge is one unit wide.
        {"<storyboard><track captionConstraint=\"cl:cr:cb:ct\"/></storyboard>",
         {10.0f, 5.0f, 2.0f, 5.0f},
         "<?xml version=\"1.0\"?><storyboard><track captionConstraint=\"cl:cr:cb:ct\" "
         "centerX=\"10.5\" centerY=\"5.5\" width=\"1\" height=\"1\"/></storyboard>\n"},
        // Three expressions, or one that does not compile: the track stays.
        {"<storyboard><track captionConstraint=\"cl:cr:cb\" width=\"5\"/></storyboard>",
         kCaptionBox,
         "<?xml version=\"1.0\"?><storyboard><track captionConstraint=\"cl:cr:cb\" "
         "width=\"5\"/></storyboard>\n"},
        // Parameters outside a transform, and in one without hasConstraint, stay.
        {"<storyboard><effect name=\"blur\" hasConstraint=\"1\"><param captionConstraint=\"cw\" "
         "value=\"1\"/></effect><effect name=\"transform\"><param captionConstraint=\"cw\" "
         "value=\"2\"/></effect></storyboard>",
         kCaptionBox,
         "<?xml version=\"1.0\"?><storyboard><effect name=\"blur\" hasConstraint=\"1\"><param "
         "captionConstraint=\"cw\" value=\"1\"/></effect><effect name=\"transform\"><param "
         "captionConstraint=\"cw\" value=\"2\"/></effect></storyboard>\n"},
        // Once a transform declared it, every later transform is constrained.
        {"<storyboard><effect name=\"transform\" hasConstraint=\"true\"><param "
         "captionConstraint=\"cw * 0.5\" value=\"1\" name=\"x\"/></effect><param "
         "captionConstraint=\"cw\"/><effect name=\"transform\"><animation><key "
         "captionConstraint=\"ch\" time=\"3\"/><key captionConstraint=\"2^\" "
         "value=\"7\"/></animation></effect></storyboard>",
         kCaptionBox,
         "<?xml version=\"1.0\"?><storyboard><effect name=\"transform\" "
         "hasConstraint=\"true\"><param captionConstraint=\"cw * 0.5\" name=\"x\" "
         "value=\"200\"/></effect><param captionConstraint=\"cw\"/><effect "
         "name=\"transform\"><animation><key captionConstraint=\"ch\" time=\"3\" "
         "value=\"40\"/><key captionConstraint=\"2^\" "
         "value=\"7\"/></animation></effect></storyboard>\n"},
        // The input's declaration and comments are dropped; text inside the root
        // stays (with its line ends normalised, as XML reads them).
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- note --><storyboard>\r\n\t<a>x "
         "&amp; y</a><?pi data?>\r\n</storyboard>",
         kCaptionBox, "<?xml version=\"1.0\"?><storyboard>\n\t<a>x &amp; y</a>\n</storyboard>\n"},
        // Malformed input: what was written, with the open elements closed.
        {"<storyboard><effect name=\"transform\"><param value=\"1\"/><oops", kCaptionBox,
         "<?xml version=\"1.0\"?><storyboard><effect name=\"transform\"><param "
         "value=\"1\"/></effect></storyboard>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(fit(c.input, c.caption), c.expected);
    }
}

// Fitting keeps the expressions beside the numbers it writes, so a fitted text can be fitted again
// to other boxes. The second pass must depend on the expressions alone and not on the numbers left
// by the first.
TEST(EkCaptionConstraintFittingTest, RefittingAnOutputEqualsFittingTheInput)
{
    const std::string input =
        "<storyboard><track captionConstraint=\"ccl:ccr:cb - 10:ct + 10\"/><effect "
        "name=\"transform\" hasConstraint=\"1\"><param name=\"scale\" "
        "captionConstraint=\"cw / ccw\" value=\"1\"/></effect></storyboard>";
    const SEkRect otherCaption{-50.0f, 10.0f, 50.0f, -30.0f};
    const SEkRect otherCompound{-400.0f, 100.0f, 400.0f, -100.0f};
    // The caption is 400 wide and the compound box 600, so cw / ccw is 400 / 600, written with six
    // decimals.
    const std::string first = fit(input, kCaptionBox, {-200.0f, 60.0f, 400.0f, -60.0f});
    // Makes sure the first pass did change the text; otherwise the comparison below would hold
    // trivially.
    EXPECT_NE(first.find("value=\"0.666667\""), std::string::npos) << first;
    // With the other boxes the scale becomes 100 / 800 = 0.125, whichever text the fitting starts
    // from.
    EXPECT_EQ(fit(first, otherCaption, otherCompound), fit(input, otherCaption, otherCompound));
}

// The text track lasts 1001, and the difference between a new duration and that length drives the
// other elements. They cover the modes for tracks and groups, including a track with no
// clipDuration, which counts as 0.
const char* const kTimedCaption =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><storyboard>"
    "<textTrack clipStart=\"0\" clipDuration=\"1001\"/>"
    "<track timeAmendmentMode=\"changeDuration\" clipStart=\"0\" clipDuration=\"500\"/>"
    "<track timeAmendmentMode=\"translation\" clipStart=\"-101\" clipDuration=\"500\"/>"
    "<track timeAmendmentMode=\"noChange\" clipDuration=\"500\"/>"
    "<track timeAmendmentMode=\"changeDuration\"/>"
    "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"1001\"/>"
    "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"500\"/>"
    "<trackGroup timeAmendmentMode=\"translation\" duration=\"500\"/>"
    "</storyboard>";

TEST(EkCaptionConstraintFittingTest, RetimingStretchesAndMovesByMode)
{
    // For 3000 the difference is 3000 - 1001 = 1999: changeDuration turns 500 into 2499, and
    // translation moves the start from -101 to 1898. For 400 it is -601, and the two kinds of
    // element part ways: a track's length may go negative, 500 - 601 = -101, while a group's stops
    // at 1. A group in translation mode keeps its duration.
    const struct {
        int32_t duration;
        const char* expected;
    } cases[] = {
        {3000, "<?xml version=\"1.0\"?><storyboard>"
               "<textTrack clipStart=\"0\" clipDuration=\"3000\"/>"
               "<track timeAmendmentMode=\"changeDuration\" clipStart=\"0\" clipDuration=\"2499\"/>"
               "<track timeAmendmentMode=\"translation\" clipDuration=\"500\" clipStart=\"1898\"/>"
               "<track timeAmendmentMode=\"noChange\" clipDuration=\"500\"/>"
               "<track timeAmendmentMode=\"changeDuration\" clipDuration=\"1999\"/>"
               "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"3000\"/>"
               "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"2499\"/>"
               "<trackGroup timeAmendmentMode=\"translation\" duration=\"500\"/>"
               "</storyboard>\n"},
        {400, "<?xml version=\"1.0\"?><storyboard>"
              "<textTrack clipStart=\"0\" clipDuration=\"400\"/>"
              "<track timeAmendmentMode=\"changeDuration\" clipStart=\"0\" clipDuration=\"-101\"/>"
              "<track timeAmendmentMode=\"translation\" clipDuration=\"500\" clipStart=\"-702\"/>"
              "<track timeAmendmentMode=\"noChange\" clipDuration=\"500\"/>"
              "<track timeAmendmentMode=\"changeDuration\" clipDuration=\"-601\"/>"
              "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"400\"/>"
              "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"1\"/>"
              "<trackGroup timeAmendmentMode=\"translation\" duration=\"500\"/>"
              "</storyboard>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(retime(kTimedCaption, c.duration), c.expected) << c.duration;
}

TEST(EkCaptionConstraintFittingTest, RefusedAndUnchangedDurations)
{
    // A duration must be above 0 and must also exceed the text track's start, so 500 is refused
    // for a clip starting at 500. In the rows with an empty message the duration already matches
    // the current one, so there is nothing to rewrite.
    const struct {
        const char* description;
        int32_t duration;
        const char* message;
    } cases[] = {
        {kTimedCaption, 0, "Invalid duration!"},
        {kTimedCaption, -5, "Invalid duration!"},
        {"<textTrack clipStart=\"500\" clipDuration=\"10\"/>", 500, "Duration is too small!"},
        {kTimedCaption, 1001, ""},
        // Start below 0 counts as 0, duration below 1 as 1.
        {"<textTrack clipStart=\"-5\" clipDuration=\"0\"/>", 1, ""},
        {"<textTrack/>", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Made anew for each row, so a message logged by an earlier row cannot satisfy this one.
        EkLogCapture log;
        const CEkString input(c.description);
        // Sharing is asked for rather than equal text: the input itself has to come back. A
        // rewritten text would differ anyway, as the output's declaration drops the encoding.
        EXPECT_TRUE(EkCaptionDescSetDuration(input, c.duration).isSharedWith(input));
        if (*c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.text();
        }
    }
}

TEST(EkCaptionConstraintFittingTest, RetimingClampsHostileTimesToThe32BitRange)
{
    // Stretching the text track from 1 to 2147483647 gives a difference of 2147483646, which takes
    // the other times past the largest 32-bit number. They must stop at 2147483647 instead of
    // wrapping to negative values.
    const std::string hostile =
        "<storyboard><textTrack clipStart=\"0\" clipDuration=\"1\"/>"
        "<track timeAmendmentMode=\"changeDuration\" clipDuration=\"2147483000\"/>"
        "<track timeAmendmentMode=\"translation\" clipStart=\"2147483647\"/>"
        "<trackGroup timeAmendmentMode=\"changeDuration\" duration=\"2147483647\"/></storyboard>";
    const std::string up = retime(hostile, 2147483647);
    EXPECT_NE(up.find("clipDuration=\"2147483647\"/><track"), std::string::npos) << up;
    EXPECT_NE(up.find("clipStart=\"2147483647\"/>"), std::string::npos) << up;
    // The closing root tag in the searched text ties the match to the group, the last element.
    EXPECT_NE(up.find("duration=\"2147483647\"/></storyboard>"), std::string::npos) << up;

    // The opposite end: shrinking from 2147483647 to 1 gives -2147483646, and a start already at
    // the lowest 32-bit number must stay there.
    const std::string down =
        retime("<storyboard><textTrack clipDuration=\"2147483647\"/><track "
               "timeAmendmentMode=\"translation\" clipStart=\"-2147483648\"/></storyboard>",
               1);
    EXPECT_NE(down.find("clipStart=\"-2147483648\""), std::string::npos) << down;
}

} // namespace
