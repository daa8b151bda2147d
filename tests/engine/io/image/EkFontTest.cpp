#include "engine/io/image/EkFont.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Fonts need a GUI application; the test main picks the offscreen platform.
class EkFontTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_ek_io";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }

    // A font with one reference, released at the end of the test.
    CEkFont* make(const SEkFontDesc& desc, bool letterSpacingOff = false)
    {
        CEkFont* font = nullptr;
        EkCreateFont(desc, letterSpacingOff, &font);
        m_fonts.emplace_back(font);
        return font;
    }

private:
    struct Release {
        void operator()(CEkFont* font) const { font->release(); }
    };
    std::vector<std::unique_ptr<CEkFont, Release>> m_fonts;
};

TEST_F(EkFontTest, DescriptionIsClampedAndPackedIntoTheFontWords)
{
    SEkFontDesc desc;
    desc.family = "DejaVu Sans";
    desc.size = 0.5f;
    desc.weight = 200;
    desc.stretch = 5000;
    desc.style = 6; // low two bits: oblique
    desc.styleStrategy = 0x1234;
    desc.styleHint = 0xAB;
    desc.fixedPitch = true;
    desc.ignorePitch = false;
    desc.hintingPreference = 7;
    desc.capitalization = 0xF;
    desc.letterSpacingType = 1;
    CEkFont* font = make(desc, true);
    EXPECT_EQ(font->pointSize(), 1.0f);
    EXPECT_EQ(font->weight(), 72);
    EXPECT_EQ(font->stretch(), 4000);
    EXPECT_EQ(font->fontBits(), 0x1234u | 0xABu << 16 | 72u << 24 | 1u << 31);
    EXPECT_EQ(font->styleBits(), 2u | 4000u << 2 | 3u << 14);
    EXPECT_EQ(font->flags(), 1u | 1u << 4 | 7u << 5 | 1u << 8);
    EXPECT_EQ(font->toolkitFont().pixelSize(), 1);
    EXPECT_EQ(font->toolkitFont().style(), QFont::StyleOblique);
    EXPECT_EQ(font->toolkitFont().styleStrategy(), QFont::PreferOutline);

    SEkFontDesc other;
    other.size = 12.9f;
    other.weight = -1;
    other.stretch = -3;
    CEkFont* plain = make(other);
    EXPECT_EQ(plain->toolkitFont().pixelSize(), 12);
    EXPECT_EQ(plain->weight(), 50);
    EXPECT_EQ(plain->stretch(), 0);
    EXPECT_EQ(plain->flags(), 1u << 4);
    EXPECT_EQ(plain->styleBits() & (1u << 16), 1u << 16);
    EXPECT_TRUE(plain->family().isEmpty());
}

TEST_F(EkFontTest, FamilyLosesItsBracketedFoundry)
{
    const struct {
        const char* text;
        const char* family;
        const char* foundry; // nullptr: null
    } cases[] = {
        {"Sans [Foundry]", "Sans", "Foundry"}, {"Sans[Foundry]", "Sans", "Foundry"},
        {"Sans  [x]", "Sans ", "x"},           {"[x]", "", "x"},
        {"Sans ]x[", "Sans ]x[", nullptr},     {"A [b] [c]", "A [b]", "c"},
        {"Plain", "Plain", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CEkString family;
        CEkString foundry;
        EkSplitFontFamily(CEkString(c.text), &family, &foundry);
        EXPECT_EQ(family, CEkString(c.family));
        if (c.foundry) {
            EXPECT_EQ(foundry, CEkString(c.foundry));
        }
        else {
            EXPECT_TRUE(foundry.isNull());
        }
        EXPECT_EQ(EkResolveFontFamily(CEkString(c.text)), QString::fromUtf8(c.family));
    }
}

TEST_F(EkFontTest, EmptyFamilyIsTheDefaultFamilyDetectedOnce)
{
    EkLogCapture log;
    const QString first = EkResolveFontFamily(CEkString());
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(EkDefaultFontFamily(), first);
    EXPECT_EQ(EkResolveFontFamily(CEkString("")), first);
    // Logged by the first detection in the process, which may have been an
    // earlier test's when the cases share one process.
    const std::string line = "Default font family: " + first.toStdString() + "\n";
    EXPECT_TRUE(log.text().empty() || log.text() == line) << log.text();
    log.clear();
    EkDefaultFontFamily();
    EXPECT_EQ(log.text(), "");

    SEkFontDesc desc;
    EXPECT_EQ(make(desc)->toolkitFont().family(), first);
}

TEST_F(EkFontTest, LetterSpacingOnlyWhenAllowedAndNotNeutral)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int type;
        float value;
        bool off;
        QFont::SpacingType expectedType;
        double expected; // the toolkit's default 0 % when not applied
    } cases[] = {
        {0, 100.0f, false, QFont::PercentageSpacing, 0},
        {0, 120.0f, false, QFont::PercentageSpacing, 120},
        {0, 120.0f, true, QFont::PercentageSpacing, 0},
        {1, 0.0f, false, QFont::PercentageSpacing, 0},
        {1, 2.5f, false, QFont::AbsoluteSpacing, 2.5},
        {1, 2.5f, true, QFont::PercentageSpacing, 0},
        {0, nan, false, QFont::PercentageSpacing, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value << " off " << c.off);
        SEkFontDesc desc;
        desc.family = "DejaVu Sans";
        desc.letterSpacingType = c.type;
        desc.letterSpacing = c.value;
        desc.wordSpacing = 3.0f;
        const QFont& font = make(desc, c.off)->toolkitFont();
        EXPECT_EQ(font.letterSpacingType(), c.expectedType);
        if (c.expected >= 0) {
            EXPECT_EQ(font.letterSpacing(), c.expected);
        }
        else {
            EXPECT_TRUE(font.resolve() & QFont::LetterSpacingResolved);
        }
        EXPECT_EQ(font.wordSpacing(), 3.0);
    }
}

TEST_F(EkFontTest, MetricsEqualThoseOfAnEquallyBuiltToolkitFont)
{
    for (const char* family : {"DejaVu Sans", "DejaVu Serif [unknown]", "DejaVu Sans Mono"}) {
        SCOPED_TRACE(family);
        SEkFontDesc desc;
        desc.family = family;
        desc.size = 31.7f;
        desc.weight = 75;
        desc.style = 1;
        CEkFont* font = make(desc);

        QFont reference(EkResolveFontFamily(CEkString(family)));
        reference.setPixelSize(31);
        reference.setWeight(75);
        reference.setStyle(QFont::StyleItalic);
        reference.setStyleStrategy(QFont::PreferOutline);
        reference.setStretch(0);
        reference.setWordSpacing(0);
        const QFontMetricsF metrics(reference);
        EXPECT_EQ(QFontInfo(font->toolkitFont()).family(), QFontInfo(reference).family());
        EXPECT_EQ(font->ascent(), float(metrics.ascent()));
        EXPECT_EQ(font->descent(), float(metrics.descent()));
        EXPECT_EQ(font->height(), float(metrics.ascent()) + float(metrics.descent()));
        for (char16_t unit : {u'W', u'i', u' ', u'\u00e9'})
            EXPECT_EQ(font->charWidth(unit), float(metrics.horizontalAdvance(QChar(unit))));
    }
}

TEST_F(EkFontTest, WeightScales)
{
    const int qtToCss[][2] = {{0, 100},  {5, 100},  {6, 200},  {17, 200}, {18, 300}, {36, 300},
                              {37, 400}, {40, 400}, {50, 400}, {52, 400}, {53, 500}, {59, 500},
                              {60, 600}, {68, 600}, {69, 700}, {77, 700}, {78, 800}, {80, 800},
                              {83, 800}, {84, 900}, {99, 900}};
    for (const auto& c : qtToCss)
        EXPECT_EQ(EkQtWeightToCssWeight(c[0]), c[1]) << c[0];
    const int cssToQt[][2] = {{100, 0},  {149, 0},  {150, 12}, {249, 12}, {250, 25}, {350, 50},
                              {449, 50}, {450, 57}, {550, 63}, {650, 75}, {750, 81}, {849, 81},
                              {850, 87}, {900, 87}, {-5, 0},   {5000, 87}};
    for (const auto& c : cssToQt)
        EXPECT_EQ(EkCssWeightToQtWeight(c[0]), c[1]) << c[0];
    // The nine hundreds go round unchanged; other toolkit weights do not.
    for (int css = 100; css <= 900; css += 100)
        EXPECT_EQ(EkQtWeightToCssWeight(EkCssWeightToQtWeight(css)), css);
    EXPECT_EQ(EkCssWeightToQtWeight(EkQtWeightToCssWeight(40)), 50);
    EXPECT_EQ(EkCssWeightToQtWeight(EkQtWeightToCssWeight(80)), 81);
}

std::vector<std::string> families(int id)
{
    std::vector<std::string> out;
    for (const CEkString& family : EkApplicationFontFamilies(id))
        out.push_back(family.toUtf8().constData());
    return out;
}

TEST_F(EkFontTest, RegistersFontFilesFromDisk)
{
    const int id = EkAddApplicationFont(CEkString((kDejaVu + "DejaVuSansMono-Bold.ttf").c_str()));
    ASSERT_GE(id, 0);
    EXPECT_EQ(families(id), std::vector<std::string>{"DejaVu Sans Mono"});

    SEkFontDesc desc;
    desc.family = EkApplicationFontFamilies(id).front();
    desc.weight = 75;
    EXPECT_EQ(QFontInfo(make(desc)->toolkitFont()).family(), "DejaVu Sans Mono");

    // Not a font file, and no file at all: the toolkit's -1.
    EXPECT_EQ(EkAddApplicationFont(CEkString(EkBuildPath("EK_PACK_RESOURCES_TOOL"))), -1);
    EXPECT_EQ(EkAddApplicationFont(CEkString((kDejaVu + "missing.ttf").c_str())), -1);
    EXPECT_TRUE(EkApplicationFontFamilies(-1).empty());
}

TEST_F(EkFontTest, RegistersFontFilesFromResourceTrees)
{
    namespace rt = EkResourceTest;
    const rt::fs::path folder = rt::scratchFolder("fonts");
    rt::fs::create_directories(folder / "fonts");
    rt::fs::copy_file(kDejaVu + "DejaVuSerif.ttf", folder / "fonts" / "serif.ttf");
    const rt::PackedTree tree = rt::packFolder(folder);
    ASSERT_TRUE(tree.registerTree());

    const int id = EkAddApplicationFont(CEkString(":/fonts/serif.ttf"));
    EXPECT_GE(id, 0);
    EXPECT_EQ(families(id), std::vector<std::string>{"DejaVu Serif"});

    EkLogCapture log;
    EXPECT_EQ(EkAddApplicationFont(CEkString(":/fonts/missing.ttf")), -1);
    EXPECT_TRUE(log.contains("Failed to open font file: :/fonts/missing.ttf"));
    EXPECT_TRUE(tree.unregisterTree());
}

} // namespace
