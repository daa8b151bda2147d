/*
 * Checks editing and reading a caption's description through the attributes of its text track,
 * cutting out its complex render block, and reading style info from a file. Setters take a
 * description and return a new one, so edits can be chained; the tests compare the rewritten tag
 * as text and demand that everything around it stays the same byte for byte. Getters are checked
 * for what they give when an attribute is missing, empty or set. The style info test writes small
 * files of its own and checks results and log messages.
 */
#include "engine/storyboard/EkCaptionDescEditing.h"

#include "engine/storyboard/EkCaptionStyleInfo.h"

#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// Written unevenly on purpose of the comparison: carriage returns, tabs, a double space and a
// single-quoted value show what is normalised inside the tag and what is left alone outside it.
const char* const kOpening =
    "<?xml version=\"1.0\"?>\r\n<storyboard>\r\n\t<textTrack source=\"Hi\" "
    "color=\"1,1,1,1\"  height = '72'>\r\n\t\t<effect name=\"x\"/>\r\n"
    "\t</textTrack>\r\n</storyboard>\r\n";
// Has an entity in an attribute, a tag that closes itself and an element behind it; the entity and
// the closing slash must survive an edit.
const char* const kSelfClosing = "<storyboard><textTrack source=\"a&amp;b\" color=\"0,0,0,1\"/>"
                                 "<track/></storyboard>";

// The text from the first occurrence of the marker to the end. Without an occurrence substr throws
// std::out_of_range, which fails the test.
std::string after(const std::string& text, const std::string& marker)
{
    return text.substr(text.find(marker));
}

TEST(EkCaptionDescEditingTest, SettersRewriteOnlyTheTextTrackTag)
{
    // An attribute that is set leaves its old place and goes to the end of the tag, so a new
    // source stands behind color. Numbers are mapped to the words or values of the format: letter
    // spacing type 3 becomes absolute and 0 percentage, weight 75 becomes 700. Floats are written
    // with six digits, 1/3 as 0.333333, and markup characters in a source are escaped.
    const struct {
        const char* input;
        std::function<CEkString(const CEkString&)> edit;
        const char* expectedTag;
    } cases[] = {
        {kOpening,
         [](auto& d) {
             return EkCaptionDescSetColor(d, {1.0f, 0.5f, 0.0f, 1.0f});
         },
         "<textTrack source=\"Hi\" height=\"72\" color=\"1,0.5,0,1\">"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetItalic(d, true); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" italic=\"1\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetLetterSpacingType(d, 3); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" letterSpacingType=\"absolute\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetLetterSpacingType(d, 0); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" letterSpacingType=\"percentage\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetTextAlign(d, 7); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" textAlign=\"left\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetInnerTextAlign(d, 5); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" innerTextAlign=\"vcenter\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetWeight(d, 75); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" weight=\"700\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetHeight(d, 1.0f / 3.0f); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\" height=\"0.333333\"/>"},
        {kSelfClosing, [](auto& d) { return EkCaptionDescSetSource(d, CEkString("<\"x\">")); },
         "<textTrack color=\"0,0,0,1\" source=\"&lt;&quot;x&quot;&gt;\"/>"},
        {kSelfClosing,
         [](auto& d) { return EkCaptionDescSetTextTrackAttributes(d, CEkStringHashMap()); },
         "<textTrack source=\"a&amp;b\" color=\"0,0,0,1\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTag);
        const CEkString input(c.input);
        const std::string output = EkUtf8(c.edit(input));
        const std::string original(c.input);
        const size_t start = original.find("<textTrack");
        // One past the tag's closing bracket. The first bracket found is the right one because no
        // attribute value in the inputs contains a bare one.
        const size_t end = original.find('>', start) + 1;
        // Before and after the tag, byte for byte.
        EXPECT_EQ(output.substr(0, start), original.substr(0, start));
        // The new tag's length follows from the parts around it. For the self-closing input 12
        // bytes stand before the tag and 21 after it, so the tag is the output's size less 33.
        EXPECT_EQ(output.substr(start, output.size() - (original.size() - end) - start),
                  c.expectedTag);
        EXPECT_EQ(output.substr(output.size() - (original.size() - end)), original.substr(end));
    }
    // An empty map hands back the very input.
    const CEkString input(kOpening);
    // The uneven input is the telling one here, as rewriting its tag would lose the double space
    // and the single quotes.
    EXPECT_TRUE(EkCaptionDescSetTextTrackAttributes(input, CEkStringHashMap()).isSharedWith(input));
    // No text track: unchanged.
    const CEkString none("<storyboard><track/></storyboard>");
    EXPECT_EQ(EkCaptionDescSetColor(none, {0.0f, 0.0f, 0.0f, 0.0f}), none);
}

TEST(EkCaptionDescEditingTest, GroupedSettersWriteAllTheirAttributesOnce)
{
    const CEkString outlined =
        EkCaptionDescSetOutline(CEkString(kSelfClosing), true, {0.25f, 0.5f, 0.75f, 1.0f}, 3.5f);
    // Starts as false so that the true below has to come from the getter; the shadow getter must
    // then turn it back to false.
    bool draw = false;
    SEkColor color;
    float width = 0.0f;
    EkCaptionDescGetOutline(outlined, &draw, &color, &width);
    EXPECT_TRUE(draw);
    EXPECT_TRUE(color.fuzzyEquals({0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(width, 3.5f);
    EXPECT_NE(EkUtf8(outlined).find("outlineWidth=\"3.5\""), std::string::npos);

    // Applied on top of the outlined text, so the tag carries both groups of attributes.
    const CEkString shadowed =
        EkCaptionDescSetShadow(outlined, false, {0.0f, 0.0f, 0.0f, 1.0f}, 1.5f, -2.0f, 0.0f);
    // The feather starts at 9 so that the 0 expected later is known to have been read.
    float x = 0.0f, y = 0.0f, feather = 9.0f;
    EkCaptionDescGetShadow(shadowed, &draw, &color, &x, &y, &feather);
    EXPECT_FALSE(draw);
    EXPECT_TRUE(color.fuzzyEquals({0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(feather, 0.0f);
    // The first self-closing end in the text is that of the text track, so this shows that the
    // rest of the document is intact.
    EXPECT_EQ(after(EkUtf8(shadowed), "/>"), "/><track/></storyboard>");
}

TEST(EkCaptionDescEditingTest, GettersAndTheirDefaults)
{
    const CEkString bare("<storyboard><textTrack/></storyboard>");
    EXPECT_TRUE(EkCaptionDescGetSource(bare).isEmpty());
    EXPECT_TRUE(EkCaptionDescGetTextColor(bare).fuzzyEquals({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(EkCaptionDescGetSecondaryColor(bare).fuzzyEquals({0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(EkCaptionDescGetBackgroundColor(bare).fuzzyEquals({0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(EkCaptionDescGetBackgroundRadius(bare), 10.0f);
    // Starts as true, so the false expected for a missing outline has to be written by the getter.
    bool draw = true;
    SEkColor color;
    float a = 0.0f, b = 0.0f, c = 0.0f, width = 0.0f;
    EkCaptionDescGetOutline(bare, &draw, &color, &width);
    EXPECT_FALSE(draw);
    EXPECT_TRUE(color.fuzzyEquals({0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(width, 2.0f);
    EkCaptionDescGetShadow(bare, &draw, &color, &a, &b, &c);
    EXPECT_TRUE(color.fuzzyEquals({0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(b, -10.0f);
    EXPECT_EQ(c, 5.0f);
    EkCaptionDescGetOutline(bare, nullptr, nullptr, nullptr); // nothing asked

    // Present but empty: converted as it stands, unlike the one-attribute getters.
    const CEkString empty("<textTrack outlineColor=\"\" outlineWidth=\"\" color=\"\" "
                          "backgroundRadius=\"\" source=\"Text\"/>");
    // Compare with the bare tag above: an empty outlineColor gives all zeros instead of opaque
    // black, and an empty outlineWidth gives 0 instead of 2.
    EkCaptionDescGetOutline(empty, nullptr, &color, &width);
    EXPECT_TRUE(color.fuzzyEquals({0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(width, 0.0f);
    // The one-attribute getters treat empty like missing, so white and 10 come back. The text
    // track is also found when it is the root itself.
    EXPECT_TRUE(EkCaptionDescGetTextColor(empty).fuzzyEquals({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(EkCaptionDescGetBackgroundRadius(empty), 10.0f);
    EXPECT_EQ(EkCaptionDescGetSource(empty), CEkString("Text"));

    // The default depends on the type: 0 for absolute, 100 for percentage or no type. A
    // letterSpacing that is given is returned as it stands for both types.
    const struct {
        const char* tag;
        float spacing;
    } spacings[] = {
        {"<textTrack/>", 100.0f},
        {"<textTrack letterSpacingType=\"absolute\"/>", 0.0f},
        {"<textTrack letterSpacingType=\"percentage\"/>", 100.0f},
        {"<textTrack letterSpacingType=\"absolute\" letterSpacing=\"12.5\"/>", 12.5f},
        {"<textTrack letterSpacingType=\"percentage\" letterSpacing=\"12.5\"/>", 12.5f},
    };
    for (const auto& s : spacings)
        EXPECT_EQ(EkCaptionDescGetLetterSpacing(CEkString(s.tag)), s.spacing) << s.tag;
}

TEST(EkCaptionDescEditingTest, ComplexRenderBlock)
{
    // The block runs from the opening tag through its closing tag, both included. The result is
    // empty when the closing tag is missing or stands only before the opening one.
    const struct {
        const char* text;
        const char* block;
    } cases[] = {
        {"<a><complexRender x=\"1\"><layer/></complexRender></a>",
         "<complexRender x=\"1\"><layer/></complexRender>"},
        {"<a><complexRender x=\"1\"><layer/></a>", ""},
        {"<a></complexRender><complexRender/></a>", ""},
        {"<a/>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkCaptionDescExtractComplexRender(CEkString(c.text)), CEkString(c.block))
            << c.text;
}

TEST(EkCaptionDescEditingTest, CaptionStyleInfoFiles)
{
    const std::string dir = EkTestBinaryDir() + "/caption_style_info";
    // Clears what an earlier run left, so the file missed on purpose at the end cannot exist.
    EkReadCommandOutput("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    const char* const uuid = "{1c8f9ab4-5a3f-4d51-9d0c-7a4b0e2f8a11}";
    // Only a root element with a valid uuid is accepted. The bad uuid is reported in the log; for
    // the nested element just the refusal is checked.
    const struct {
        const char* name;
        std::string xml;
        bool ok;
        int version;
        const char* message;
    } cases[] = {
        {"good.xml",
         std::string("<?xml version=\"1.0\"?><captionStyleInfo uuid=\"") + uuid +
             "\" version=\"3\" minSdkVersion=\"2.1\" supportedAspectRatio=\"16:9\"/>",
         true, 3, ""},
        {"bad-uuid.xml", "<captionStyleInfo uuid=\"not a uuid\" version=\"3\"/>", false, 0,
         "Invalid uuid!"},
        {"nested.xml",
         std::string("<root><captionStyleInfo uuid=\"") + uuid + "\" version=\"4\"/></root>", false,
         0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        // The stream is a temporary, closed at the end of this statement, so the whole text is in
        // the file before it is read.
        std::ofstream(path) << c.xml;
        SEkCaptionStyleInfo info;
        // Tells a refused file from an accepted one: a refusal must leave this text in place,
        // while the good file replaces it with 2.1.
        info.minSdkVersion = CEkString("kept");
        EkLogCapture log;
        EXPECT_EQ(EkReadCaptionStyleInfo(CEkString(path.c_str()), info), c.ok);
        // The file with the bad uuid does say version 3, yet 0 is expected, so a refused file must
        // not pass on its version.
        EXPECT_EQ(info.version, c.version);
        if (*c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.text();
        }
        if (c.ok) {
            EXPECT_EQ(info.minSdkVersion, CEkString("2.1"));
            EXPECT_EQ(info.supportedAspectRatio, CEkString("16:9"));
        }
        else {
            EXPECT_EQ(info.minSdkVersion, CEkString("kept"));
        }
    }
    EkLogCapture log;
    SEkCaptionStyleInfo info;
    EXPECT_FALSE(EkReadCaptionStyleInfo(CEkString((dir + "/missing.xml").c_str()), info));
    EXPECT_TRUE(log.contains("Failed to open " + dir + "/missing.xml")) << log.text();
}

} // namespace
