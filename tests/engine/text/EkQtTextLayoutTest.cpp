/*
 * Compares the engine's text layout with one made directly from Qt's document classes, then checks
 * what Qt has no counterpart for: line alignment inside the block, underline bars, colour glyphs,
 * vertical flow and tight bounds. The helpers font(), style() and layout() come from the fixture.
 * Most cases build a layout and query its lines and glyphs by index, with glyphInfo() giving the
 * public description and recordAt() the stored glyph. Alignment is a set of bits, with the
 * horizontal choice in the low ones and the vertical choice above them.
 */
#include "engine/text/EkQtTextLayout.h"

#include "tests/engine/text/EkTextTestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Long enough to wrap in the 300 unit box used below, whichever of the two fonts is in use.
const char* const kSentence = "The quick brown fox jumps over the lazy dog, then naps in the "
                              "afternoon sun beside the river bank.";

// Both members are in document coordinates: the glyph's origin, and the bounds of its outline
// moved to that origin.
struct ReferenceGlyph {
    QPointF origin;
    QRectF ink;
};
struct ReferenceLine {
    QRectF rect;
    std::vector<ReferenceGlyph> glyphs;
};

// The same text laid out by QTextDocument and QTextLayout directly.
std::vector<ReferenceLine> referenceLayout(const QString& text, const QFont& font,
                                           const QTextOption& option, qreal lineSpacing,
                                           qreal textWidth)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDefaultTextOption(option);
    // Qt gives a document a margin of 4 by default, which would shift each line and glyph away
    // from the layout under test.
    document.setDocumentMargin(0);
    document.setPlainText(text);
    // Spacing is a property of each paragraph, so it is set block by block, and through a cursor
    // because a block cannot be changed directly. LineDistanceHeight adds to the natural line
    // height: 12 opens the lines and -6 draws them together. This comes before the width is set,
    // so that the ideal width is measured on the final formats.
    for (QTextBlock block = document.begin(); block.isValid() && lineSpacing != 0;
         block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        QTextCursor(block).setBlockFormat(format);
    }
    // A negative width asks for the ideal width. Right and centre alignment need some width to
    // align within, even when nothing wraps.
    document.setTextWidth(textWidth < 0 ? document.idealWidth() : textWidth);
    document.size(); // lays the document out
    std::vector<ReferenceLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Lines and glyph runs are relative to their paragraph, hence the layout's position added
        // to each of them below.
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            ReferenceLine reference;
            // The natural rectangle covers just the text, while the line's full rectangle would
            // span the whole width.
            reference.rect = line.naturalTextRect().translated(layout->position());
            // A blank line has no natural width, but the engine still gives it a rectangle one
            // unit wide.
            if (reference.rect.isEmpty())
                reference.rect.setWidth(1);
            // A line holds several runs when some of its characters come from a fallback font.
            for (const QGlyphRun& run : line.glyphRuns()) {
                for (int k = 0; k < run.glyphIndexes().size(); ++k) {
                    const QPointF origin = layout->position() + run.positions()[k];
                    // The outline is relative to the glyph's own origin. A space has an empty
                    // outline, so its ink becomes a box of no size at the origin.
                    const QRectF ink =
                        run.rawFont().pathForGlyph(run.glyphIndexes()[k]).boundingRect();
                    reference.glyphs.push_back({origin, ink.translated(origin)});
                }
            }
            lines.push_back(reference);
        }
    }
    return lines;
}

TEST_F(EkTextLayoutTest, HorizontalLayoutAgreesWithTheToolkitsParagraphLayout)
{
    // Each row gives one setting twice, as the engine's number and as Qt's value: alignment 0x01
    // is left, 0x02 right, 0x04 centre and 0x08 justify; wrap modes 0 to 4 are none, word, manual,
    // anywhere, and word boundary or anywhere. A tab stop of -1 leaves the toolkit's default.
    const struct {
        const char* name;
        const char* text;
        uint32_t alignment;
        Qt::Alignment qtAlignment;
        uint32_t wrapMode;
        QTextOption::WrapMode qtWrap;
        float lineSpacing;
        float tabStop;
    } cases[] = {
        {"word wrap, left", kSentence, 0x01, Qt::AlignLeft, 1, QTextOption::WordWrap, 0, -1},
        {"word wrap, right", kSentence, 0x02, Qt::AlignRight, 1, QTextOption::WordWrap, 0, -1},
        {"word wrap, centre", kSentence, 0x04, Qt::AlignHCenter, 1, QTextOption::WordWrap, 0, -1},
        {"justify", kSentence, 0x09, Qt::AlignLeft | Qt::AlignJustify, 1, QTextOption::WordWrap, 0,
         -1},
        {"justify alone", kSentence, 0x08, Qt::AlignJustify, 1, QTextOption::WordWrap, 0, -1},
        {"no wrap", kSentence, 0x01, Qt::AlignLeft, 0, QTextOption::NoWrap, 0, -1},
        {"unknown wrap mode is none", kSentence, 0x02, Qt::AlignRight, 9, QTextOption::NoWrap, 0,
         -1},
        {"manual wrap", "first line\nsecond, longer line", 0x02, Qt::AlignRight, 2,
         QTextOption::ManualWrap, 0, -1},
        {"wrap anywhere", "Supercalifragilisticexpialidocious words", 0x01, Qt::AlignLeft, 3,
         QTextOption::WrapAnywhere, 0, -1},
        {"word boundary or anywhere", "Supercalifragilisticexpialidocious words", 0x01,
         Qt::AlignLeft, 4, QTextOption::WrapAtWordBoundaryOrAnywhere, 0, -1},
        {"line spacing", kSentence, 0x01, Qt::AlignLeft, 1, QTextOption::WordWrap, 12, -1},
        {"negative line spacing", kSentence, 0x01, Qt::AlignLeft, 1, QTextOption::WordWrap, -6, -1},
        {"tab stops", "a\tbb\tccc\nd\te", 0x01, Qt::AlignLeft, 1, QTextOption::WordWrap, 0, 90},
        {"blank line between", "top\n\nbottom", 0x04, Qt::AlignHCenter, 1, QTextOption::WordWrap, 0,
         -1},
        {"CJK", "\u4f60\u597d\u4e16\u754c\uff0c\u6587\u5b57\u6392\u7248\u5c31\u662f\u8fd9\u6837",
         0x01, Qt::AlignLeft, 1, QTextOption::WordWrap, 0, -1},
    };
    const float maxWidth = 300;
    // DejaVu Sans has no Chinese characters, so the CJK case reaches a fallback font with the
    // first family and not with the second.
    for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
        const EkRef<CEkFont> textFont = font(family, 24);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(family) + ": " + c.name);
            SEkTextLayoutStyle layoutStyle = style(c.alignment, c.wrapMode);
            layoutStyle.lineSpacing = c.lineSpacing;
            layoutStyle.tabStopDistance = c.tabStop;
            const EkRef<CEkQtTextLayout> laidOut =
                layout(c.text, textFont.get(), layoutStyle, maxWidth, 1000);

            QTextOption option;
            // AlignAbsolute keeps left and right as they are; without it Qt swaps them for
            // right-to-left text.
            option.setAlignment(c.qtAlignment | Qt::AlignAbsolute);
            option.setWrapMode(c.qtWrap);
            if (c.tabStop > 0)
                option.setTabStopDistance(c.tabStop);
            // Unwrapped lines are measured at the document's ideal width;
            // unknown wrap modes do not wrap but keep the box's width.
            const bool ideal = c.wrapMode == 0 || c.wrapMode == 2;
            const std::vector<ReferenceLine> expected =
                referenceLayout(QString::fromUtf8(c.text), textFont->toolkitFont(), option,
                                c.lineSpacing, ideal ? -1 : maxWidth);

            // Fatal, because the loop below indexes the expected lines by the engine's line
            // number.
            ASSERT_EQ(laidOut->lineCount(), int(expected.size()));
            // Guards the comparison itself: if the text fitted on one line, the wrapping modes
            // would agree without any wrapping having been tested.
            if (c.wrapMode == 1 || c.wrapMode == 3 || c.wrapMode == 4) {
                EXPECT_GT(laidOut->lineCount(), 1);
            }
            // Serial numbers run through the whole layout and do not start again on each line.
            int serial = 0;
            for (int line = 0; line < laidOut->lineCount(); ++line) {
                const QRectF& rect = expected[size_t(line)].rect;
                EkExpectRectNear(laidOut->lineRect(line), rect.x(), rect.y(), rect.width(),
                                 rect.height());
                const auto& glyphs = expected[size_t(line)].glyphs;
                ASSERT_EQ(laidOut->glyphCount(line), int(glyphs.size()));
                for (int i = 0; i < int(glyphs.size()); ++i) {
                    CEkPlatformTextLayout::GlyphInfo info;
                    ASSERT_TRUE(laidOut->glyphInfo(line, i, info));
                    EXPECT_EQ(info.serial, serial++);
                    EXPECT_NEAR(info.originX, glyphs[size_t(i)].origin.x(), 1e-3);
                    EXPECT_NEAR(info.originY, glyphs[size_t(i)].origin.y(), 1e-3);
                    const QRectF& ink = glyphs[size_t(i)].ink;
                    EkExpectRectNear(info.boundingRect, ink.x(), ink.y(), ink.width(),
                                     ink.height());
                    EXPECT_FALSE(info.isDecoration);
                    EXPECT_FALSE(info.isColorGlyph);
                }
            }
        }
    }
}

// Vertical block placement and the per-line alignment inside the widest line.
TEST_F(EkTextLayoutTest, BlockAndLineAlignmentPlaceTheLines)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 24);
    const char* text = "A much longer first line\nshort\nmiddle line";
    const float maxWidth = 400;
    const float maxHeight = 300;
    const EkRef<CEkQtTextLayout> top =
        layout(text, textFont.get(), style(0x21), maxWidth, maxHeight);
    const SEkTextRect topBounds = top->boundingRect();
    EXPECT_NEAR(topBounds.y, 0, 1e-3);

    // Bit 0x40 puts the block at the bottom and 0x80 at the vertical centre; with neither it sits
    // at the top. A line alignment of 0 means that the lines follow the block's own horizontal
    // alignment.
    const struct {
        const char* name;
        uint32_t alignment;
        uint32_t lineAlignment;
    } cases[] = {
        {"bottom", 0x41, 0},
        {"vertical centre", 0x81, 0},
        {"left lines centred", 0x01, 4},
        {"left lines right", 0x01, 2},
        {"right lines left", 0x02, 1},
        {"right lines centred", 0x02, 4},
        {"centre lines left", 0x04, 1},
        {"centre lines right", 0x04, 2},
        {"same as block", 0x02, 2},
        {"bottom, centred lines", 0x41, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same block without a line alignment, as the position from which any shift of the
        // lines is measured.
        const EkRef<CEkQtTextLayout> block =
            layout(text, textFont.get(), style(c.alignment, 1, 0), maxWidth, maxHeight);
        const EkRef<CEkQtTextLayout> lines = layout(
            text, textFont.get(), style(c.alignment, 1, c.lineAlignment), maxWidth, maxHeight);
        const SEkTextRect bounds = lines->boundingRect();
        if (c.alignment & 0x40)
            EXPECT_NEAR(bounds.y + bounds.height, maxHeight, 1e-3);
        else if (c.alignment & 0x80)
            EXPECT_NEAR(bounds.y + bounds.height / 2, maxHeight / 2, 1e-3);
        else
            EXPECT_NEAR(bounds.y, 0, 1e-3);
        // The widest line stays where the block put it; the others line up
        // with its left edge, centre or right edge.
        const SEkTextRect widest = block->lineRect(0);
        EkExpectRectNear(lines->lineRect(0), widest.x, bounds.y, widest.width, widest.height);
        // For example, 0x41 with line alignment 0 gives 0x41 & 0x07 = 1, so the lines go left;
        // with line alignment 4 they are centred although the block itself is at the left.
        const uint32_t effective = c.lineAlignment ? c.lineAlignment : c.alignment & 0x07;
        for (int line = 1; line < lines->lineCount(); ++line) {
            const SEkTextRect rect = lines->lineRect(line);
            const SEkTextRect unshifted = block->lineRect(line);
            EXPECT_NEAR(rect.width, unshifted.width, 1e-3);
            // Line alignment moves lines sideways only, so each line keeps its distance from the
            // top of the block.
            EXPECT_NEAR(rect.y - bounds.y, unshifted.y - block->boundingRect().y, 1e-3);
            // If the widest line starts at 0 and is 300 wide, a line of 80 starts at 0 when left,
            // at 220 when right and at 110 when centred.
            if (effective == 1)
                EXPECT_NEAR(rect.x, widest.x, 1e-3);
            else if (effective == 2)
                EXPECT_NEAR(rect.x + rect.width, widest.x + widest.width, 1e-3);
            else
                EXPECT_NEAR(rect.x + rect.width / 2, widest.x + widest.width / 2, 1e-3);
            // Glyphs travel with their line.
            CEkPlatformTextLayout::GlyphInfo moved, original;
            ASSERT_TRUE(lines->glyphInfo(line, 0, moved));
            ASSERT_TRUE(block->glyphInfo(line, 0, original));
            EXPECT_NEAR(moved.originX - rect.x, original.originX - unshifted.x, 1e-3);
            // A rectangle of no size stands for the origin as a point, which must lie inside the
            // moved line.
            EXPECT_TRUE(EkRectHolds(rect, SEkTextRect{moved.originX, moved.originY, 0, 0}));
            const CEkQtTextLayout::LayoutGlyph* record = lines->recordAt(line, 0);
            ASSERT_NE(record, nullptr);
            // The stored outline is already in layout coordinates, so it has to move along with
            // the reported bounds. A shift applied to one and not the other shows here.
            EXPECT_NEAR(record->path.boundingRect().left(), moved.boundingRect.x, 1e-3);
        }
        // True just for the row named "same as block": asking for the alignment that the block
        // already has must change nothing.
        if (c.lineAlignment == (c.alignment & 0x07))
            EkExpectRectNear(lines->lineRect(1), block->lineRect(1).x, block->lineRect(1).y,
                             block->lineRect(1).width, block->lineRect(1).height);
    }
}

TEST_F(EkTextLayoutTest, UnderlineBarsFollowEachLinesGlyphs)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 32);
    // The blank second line checks that no bar is made for it, and the long third one wraps at
    // 250, which gives the more than three lines asserted below.
    const char* text = "first line\n\nthird line and more words to wrap";
    const EkRef<CEkQtTextLayout> plain = layout(text, textFont.get(), style(0x01), 250, 500);
    const EkRef<CEkQtTextLayout> underlined =
        layout(text, textFont.get(), style(0x01, 1, 0, true), 250, 500);
    ASSERT_EQ(underlined->lineCount(), plain->lineCount());
    ASSERT_GT(plain->lineCount(), 3);
    const float thickness = underlined->underlineThickness();
    // The thickness is a twentieth of the font size: 0.05 * 32 = 1.6.
    EXPECT_FLOAT_EQ(thickness, 0.05f * 32);
    int serial = 0;
    for (int line = 0; line < plain->lineCount(); ++line) {
        const int glyphs = plain->glyphCount(line);
        if (glyphs == 0) {
            // A line without glyphs gets no bar, but a rectangle of its own.
            EXPECT_EQ(underlined->glyphCount(line), 0);
            EXPECT_GE(underlined->lineRect(line).width, 1.0f);
            continue;
        }
        // The bar is one more glyph at the end of its line, so its index equals the number of real
        // glyphs.
        ASSERT_EQ(underlined->glyphCount(line), glyphs + 1);
        CEkPlatformTextLayout::GlyphInfo first, bar;
        ASSERT_TRUE(underlined->glyphInfo(line, 0, first));
        ASSERT_TRUE(underlined->glyphInfo(line, glyphs, bar));
        EXPECT_EQ(first.serial, serial);
        serial += glyphs;
        EXPECT_TRUE(bar.isDecoration);
        EXPECT_EQ(bar.serial, serial++);
        const SEkTextRect rect = underlined->lineRect(line);
        // The bar's top lies one descent below the baseline, and the bar spans the line's whole
        // rectangle, including any spaces between words.
        EkExpectRectNear(bar.boundingRect, rect.x, first.originY + textFont->descent(), rect.width,
                         thickness);
        EXPECT_FALSE(underlined->recordAt(line, glyphs)->path.isEmpty());
    }
    const SEkTextRect plainBounds = plain->boundingRect();
    // The bounds grow by one thickness above and one below, here 1.6 up and 3.2 in height, while
    // the width stays the same.
    EkExpectRectNear(underlined->boundingRect(), plainBounds.x, plainBounds.y - thickness,
                     plainBounds.width, plainBounds.height + 2 * thickness);
}

TEST_F(EkTextLayoutTest, BlanksAndColourGlyphs)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 40);
    const EkRef<CEkQtTextLayout> spaces = layout("   ", textFont.get(), style(0x01), 400, 100);
    ASSERT_EQ(spaces->lineCount(), 1);
    ASSERT_EQ(spaces->glyphCount(0), 3);
    for (int i = 0; i < 3; ++i) {
        CEkPlatformTextLayout::GlyphInfo info;
        ASSERT_TRUE(spaces->glyphInfo(0, i, info));
        EXPECT_TRUE(info.isBlank);
        // A blank still has an origin and a place in the glyph count, but its box has no size.
        EkExpectRectNear(info.boundingRect, info.originX, info.originY, 0, 0);
    }

    // The emoji comes from the colour font by fallback.
    const EkRef<CEkQtTextLayout> mixed =
        layout("A\U0001F984B\u4f60", textFont.get(), style(0x01), 400, 100);
    ASSERT_EQ(mixed->lineCount(), 1);
    int colour = 0;
    for (int i = 0; i < mixed->glyphCount(0); ++i) {
        CEkPlatformTextLayout::GlyphInfo info;
        ASSERT_TRUE(mixed->glyphInfo(0, i, info));
        const CEkQtTextLayout::LayoutGlyph* record = mixed->recordAt(0, i);
        // Whether a glyph is coloured depends on the font that really supplied it, so the family
        // is read from the record's raw font and not from the font asked for.
        EXPECT_EQ(info.isColorGlyph, EkIsEmojiFontFamily(record->rawFont.familyName()));
        EXPECT_FALSE(info.isBlank);
        if (!info.isColorGlyph) {
            EXPECT_EQ(record->glyphRun, nullptr);
            // Winding fill keeps overlapping contours solid, whereas the odd-even rule, the
            // default of a Qt path, would leave holes where they cross.
            EXPECT_EQ(record->path.fillRule(), Qt::WindingFill);
            continue;
        }
        ++colour;
        // A colour glyph has no outline. It carries a glyph run of exactly one glyph instead,
        // placed at the same origin as its record.
        EXPECT_TRUE(record->path.isEmpty());
        ASSERT_NE(record->glyphRun, nullptr);
        ASSERT_EQ(record->glyphRun->glyphIndexes().size(), 1);
        EXPECT_EQ(int32_t(record->glyphRun->glyphIndexes()[0]), record->glyphIndex);
        EXPECT_EQ(record->glyphRun->positions()[0], record->origin);
        // The colour glyph's box grown by one unit each side.
        const QRectF box = record->rawFont.boundingRect(quint32(record->glyphIndex));
        // For instance, a box at (2, -30) of 40 by 38 with the origin at (10, 40) is reported at
        // (11, 9) with a size of 42 by 40.
        EkExpectRectNear(info.boundingRect, box.x() + info.originX - 1, box.y() + info.originY - 1,
                         box.width() + 2, box.height() + 2);
    }
    // The emoji must be the only one: 0 would mean that fallback found no colour font, and 2 or
    // more that an ordinary glyph was taken for one.
    EXPECT_EQ(colour, 1);
}

TEST_F(EkTextLayoutTest, EmojiFamiliesByTheFirstPartOfTheirName)
{
    // Only the part before the first comma counts, and case is ignored. "Sans,Noto Color Emoji" is
    // therefore not an emoji family, nor is ",Emoji", whose first part is empty.
    const struct {
        const char* family;
        bool emoji;
    } cases[] = {
        {"Noto Color Emoji", true},       {"noto color EMOJI", true}, {"EmojiOne,Sans", true},
        {"Sans,Noto Color Emoji", false}, {",Emoji", false},          {"", false},
        {"DejaVu Sans", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkIsEmojiFontFamily(QString::fromUtf8(c.family)), c.emoji) << c.family;
}

TEST_F(EkTextLayoutTest, EmptyTextBoundsSitAtTheAlignmentAnchor)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 24);
    // The box is 100 by 50 and x, y is the corner expected in it. Flags 4 lay text out
    // horizontally and 6 vertically, which swaps the axes: 0x42 names the far corner (100, 50)
    // either way, but with flags 6 the right bit 0x02 alone moves y to 50 and the bottom bit 0x40
    // alone moves x to 100.
    const struct {
        uint32_t alignment;
        int32_t flags;
        float x, y;
    } cases[] = {
        {0x42, 4, 100, 50}, {0x84, 4, 50, 25}, {0x21, 4, 0, 0},  {0x01, 4, 0, 0},
        {0x42, 6, 100, 50}, {0x84, 6, 50, 25}, {0x02, 6, 0, 50}, {0x40, 6, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " flags " << c.flags);
        const EkRef<CEkQtTextLayout> empty =
            layout("", textFont.get(), style(c.alignment), 100, 50, c.flags);
        EXPECT_EQ(empty->lineCount(), 0);
        // The right and bottom edges stay at 0.
        EkExpectRectNear(empty->boundingRect(), c.x, c.y, -c.x, -c.y);
        // With no ink to measure, the tight bounds collapse to 0 across the line direction: y and
        // height for horizontal text, x and width for vertical.
        const SEkTextRect tight = empty->tightBoundingRect();
        EXPECT_EQ(c.flags & 2 ? tight.x : tight.y, 0.0f);
        EXPECT_EQ(c.flags & 2 ? tight.width : tight.height, 0.0f);
    }
}

TEST_F(EkTextLayoutTest, QueriesOutOfRangeAndBadBoxes)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 24);
    for (int32_t flags : {4, 6}) {
        const EkRef<CEkQtTextLayout> laidOut =
            layout("ab\ncd", textFont.get(), style(0x01), 200, 200, flags);
        ASSERT_EQ(laidOut->lineCount(), 2);
        // Both lines have two glyphs, so {2, 0} is one past the last line and {0, 2} one past the
        // last glyph of a line that exists.
        const struct {
            int line, index;
        } cases[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1, 99}, {-5, -5}};
        for (const auto& c : cases) {
            CEkPlatformTextLayout::GlyphInfo info;
            EXPECT_FALSE(laidOut->glyphInfo(c.line, c.index, info)) << c.line << "," << c.index;
            EXPECT_EQ(laidOut->recordAt(c.line, c.index), nullptr);
        }
        for (int line : {-1, 2}) {
            // An unknown line gives an empty rectangle and a count of 0, so loops over glyphs need
            // no check of their own.
            EkExpectRectNear(laidOut->lineRect(line), 0, 0, 0, 0, 0);
            EXPECT_EQ(laidOut->glyphCount(line), 0);
        }
        EXPECT_TRUE(laidOut->supportsGlyphMasks(nullptr));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one argument. NaN has its own row because every ordered comparison with it
    // is false, so a plain test for width <= 0 would let it through.
    const struct {
        bool withFont;
        float width, height;
    } boxes[] = {{false, 100, 100}, {true, 0, 100}, {true, 100, -1}, {true, nan, 100}};
    for (const auto& box : boxes) {
        // Bad input gives a null pointer, not an empty layout, so callers have to check the
        // result.
        EXPECT_EQ(EkCreateTextLayout(CEkString("text"), box.withFont ? textFont.get() : nullptr,
                                     style(0x01), box.width, box.height, 4),
                  nullptr);
    }
}

TEST_F(EkTextLayoutTest, TightBoundsTakeTheCrossExtentFromTheInk)
{
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 48);
    for (int32_t flags : {4, 6}) {
        SCOPED_TRACE(flags);
        // Bit 2 of the flags selects vertical text, where lines are columns and the extent across
        // them is measured along x.
        const bool vertical = flags & 2;
        const EkRef<CEkQtTextLayout> laidOut =
            layout("ace\nwax", textFont.get(), style(0x01), 400, 400, flags);
        const SEkTextRect bounds = laidOut->boundingRect();
        // Both start far outside the box, on the wrong side, so that the first glyph replaces
        // them.
        float low = 1e9f, high = -1e9f;
        for (int line = 0; line < laidOut->lineCount(); ++line) {
            for (int i = 0; i < laidOut->glyphCount(line); ++i) {
                CEkPlatformTextLayout::GlyphInfo info;
                ASSERT_TRUE(laidOut->glyphInfo(line, i, info));
                const SEkTextRect& ink = info.boundingRect;
                low = std::min(low, vertical ? ink.x : ink.y);
                high = std::max(high, vertical ? ink.x + ink.width : ink.y + ink.height);
            }
        }
        // Along the lines the tight bounds equal the ordinary ones; across them they run from the
        // lowest to the highest ink edge of all glyphs.
        const SEkTextRect tight = laidOut->tightBoundingRect();
        if (vertical)
            EkExpectRectNear(tight, low, bounds.y, high - low, bounds.height);
        else
            EkExpectRectNear(tight, bounds.x, low, bounds.width, high - low);
        // Lower-case ink is shorter than the line boxes.
        EXPECT_LT(vertical ? tight.width : tight.height, vertical ? bounds.width : bounds.height);
    }
}

TEST_F(EkTextLayoutTest, TheDocumentLivesOnlyUntilTheFirstQuery)
{
    // The count checked at the end is this reference plus one for each of the two layouts, which
    // makes 3.
    const EkRef<CEkFont> textFont = font("DejaVu Sans", 24);
    const EkRef<CEkQtTextLayout> horizontal =
        layout("some text", textFont.get(), style(0x01), 200, 200);
    EXPECT_TRUE(horizontal->holdsDocument());
    // recordAt() does not start the layout, so before any other query it returns null even for a
    // valid index. The call to lineCount() below does the work and drops the document.
    EXPECT_EQ(horizontal->recordAt(0, 0), nullptr); // not laid out yet
    EXPECT_EQ(horizontal->lineCount(), 1);
    EXPECT_FALSE(horizontal->holdsDocument());
    EXPECT_NE(horizontal->recordAt(0, 0), nullptr);

    const EkRef<CEkQtTextLayout> vertical =
        layout("some text", textFont.get(), style(0x01), 200, 200, 6);
    // Vertical text is laid out when it is created and keeps no document, so its records are there
    // without a query first.
    EXPECT_FALSE(vertical->holdsDocument());
    EXPECT_NE(vertical->recordAt(0, 0), nullptr);

    // The layout holds its own reference to the font.
    EXPECT_EQ(textFont->refCount(), 3);
}

} // namespace
