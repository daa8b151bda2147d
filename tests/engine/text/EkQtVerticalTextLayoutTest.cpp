/*
 * Lays out short strings in vertical mode and checks where the columns, glyphs and underline bars
 * land. A line of the layout is a column here, with column 0 at the right and y growing downward.
 * The tests take a font, build a style from alignment, wrap mode, line alignment and underline
 * flag, lay the text out in a box and read the result back through line rectangles, glyph records
 * and the bounding rectangle. Expected positions come from font metrics, the box size or a second
 * reference layout, so they hold without fixed pixel values for a font.
 */
#include "engine/text/EkQtTextLayout.h"

#include "tests/engine/text/EkTextTestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kVertical = 6;

class EkVerticalTextLayoutTest : public EkTextLayoutTest {
protected:
    // The glyph records of a column, decorations left out.
    static std::vector<CEkPlatformTextLayout::GlyphInfo> glyphs(CEkQtTextLayout* laidOut,
                                                                int column)
    {
        std::vector<CEkPlatformTextLayout::GlyphInfo> result;
        // glyphCount() also counts underline bars, so the loop has to visit that many records and
        // drop the bars by their flag. For three underlined glyphs it sees four records and
        // returns three.
        for (int i = 0; i < laidOut->glyphCount(column); ++i) {
            CEkPlatformTextLayout::GlyphInfo info;
            EXPECT_TRUE(laidOut->glyphInfo(column, i, info));
            if (!info.isDecoration)
                result.push_back(info);
        }
        return result;
    }
};

TEST_F(EkVerticalTextLayoutTest, ColumnsRunRightToLeftOnePerParagraph)
{
    for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
        SCOPED_TRACE(family);
        const EkRef<CEkFont> textFont = font(family, 32, true);
        // A column is as wide as two X glyphs and each glyph moves the next one down by the full
        // font height, so neither depends on the characters in the column.
        const float columnWidth = 2 * textFont->charWidth(u'X');
        const float advance = textFont->height();
        SEkTextLayoutStyle layoutStyle = style(0x01);
        layoutStyle.lineSpacing = 7;
        const float maxWidth = 500;
        const EkRef<CEkQtTextLayout> laidOut =
            layout("ab\n\u4f60\u597dc", textFont.get(), layoutStyle, maxWidth, 800, kVertical);
        ASSERT_EQ(laidOut->lineCount(), 2);
        const SEkTextRect first = laidOut->lineRect(0);
        const SEkTextRect second = laidOut->lineRect(1);
        // No vertical bit: flush with the box's right edge.
        EXPECT_NEAR(first.x + first.width, maxWidth, 1e-3);
        EXPECT_NEAR(first.width, columnWidth, 1e-3);
        EXPECT_NEAR(first.x - second.x, columnWidth + layoutStyle.lineSpacing, 1e-3);
        // Serials run on across columns instead of starting again: column 0 holds 0 and 1, column
        // 1 holds 2, 3 and 4.
        int serial = 0;
        for (int column = 0; column < 2; ++column) {
            const SEkTextRect rect = laidOut->lineRect(column);
            const auto records = glyphs(laidOut.get(), column);
            ASSERT_EQ(records.size(), column == 0 ? 2u : 3u);
            for (size_t i = 0; i < records.size(); ++i) {
                const auto& info = records[i];
                EXPECT_EQ(info.serial, serial++);
                // Ink centred on the column's centre line, inside the column.
                EXPECT_NEAR(info.boundingRect.x + info.boundingRect.width / 2,
                            rect.x + rect.width / 2, 1e-3);
                EXPECT_TRUE(EkRectHolds(rect, info.boundingRect));
                if (i > 0) {
                    EXPECT_NEAR(info.originY - records[i - 1].originY, advance, 1e-3);
                }
            }
            // Each column starts afresh at the box top, with its first origin one ascent below y =
            // 0.
            EXPECT_NEAR(records.front().originY, textFont->ascent(), 1e-3);
        }
        EXPECT_TRUE(EkRectHolds(laidOut->boundingRect(), first));
        EXPECT_TRUE(EkRectHolds(laidOut->boundingRect(), second));
    }
}

TEST_F(EkVerticalTextLayoutTest, ColumnsBreakAtTheBoxBottomOnlyWhenWrapping)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 32, true);
    const char* text = "abcdefghijklmnop";
    const float maxHeight = 200;
    // Modes 0 and 2 let a column run past the box, while 1, 3, 4 and 9 break it at the bottom.
    const struct {
        uint32_t wrapMode;
        bool breaks;
    } cases[] = {{0, false}, {2, false}, {1, true}, {3, true}, {4, true}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrapMode);
        const EkRef<CEkQtTextLayout> laidOut =
            layout(text, textFont.get(), style(0x01, c.wrapMode), 800, maxHeight, kVertical);
        if (!c.breaks) {
            ASSERT_EQ(laidOut->lineCount(), 1);
            EXPECT_EQ(laidOut->glyphCount(0), 16);
            EXPECT_GT(laidOut->boundingRect().height, maxHeight);
            continue;
        }
        ASSERT_GT(laidOut->lineCount(), 2);
        int total = 0;
        for (int column = 0; column < laidOut->lineCount(); ++column) {
            const auto records = glyphs(laidOut.get(), column);
            total += int(records.size());
            // Every glyph after a column's first ends inside the box.
            for (size_t i = 1; i < records.size(); ++i)
                EXPECT_LE(records[i].boundingRect.y + records[i].boundingRect.height, maxHeight);
            if (column > 0) {
                EXPECT_LT(laidOut->lineRect(column).x, laidOut->lineRect(column - 1).x);
            }
        }
        // The sum over the columns must come back to sixteen, which shows that no letter is lost
        // or repeated at a break.
        EXPECT_EQ(total, 16);
    }
    // A glyph taller than the box still starts its own column.
    const EkRef<CEkQtTextLayout> tiny =
        layout("ab", textFont.get(), style(0x01, 1), 800, 5, kVertical);
    // With a height of 5 no glyph fits, so each letter gets a column to itself. A break rule that
    // also applied to a column's first glyph could not make progress.
    EXPECT_EQ(tiny->lineCount(), 2);
}

TEST_F(EkVerticalTextLayoutTest, AlignmentPlacesTheRowOfColumnsAndEachColumn)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 32, true);
    const float maxWidth = 600;
    const float maxHeight = 500;
    const char* text = "abcdef\nab";
    // In the alignment value, 0x40 and 0x80 place the whole row of columns left or centred, and
    // right is the default. The bits 0x02 and 0x04 place the block of columns at the bottom or the
    // middle. A line alignment other than zero moves just the shorter column within the block. So
    // 0x42 with line alignment 4 puts the block at the lower left and centres the short column
    // beside the tall one.
    const struct {
        const char* name;
        uint32_t alignment;
        uint32_t lineAlignment;
    } cases[] = {
        {"top: flush right", 0x21, 0},      {"no bit: flush right", 0x01, 0},
        {"bottom: flush left", 0x41, 0},    {"centre: centred", 0x81, 0},
        {"columns to the bottom", 0x02, 0}, {"columns centred", 0x04, 0},
        {"line alignment wins", 0x01, 2},   {"centred lines in a bottom block", 0x42, 4},
    };
    const EkRef<CEkQtTextLayout> atTop =
        layout(text, textFont.get(), style(0x01), maxWidth, maxHeight, kVertical);
    // Measured at the top, the lower end of the six-letter column gives the expected place for the
    // other cases. If it is 200, a centred column ends at (500 + 200) / 2 = 350, with 150 free
    // above and below.
    const float tallestBottom = atTop->lineRect(0).y + atTop->lineRect(0).height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EkRef<CEkQtTextLayout> laidOut =
            layout(text, textFont.get(), style(c.alignment, 1, c.lineAlignment), maxWidth,
                   maxHeight, kVertical);
        ASSERT_EQ(laidOut->lineCount(), 2);
        const SEkTextRect bounds = laidOut->boundingRect();
        if (c.alignment & 0x40)
            EXPECT_NEAR(bounds.x, 0, 1e-3);
        else if (c.alignment & 0x80)
            EXPECT_NEAR(bounds.x + bounds.width / 2, maxWidth / 2, 1e-3);
        else
            EXPECT_NEAR(bounds.x + bounds.width, maxWidth, 1e-3);
        // The tall column fills the block; the short one is placed inside it.
        const SEkTextRect tall = laidOut->lineRect(0);
        const SEkTextRect shortColumn = laidOut->lineRect(1);
        // The tall column is checked against the alignment alone, because line alignment must not
        // move it: with 0x01 and line alignment 2 it stays at the top while the short one sinks to
        // its lower end.
        if (c.alignment & 0x02)
            EXPECT_NEAR(tall.y + tall.height, maxHeight, 1e-3);
        else if (c.alignment & 0x04)
            EXPECT_NEAR(tall.y + tall.height, (maxHeight + tallestBottom) / 2, 1e-3);
        else
            EXPECT_NEAR(tall.y + tall.height, tallestBottom, 1e-3);
        const uint32_t placement = c.lineAlignment ? c.lineAlignment : c.alignment & 0x07;
        if (placement & 0x02)
            EXPECT_NEAR(shortColumn.y + shortColumn.height, tall.y + tall.height, 1e-3);
        else if (placement & 0x04)
            EXPECT_LT(tall.y, shortColumn.y);
        else
            EXPECT_NEAR(shortColumn.y, tall.y, 1e-3);
    }
}

TEST_F(EkVerticalTextLayoutTest, EmptyParagraphsGetPlaceholderColumns)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 32, true);
    const float maxHeight = 400;
    for (uint32_t alignment : {0x01u, 0x02u, 0x04u}) {
        SCOPED_TRACE(alignment);
        const EkRef<CEkQtTextLayout> laidOut =
            layout("ab\n\ncd", textFont.get(), style(alignment), 500, maxHeight, kVertical);
        ASSERT_EQ(laidOut->lineCount(), 3);
        EXPECT_EQ(laidOut->glyphCount(1), 0);
        const SEkTextRect before = laidOut->lineRect(0);
        const SEkTextRect placeholder = laidOut->lineRect(1);
        const SEkTextRect after = laidOut->lineRect(2);
        EXPECT_NEAR(placeholder.height, 1, 1e-3);
        EXPECT_NEAR(placeholder.width, before.width, 1e-3);
        EXPECT_LT(placeholder.x, before.x);
        EXPECT_GT(placeholder.x, after.x);
        // Bottom alignment puts the one-unit placeholder at the lower end of the longer neighbour.
        // There that end is the box bottom, 400, so the placeholder starts at 399.
        const float tallest = std::max(before.y + before.height, after.y + after.height);
        if (alignment == 0x02)
            EXPECT_NEAR(placeholder.y + 1, tallest, 1e-3);
        else if (alignment == 0x01)
            EXPECT_NEAR(placeholder.y, 0, 1e-3);
        else
            EXPECT_GT(placeholder.y, 0);
    }
}

TEST_F(EkVerticalTextLayoutTest, UnderlineBarsStandLeftOfEachColumn)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 32, true);
    const EkRef<CEkQtTextLayout> plain =
        layout("abc\n\nde", textFont.get(), style(0x01), 500, 400, kVertical);
    const EkRef<CEkQtTextLayout> underlined =
        layout("abc\n\nde", textFont.get(), style(0x01, 1, 0, true), 500, 400, kVertical);
    ASSERT_EQ(underlined->lineCount(), 3);
    const float thickness = underlined->underlineThickness();
    const float gap = underlined->underlineGap();
    EXPECT_NEAR(gap, 0.05f * textFont->charWidth(u'X'), 1e-4);
    int glyphTotal = 0;
    for (int column = 0; column < 3; ++column)
        glyphTotal += plain->glyphCount(column);
    // Bars take the serials after the last glyph: three and two letters use 0 to 4, so the bars
    // get 5 and 6. The empty column has no bar and uses up no number.
    int barSerial = glyphTotal;
    for (int column = 0; column < 3; ++column) {
        const int count = plain->glyphCount(column);
        const SEkTextRect rect = underlined->lineRect(column);
        EkExpectRectNear(rect, plain->lineRect(column).x, plain->lineRect(column).y,
                         plain->lineRect(column).width, plain->lineRect(column).height);
        if (count == 0) {
            EXPECT_EQ(underlined->glyphCount(column), 0);
            continue;
        }
        ASSERT_EQ(underlined->glyphCount(column), count + 1);
        CEkPlatformTextLayout::GlyphInfo bar;
        ASSERT_TRUE(underlined->glyphInfo(column, count, bar));
        EXPECT_TRUE(bar.isDecoration);
        // Bars are numbered after every glyph, column by column.
        EXPECT_EQ(bar.serial, barSerial++);
        EkExpectRectNear(bar.boundingRect, rect.x - gap - thickness, rect.y, thickness,
                         rect.height);
    }
    // Underlining widens the bounds by one thickness on each side: a plain width of 100 with bars
    // of 2 gives 104, starting 2 further left.
    const SEkTextRect bounds = plain->boundingRect();
    EkExpectRectNear(underlined->boundingRect(), bounds.x - thickness, bounds.y,
                     bounds.width + 2 * thickness, bounds.height);
}

TEST_F(EkVerticalTextLayoutTest, LetterSpacingGoesIntoTheAdvance)
{
    // Type 0 reads the spacing as a percentage of the font height, type 1 as an amount added to
    // it. With a height of 36, the rows give steps of 54, 36 and 48.
    const struct {
        int32_t type;
        float spacing;
    } cases[] = {{0, 150}, {0, 100}, {1, 12}};
    for (const auto& c : cases) {
        SEkFontDesc desc;
        desc.family = CEkString("DejaVu Sans");
        desc.size = 30;
        desc.letterSpacingType = c.type;
        desc.letterSpacing = c.spacing;
        CEkFont* made = nullptr;
        EkCreateFont(desc, true, &made);
        const EkRef<CEkFont> textFont(made);
        const EkRef<CEkQtTextLayout> laidOut =
            layout("ab", textFont.get(), style(0x01), 300, 600, kVertical);
        const auto records = glyphs(laidOut.get(), 0);
        ASSERT_EQ(records.size(), 2u);
        const float expected =
            c.type ? textFont->height() + c.spacing : textFont->height() * c.spacing / 100;
        EXPECT_NEAR(records[1].originY - records[0].originY, expected, 1e-3);
    }
}

} // namespace
