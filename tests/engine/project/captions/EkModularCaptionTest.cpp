#include "engine/project/captions/EkCaptionAnimation.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

using EkModularCaptionTest = EkCaptionFixture;

const char* const kContext =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<storyboard sceneWidth=\"1280\" sceneHeight=\"720\">\n"
    " <track source=\"bg.png\" clipStart=\"0\" clipDuration=\"4000\"/>\n"
    " <textTrack clipStart=\"0\" clipDuration=\"4000\" height=\"72\" color=\"1,1,1,1\" "
    "glyphBGImages=\"g.png\">\n </textTrack>\n</storyboard>\n";
const char* const kRenderer =
    "<complexRender><layer images=\"l1.png,l2.png\"/><layer images=\"l3.png\" masks=\"m.png\"/>"
    "</complexRender>";
const char* const kLoop = "<effect name=\"transform\"><key time=\"0\"/><key time=\"600\"/></effect>"
                          "<charAnimationDesc applyMode=\"all\" phaseTime=\"60\" "
                          "animationRefDuration=\"600\"/>";
const char* const kIn =
    "<track source=\"glyph.png\" hasGlyphMotion=\"1\" clipDuration=\"1000\">"
    "<effect name=\"transform\"><param name=\"source\" value=\"p.png\"/><key time=\"0\"/>"
    "<key time=\"1000\"/></effect></track>\n"
    "<effect name=\"transform\"><key time=\"0\"/><key time=\"1000\"/></effect>\n"
    "<!-- hasKaraoke --><!-- sweep -->\n"
    "<charAnimationDesc applyMode=\"all\" phaseTime=\"100\" animationRefDuration=\"1000\"/>";
const char* const kOut = "<effect name=\"alphaPattern\"><key time=\"0\"/><key time=\"1000\"/>"
                         "</effect><!-- hasConstraint -->";

std::vector<std::string> keyTimes(const CEkString& xml)
{
    QXmlStreamReader reader(QString::fromStdString(EkStd(xml)));
    std::vector<std::string> times;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == "key")
            times.push_back(reader.attributes().value("time").toString().toStdString());
    }
    return times;
}

} // namespace

TEST_F(EkModularCaptionTest, AnimationDurationsFitTheCaption)
{
    struct Case {
        int64_t duration; // microseconds
        int32_t in, out;
    };
    const Case cases[] = {{800000, 400, 400}, {1000, 0, 1}, {4 * S, 500, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        CEkProjTrackCaption* caption = addModular(c.duration);
        EXPECT_EQ(caption->getModularCaptionInAnimationDuration(), c.in);
        EXPECT_EQ(caption->getModularCaptionOutAnimationDuration(), c.out);
        EXPECT_LE(caption->getModularCaptionAnimationPeriod(), caption->getDurationMs());
    }

    CEkProjTrackCaption* caption = addModular(3 * S);
    struct Setting {
        std::function<void(int32_t)> set;
        std::function<int32_t()> get;
        int32_t value, stored;
    };
    const Setting settings[] = {
        {[&](int32_t v) { caption->setModularCaptionInAnimationDuration(v); },
         [&] { return caption->getModularCaptionInAnimationDuration(); }, 2000, 2000},
        {[&](int32_t v) { caption->setModularCaptionInAnimationDuration(v); },
         [&] { return caption->getModularCaptionInAnimationDuration(); }, 2800, 2500},
        {[&](int32_t v) { caption->setModularCaptionOutAnimationDuration(v); },
         [&] { return caption->getModularCaptionOutAnimationDuration(); }, 900, 500},
        {[&](int32_t v) { caption->setModularCaptionAnimationPeriod(v); },
         [&] { return caption->getModularCaptionAnimationPeriod(); }, 0, 1},
        {[&](int32_t v) { caption->setModularCaptionAnimationPeriod(v); },
         [&] { return caption->getModularCaptionAnimationPeriod(); }, 9000, 3000},
    };
    for (const Setting& s : settings) {
        s.set(s.value);
        EXPECT_EQ(s.get(), s.stored) << s.value;
    }
}

TEST(EkCaptionAnimation, RetimingFollowsTheTypeAndTheApplyMode)
{
    const char* const fragment =
        "<track source=\"t.png\" hasGlyphMotion=\"1\" clipDuration=\"1000\"/>"
        "<effect name=\"transform\"/><key time=\"0\"/><key time=\"999\"/><key time=\"\"/>"
        "<charAnimationDesc applyMode=\"%1\" phaseTime=\"100\" animationRefDuration=\"1000\"/>";
    struct Case {
        const char* name;
        int32_t type;
        const char* applyMode;
        SEkAnimationTiming timing;
        std::vector<std::string> keys;
        const char *phaseTime, *refDuration, *clipDuration, *role;
    };
    const Case cases[] = {
        {"out",
         12,
         "all",
         {1000, 5000, 600, 500, 500},
         {"4500", "4999", ""},
         "50",
         "500",
         "500",
         "out"},
        {"out at its own length",
         12,
         "all",
         {500, 5000, 600, 500, 500},
         {"4500", "5499", ""},
         "100",
         "1000",
         "1000",
         "out"},
        {"in",
         11,
         "all",
         {1000, 5000, 600, 2000, 500},
         {"0", "1998", ""},
         "200",
         "2000",
         "2000",
         "in"},
        {"single",
         11,
         "single",
         {1000, 5000, 600, 500, 500},
         {"0", "999", ""},
         "50",
         "1000",
         "500",
         "in"},
        {"loop nearly at its length",
         10,
         "all",
         {1000000, 2000000, 1000001, 500, 500},
         {"0", "999", ""},
         "100",
         "1000",
         "1000",
         "<none>"},
        {"loop",
         10,
         "all",
         {600, 5000, 300, 500, 500},
         {"0", "499", ""},
         "50",
         "500",
         "1000",
         "<none>"},
        // Nothing to scale by: the keys stay as authored.
        {"no reference duration",
         12,
         "all",
         {0, 5000, 600, 500, 500},
         {"0", "999", ""},
         "100",
         "1000",
         "1000",
         "out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CEkString source = CEkString(fragment).replace(CEkString("%1"), c.applyMode);
        SEkCaptionRewriteReport report;
        bool charAnimation = false;
        const CEkString out =
            EkRetimeAnimationFragment(c.type, source, "p/", c.timing, &report, &charAnimation);
        EXPECT_TRUE(charAnimation);
        const CEkString wrapped = CEkString("<r>") + out + CEkString("</r>");
        EXPECT_EQ(keyTimes(wrapped), c.keys);
        EXPECT_EQ(EkXmlAttribute(wrapped, "charAnimationDesc", "phaseTime"), c.phaseTime);
        EXPECT_EQ(EkXmlAttribute(wrapped, "charAnimationDesc", "animationRefDuration"),
                  c.refDuration);
        EXPECT_EQ(EkXmlAttribute(wrapped, "track", "clipDuration"), c.clipDuration);
        EXPECT_EQ(EkXmlAttribute(wrapped, "track", "captionRole"), c.role);
        EXPECT_EQ(EkXmlAttribute(wrapped, "effect", "captionRole"), c.role);
        EXPECT_EQ(EkXmlAttribute(wrapped, "track", "source"), "p/t.png");
    }
}

TEST(EkCaptionAnimation, SplittingMovesTracksOut)
{
    CEkString outer;
    CEkString inner;
    EkSplitAnimationFragment("<a/><track x=\"1\"><track/><b/></track><!-- c --><d>t</d>", &outer,
                             &inner);
    EXPECT_EQ(EkStd(outer), "<track x=\"1\"><track/><b/></track>");
    EXPECT_EQ(EkStd(inner), "<a/><!-- c --><d>t</d>");
    EXPECT_EQ(EkStd(EkReadCharAnimationAttribute("<c applyMode=\"x\"/><charAnimationDesc "
                                                 "applyMode=\"a\"/><charAnimationDesc "
                                                 "applyMode=\"single\"/>",
                                                 "applyMode")),
              "single");
}

TEST_F(EkModularCaptionTest, AssemblyPutsRendererAndAnimationsInPlace)
{
    addContextPackage("ctx", kContext);
    addRendererPackage("rnd", kRenderer, 48);
    addAnimationPackage("in", 11, kIn, 1000);
    addAnimationPackage("out", 12, kOut, 1000);
    CEkProjTrackCaption* caption = addModular();
    ASSERT_TRUE(caption->applyModularCaptionContext("ctx"));
    ASSERT_TRUE(caption->applyModularCaptionRenderer("rnd"));
    ASSERT_TRUE(caption->applyModularCaptionInAnimation("in"));
    ASSERT_TRUE(caption->applyModularCaptionOutAnimation("out"));
    const char* const expected =
        "<storyboard sceneWidth=\"1280\" sceneHeight=\"720\">"
        "<track source=\"ctx/bg.png\" clipStart=\"0\" clipDuration=\"4000\"/>"
        "<textTrack clipStart=\"0\" clipDuration=\"4000\" height=\"72\" color=\"1,1,1,1\" "
        "glyphBGImages=\"ctx/g.png\" hasConstraint=\"1\" hasKaraoke=\"1\" "
        "karaokeMode=\"hasConstraint\" posterTimeHint=\"500\" source=\"Hello\">"
        "<complexRender refFontHeight=\"48\"><layer images=\"rnd/l1.png,rnd/l2.png\"/>"
        "<layer images=\"rnd/l3.png\" masks=\"rnd/m.png\"/></complexRender>"
        "<effect name=\"transform\" captionRole=\"in\"><key time=\"0\"/><key time=\"500\"/>"
        "</effect><charAnimationDesc applyMode=\"all\" captionRole=\"in\" phaseTime=\"50\" "
        "animationRefDuration=\"500\"/>"
        "<effect name=\"alphaPattern\" captionRole=\"out\"><key time=\"3500\"/>"
        "<key time=\"4000\"/></effect></textTrack>"
        "<track source=\"in/glyph.png\" hasGlyphMotion=\"1\" clipDuration=\"500\" "
        "captionRole=\"in\"><effect name=\"transform\" captionRole=\"in\">"
        "<param name=\"source\" value=\"in/p.png\"/><key time=\"0\"/><key time=\"500\"/>"
        "</effect></track></storyboard>";
    EXPECT_EQ(EkXmlTree(EkCaptionDescriptionOf(caption)), EkXmlTree(expected));
    EXPECT_EQ(EkStd(caption->getInstance()->getStringVal("Resource Dir")),
              EkStd(context.packageRoot));
    EXPECT_EQ(caption->getStyleKind(), CEkProjCaption::PackageStyle);

    // The same id again changes nothing; a loop animation replaces in and out.
    const CEkString assembled = EkCaptionDescriptionOf(caption);
    ASSERT_TRUE(caption->applyModularCaptionInAnimation("in"));
    EXPECT_EQ(EkCaptionDescriptionOf(caption), assembled);
    addAnimationPackage("loop", 10, kLoop, 600);
    ASSERT_TRUE(caption->applyModularCaptionAnimation("loop"));
    const CEkString looped = EkCaptionDescriptionOf(caption);
    EXPECT_EQ(EkXmlAttribute(looped, "textTrack", "charAnimation"), "1");
    EXPECT_EQ(EkXmlAttribute(looped, "textTrack", "posterTimeHint"), "600");
    EXPECT_EQ(EkXmlAttribute(looped, "textTrack", "hasKaraoke"), "<none>");
    EXPECT_EQ(keyTimes(looped), std::vector<std::string>({"0", "600"}));
}

TEST_F(EkModularCaptionTest, FailuresKeepTheDescriptionAndTheIds)
{
    addAnimationPackage("in", 11, kIn, 1000);
    addAnimationPackage("broken", 12, "<effect><key time=\"1\"></effect>", 1000);
    CEkProjTrackCaption* caption = addModular();
    ASSERT_TRUE(caption->applyModularCaptionInAnimation("in"));
    const CEkString before = EkCaptionDescriptionOf(caption);
    struct Case {
        std::function<bool()> apply;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {[&] { return caption->applyModularCaptionOutAnimation("missing"); },
         {"Invalid caption out animation package id missing",
          "Invalid caption animation out package id missing"}},
        {[&] { return caption->applyModularCaptionContext("nocontext"); },
         {"Invalid caption context package id nocontext",
          "Invalid caption context package id nocontext"}},
        {[&] { return caption->applyModularCaptionOutAnimation("broken"); },
         {"Caption package broken has a description that is not well-formed!"}},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        EXPECT_FALSE(c.apply());
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(EkLogLines(line).front());
        EXPECT_EQ(log.messages(), expected);
        EXPECT_EQ(EkCaptionDescriptionOf(caption), before);
        EXPECT_EQ(EkStd(caption->getInAnimationPackageId()), "in");
        EXPECT_EQ(EkStd(caption->getOutAnimationPackageId()), "");
        EXPECT_EQ(EkStd(caption->getContextPackageId()), "");
    }
}

TEST_F(EkModularCaptionTest, AContextWithoutTextTrackEndGetsNoAnimations)
{
    addContextPackage("flat", "<storyboard sceneWidth=\"1280\" sceneHeight=\"720\">"
                              "<textTrack clipStart=\"0\" clipDuration=\"4000\" height=\"60\"/>"
                              "</storyboard>");
    addAnimationPackage("loop", 10, kLoop, 600);
    CEkProjTrackCaption* caption = addModular();
    ASSERT_TRUE(caption->applyModularCaptionAnimation("loop"));
    EkLogCapture log;
    ASSERT_TRUE(caption->applyModularCaptionContext("flat"));
    EXPECT_TRUE(log.contains("Failed to find text track xml insertion point!"));
    EXPECT_EQ(caption->getLayout().fontSize, 60.0f);
    EXPECT_TRUE(keyTimes(EkCaptionDescriptionOf(caption)).empty());
    EXPECT_EQ(EkXmlAttribute(EkCaptionDescriptionOf(caption), "textTrack", "charAnimation"), "1");
}
