/*
 * Checks how storyboard XML is copied through a rewriter that may replace the attributes of each
 * element on the way. Two small rewriters isolate the copying itself, one changing nothing and one
 * replacing attributes. The sticker rewriter is then tested for its resource prefixes and key
 * times, followed by the clamping of those times on its own.
 */
#include "engine/project/effects/EkStoryboardXmlRewrite.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Keeps every element as it is.
struct EkNoRewrite : IEkStoryboardXmlRewrite {
    bool rewrite(const CEkStringRef&, const CEkXmlStreamAttributes&,
                 EkXmlAttributeList*) const override
    {
        // Returning false keeps the element's own attributes, so any difference between input and
        // output comes from the copying itself.
        return false;
    }
};

// Replaces "b" and adds "z" on every "e", leaving "a" and "c" in their places.
struct EkReplaceB : IEkStoryboardXmlRewrite {
    bool rewrite(const CEkStringRef& name, const CEkXmlStreamAttributes&,
                 EkXmlAttributeList* replacements) const override
    {
        if (name != CEkLatin1String("e"))
            return false;
        // The input has a "b" but no "z", so one element shows both a replacement and an addition.
        replacements->emplace_back(CEkString("b"), CEkString("B"));
        replacements->emplace_back(CEkString("z"), CEkString("Z"));
        return true;
    }
};

} // namespace

TEST(EkStoryboardXmlRewrite, FragmentsLoseTheWrapperCommentsAndDeclarations)
{
    // Two top-level elements would not make a well-formed document, so the text is passed with
    // false as a fragment. The document below has a single root and is passed with true.
    const CEkString fragment("<!-- note --><a x=\"1\">text<b/></a><c/>");
    EXPECT_EQ(EkStd(EkRewriteStoryboardXml(fragment, false, EkNoRewrite())),
              "<a x=\"1\">text<b/></a><c/>");
    const CEkString document("<?xml version=\"1.0\"?><root><?pi data?><a/></root>");
    EXPECT_EQ(EkStd(EkRewriteStoryboardXml(document, true, EkNoRewrite())), "<root><a/></root>");
}

TEST(EkStoryboardXmlRewrite, ReplacedAttributesFollowTheKeptOnes)
{
    // "b" sits between two kept attributes to show that its replacement does not take over its old
    // place but goes to the end.
    const CEkString text("<e a=\"1\" b=\"2\" c=\"3\"/>");
    EXPECT_EQ(EkStd(EkRewriteStoryboardXml(text, false, EkReplaceB())),
              "<e a=\"1\" c=\"3\" b=\"B\" z=\"Z\"/>");
}

TEST(EkStoryboardXmlRewrite, ReadingStopsAtTheFirstError)
{
    // </c> arrives while <d> is still open, which is the error. The rfind from position 0 is a
    // starts-with test: everything before the error must be there, and what follows is left open.
    const CEkString text("<a><b/></a><c><d></c>");
    EXPECT_EQ(EkStd(EkRewriteStoryboardXml(text, false, EkNoRewrite())).rfind("<a><b/></a><c>", 0),
              0u);
}

TEST(EkStoryboardXmlRewrite, RelativeResourcePrefix)
{
    // All three prefixes climb two levels, whether the directory lies two levels below the root or
    // one. A trailing slash on the inputs does not double the one in the result.
    const struct {
        const char* directory;
        const char* root;
        const char* prefix;
    } cases[] = {
        {"/pk/root/x/y", "/pk/root", "../../x/y/"},
        {"/pk/root/x/y/", "/pk/root/", "../../x/y/"},
        {"/pk/root/sticker", "/pk/root", "../../sticker/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkStd(EkMakeRelativeResourcePrefix(CEkString(c.directory), CEkString(c.root))),
                  c.prefix)
            << c.directory;
}

TEST(EkStoryboardXmlRewrite, StickerRewriteScalesKeysAndPrefixesSources)
{
    // The scaled time is cut toward zero before the offset is added: 999 * 0.5 = 499.5 becomes 499
    // and gives 2999, while -3 * 0.5 = -1.5 becomes -1 and gives 2499. Adding first and cutting
    // later would turn the second into 2498.
    SEkStickerAnimationRewrite rewrite;
    rewrite.rescale = true;
    rewrite.timeRatio = 0.5;
    rewrite.timeOffset = 2500;
    rewrite.resourcePrefix = CEkString("../../p/");
    const CEkString fragment(
        "<track source=\"a.png\" empty=\"\"><track source=\"\"/>"
        "<param name=\"source\" value=\"m.png\"/><param name=\"alphaChannelSource\" "
        "value=\"k.png\"/>"
        "<param name=\"other\" value=\"o.png\"/><key time=\"999\"/><key time=\"-3\"/></track>");
    // Replaced attributes can move behind the kept ones, so both sides go through EkXmlTree
    // instead of being compared as text. Empty sources and the parameter named "other" must come
    // out without a prefix.
    EXPECT_EQ(EkXmlTree(EkRewriteStoryboardXml(fragment, false, rewrite)),
              EkXmlTree("<track source=\"../../p/a.png\" empty=\"\"><track source=\"\"/>"
                        "<param name=\"source\" value=\"../../p/m.png\"/>"
                        "<param name=\"alphaChannelSource\" value=\"../../p/k.png\"/>"
                        "<param name=\"other\" value=\"o.png\"/><key time=\"2999\"/>"
                        "<key time=\"2499\"/></track>"));
    // The ratio and offset are still set, so an unchanged 999 shows that the flag alone switches
    // scaling off.
    rewrite.rescale = false;
    EXPECT_EQ(
        EkXmlAttribute(EkRewriteStoryboardXml(CEkString("<key time=\"999\"/>"), false, rewrite),
                       "key", "time"),
        "999");
}

// Key times that would leave the 32-bit range stay at its ends.
TEST(EkStoryboardXmlRewrite, ScaledKeyTimesAreClampedTo32Bits)
{
    SEkStickerAnimationRewrite rewrite;
    rewrite.rescale = true;
    rewrite.timeRatio = 1000.0;
    rewrite.timeOffset = INT32_MAX;
    EXPECT_EQ(rewrite.scaledTime(INT32_MAX), INT32_MAX);
    rewrite.timeOffset = INT32_MIN;
    // -5000000 * 1000 is already below the 32-bit minimum before the offset lowers it further.
    EXPECT_EQ(rewrite.scaledTime(-5000000), INT32_MIN);
    rewrite.timeRatio = 1.0;
    rewrite.timeOffset = 0;
    // With ratio 1 and offset 0 the input of 2^40 is itself out of range, so the clamp must hold
    // even when scaling changes nothing.
    EXPECT_EQ(rewrite.scaledTime(int64_t(1) << 40), INT32_MAX);
}
