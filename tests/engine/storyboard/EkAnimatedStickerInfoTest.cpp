/*
 * Checks how a sticker's description follows the box the sticker is given, and what is read from
 * the description's root and audio tags. The first test pins the arithmetic of single terms: a
 * text is parsed into a term, and the term is evaluated against a box. The second sends whole
 * descriptions through the rewriting built on such terms and compares the resulting text exactly,
 * attribute order included. The third reads into a struct the caller has partly filled, which
 * shows what gets overwritten and what survives.
 */
#include "engine/storyboard/EkAnimatedStickerInfo.h"

#include "tests/engine/storyboard/EkStoryboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Left, top, right, bottom, with y growing upwards: width and height are both 100, the horizontal
// centre is 0 and the vertical one (60 - 40) / 2 = 10. The two centres differ, so a mix-up of shc
// and svc shows.
const SEkRect kBox{-50.0f, 60.0f, 50.0f, -40.0f};

TEST(EkAnimatedStickerInfoTest, TermsOfTheStickerBox)
{
    // The operator applies its number to the named value: sh/4 is 100 / 4 = 25. An operand that is
    // no number changes nothing in sl+x, while an unknown name, another operator, a stray operand
    // or upper case refuses the text. The value in a refused row is not looked at.
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"sl", true, -50.0f},    {"sr+10", true, 60.0f}, {"st", true, 60.0f},
        {"sb", true, -40.0f},    {"shc", true, 0.0f},    {"svc", true, 10.0f},
        {"sw*0.5", true, 50.0f}, {"sh/4", true, 25.0f},  {"shc-5", true, -5.0f},
        {"sh-5", true, 95.0f},   {"sl+x", true, -50.0f}, {"sx", false, 0.0f},
        {"sl%2", false, 0.0f},   {"sl 5", false, 0.0f},  {"", false, 0.0f},
        {"SL", false, 0.0f},     {"sl:sr", false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CEkString text(c.text);
        SEkStickerConstraintTerm term;
        ASSERT_EQ(EkParseStickerConstraint(&text, 1, &term), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(EkEvalStickerConstraintTerm(term, kBox), c.value);
        }
    }
    // Filled in by hand, since the parser is bypassed here: evaluating a term whose op is 9 has to
    // give exactly 0.
    SEkStickerConstraintTerm odd;
    odd.op = 9;
    EXPECT_EQ(EkEvalStickerConstraintTerm(odd, kBox), 0.0f);
}

TEST(EkAnimatedStickerInfoTest, FittingPlacesTracksAndConstrainedValues)
{
    // The four terms stand for left, right, bottom and top, so the first track's centre is ((-50 +
    // 50) / 2, (-40 + 60) / 2) = (0, 10). The old centerX is removed and the new one appended,
    // hence its place after a. In the constrained case the second transform has no hasConstraint
    // of its own, but it follows one that had it, so its key is rewritten too.
    const struct {
        std::string input;
        SEkRect box;
        std::string expected;
    } cases[] = {
        {"<storyboard><track stickerConstraint=\"sl:sr:sb:st\" centerX=\"1\" a=\"b\"/>"
         "<track stickerConstraint=\"sl:sr:sb\" width=\"3\"/></storyboard>",
         kBox,
         "<storyboard><track stickerConstraint=\"sl:sr:sb:st\" a=\"b\" centerX=\"0\" "
         "centerY=\"10\" width=\"100\" height=\"100\"/><track stickerConstraint=\"sl:sr:sb\" "
         "width=\"3\"/></storyboard>\n"},
        // The all-zero box is one unit wide and high.
        {"<storyboard><track stickerConstraint=\"sl:sw:sb:sh\"/></storyboard>",
         {0.0f, 0.0f, 0.0f, 0.0f},
         "<storyboard><track stickerConstraint=\"sl:sw:sb:sh\" centerX=\"0.5\" centerY=\"0.5\" "
         "width=\"1\" height=\"1\"/></storyboard>\n"},
        // Outside a transform, or in one without hasConstraint: unchanged.
        {"<storyboard><param stickerConstraint=\"sw\"/><effect name=\"transform\"><param "
         "stickerConstraint=\"sw\"/></effect></storyboard>",
         kBox,
         "<storyboard><param stickerConstraint=\"sw\"/><effect name=\"transform\"><param "
         "stickerConstraint=\"sw\"/></effect></storyboard>\n"},
        // Constrained: the term's value, or its literal text when it is no term.
        {"<?xml version=\"1.0\"?><!--c--><storyboard><effect name=\"transform\" "
         "hasConstraint=\"1\"><param name=\"x\" stickerConstraint=\"sw*0.5\" value=\"3\" "
         "t=\"1\"/></effect><effect name=\"transform\"><key stickerConstraint=\"sq\" value=\"4\" "
         "time=\"2\"/><key time=\"5\"/></effect></storyboard>",
         kBox,
         "<storyboard><effect name=\"transform\" hasConstraint=\"1\"><param name=\"x\" "
         "t=\"1\" value=\"50\"/></effect><effect name=\"transform\"><key value=\"sq\" "
         "time=\"2\"/><key time=\"5\"/></effect></storyboard>\n"},
        // Malformed: what was written, closed.
        {"<storyboard><track stickerConstraint=\"sl:sr:sb:st\"/><a>text<b", kBox,
         "<storyboard><track stickerConstraint=\"sl:sr:sb:st\" centerX=\"0\" centerY=\"10\" "
         "width=\"100\" height=\"100\"/><a>text</a></storyboard>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(EkUtf8(EkBuildConstrainedStickerDescription(CEkString(c.input.c_str()), c.box)),
                  c.expected);
    }
}

TEST(EkAnimatedStickerInfoTest, ReadingStickerAndAudioAttributes)
{
    // No description below sets stickerCenterX, so finding 3 afterwards shows that a missing
    // centre leaves the caller's number alone.
    auto fresh = [] {
        SEkAnimatedStickerInfo info;
        info.stickerCenterX = 3.0f;
        return info;
    };
    const CEkString folder("/pkg");
    {
        SEkAnimatedStickerInfo info = fresh();
        EXPECT_TRUE(EkReadAnimatedStickerInfo(
            CEkString("<storyboard sceneWidth=\"640\" stickerWidth=\"x\" stickerDuration=\"2500\" "
                      "stickerCenterY=\"-7.5\"><audioTrack source=\"a.mp3\" repeat=\"1\"/>"
                      "</storyboard>"),
            folder, info));
        EXPECT_EQ(info.sceneWidth, 640.0f);
        EXPECT_EQ(info.sceneHeight, 720.0f);
        // Present but not a number reads as 0; a missing stickerWidth gives 100, as the block with
        // the bare storyboard shows.
        EXPECT_EQ(info.stickerWidth, 0.0f);
        EXPECT_EQ(info.stickerCenterX, 3.0f);
        EXPECT_EQ(info.stickerCenterY, -7.5f);
        EXPECT_EQ(info.stickerDuration, 2500);
        EXPECT_EQ(info.audioSource, CEkString("/pkg/a.mp3"));
        EXPECT_TRUE(info.audioRepeat);
    }
    {
        // An "audioTrack" without a source silences the sticker.
        SEkAnimatedStickerInfo info = fresh();
        // Preset to true so that the false expected below has to come from the reader.
        info.audioRepeat = true;
        EXPECT_TRUE(EkReadAnimatedStickerInfo(
            CEkString("<storyboard><audioTrack repeat=\"1\"/></storyboard>"), folder, info));
        EXPECT_TRUE(info.audioSource.isEmpty());
        EXPECT_FALSE(info.audioRepeat);
    }
    {
        // Without an "audioTrack" the caller's audio fields stay.
        SEkAnimatedStickerInfo info = fresh();
        info.audioSource = CEkString("kept");
        info.audioRepeat = true;
        EXPECT_TRUE(EkReadAnimatedStickerInfo(CEkString("<storyboard/>"), folder, info));
        EXPECT_EQ(info.audioSource, CEkString("kept"));
        EXPECT_TRUE(info.audioRepeat);
        EXPECT_EQ(info.stickerWidth, 100.0f);
        EXPECT_EQ(info.stickerDuration, 4000);
    }
    SEkAnimatedStickerInfo info = fresh();
    // The root's name must match in full; one that merely begins with storyboard is refused.
    EXPECT_FALSE(EkReadAnimatedStickerInfo(CEkString("<storyboardx/><track/>"), folder, info));
}

} // namespace
