/*
 * Places a track that follows the glyphs of a text. A time is first turned into a glyph index and
 * a phase between 0 and 1, from a timing list or, failing that, from an animation description. The
 * index then selects glyph and line boxes in the laid-out text, and the boxes with the phase give
 * the track's position and scale, or a frame of an image sequence. Indices may lie before the
 * first or after the last glyph, and the later steps are built to accept that. Layout boxes have y
 * pointing down and are flipped, so all positions here have y pointing up.
 */
#include "engine/storyboard/effects/effect/EkGlyphMotion.h"

#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/text/EkPlatformTextLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr uint64_t kMotionParkMillerModulus = 2147483647u;
constexpr uint64_t kParkMillerMultiplier = 16807u;

// Glyph motion modes and alignments of a following track.
enum : int32_t { MotionNone = 0, MotionLiner = 1, MotionLinerUp = 2, MotionParabolaDown = 3 };
enum : int32_t { AlignLeft = 0, AlignRight = 2, AlignTop = 3, AlignBottom = 4 };

// Flips y: a box at y 10 with height 20 gets top -10 and bottom -30.
SEkRect toRect(const SEkTextRect& r)
{
    return SEkRect{r.x, -r.y, r.x + r.width, -(r.y + r.height)};
}

// Only these glyphs are numbered; blanks and decorations take no index in EkLayoutGlyphBox.
bool motionIsDrawn(const CEkPlatformTextLayout::GlyphInfo& glyph)
{
    return !glyph.isBlank && !glyph.isDecoration;
}

// The y of the parabola through three points at x.
float parabolaAt(float x, float x0, float y0, float x1, float y1, float x2, float y2)
{
    // Lagrange interpolation: each term equals its own y at its own x and is zero at the other
    // two. The three x values must differ, or a divisor is zero.
    return y0 * (x - x1) * (x - x2) / ((x0 - x1) * (x0 - x2)) +
           y1 * (x - x0) * (x - x2) / ((x1 - x0) * (x1 - x2)) +
           y2 * (x - x0) * (x - x1) / ((x2 - x0) * (x2 - x1));
}

// The sizes a following track takes from its glyph's line: the line
// height (the font size for a flat line), the track's width there, its
// offset above the line and its half height.
struct SGlyphMetrics {
    float lineHeight;
    float width;
    float offset;
    float halfHeight;
};

SGlyphMetrics metricsOf(const SEkGlyphPlacement& glyphs, const SEkStoryboardGlyphMotion& motion,
                        const SEkRect& trackRect)
{
    const float trackWidth = trackRect.right - trackRect.left;
    const float trackHeight = trackRect.top - trackRect.bottom;
    SGlyphMetrics m;
    m.lineHeight = std::trunc(glyphs.currentLine.top - glyphs.currentLine.bottom);
    if (m.lineHeight < 1.0f)
        m.lineHeight = glyphs.fontSize;
    const float mapped = motion.heightMapToGlyph;
    m.width = mapped > 0.0f ? trackWidth / trackHeight * m.lineHeight * mapped : trackWidth;
    m.offset = motion.offsetToGlyph > 0.0f ? m.lineHeight * motion.offsetToGlyph : 0.0f;
    m.halfHeight = (mapped > 0.0f ? m.lineHeight * mapped : trackHeight) / 2.0f;
    return m;
}

} // namespace

// Gives each glyph its rank among random draws: draws of 50, 10 and 30 yield the order 2, 0, 1.
// The state is written back, so the next call continues the sequence, and the same starting state
// repeats the same order. A count of zero or less empties the list.
void EkShuffleGlyphOrder(int32_t count, std::vector<int32_t>& order, uint32_t* randomState)
{
    // Zero would stay zero under multiplication and make all draws equal.
    if (*randomState == 0)
        *randomState = 1;
    std::vector<std::pair<uint32_t, int32_t>> draws;
    for (int32_t i = 0; i < count; ++i) {
        *randomState =
            uint32_t(uint64_t(*randomState) * kParkMillerMultiplier % kMotionParkMillerModulus);
        draws.emplace_back(*randomState, i);
    }
    // A stable sort keeps equal draws in glyph order, so the result does not depend on the
    // library's sort.
    std::stable_sort(draws.begin(), draws.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    order.assign(size_t(std::max(count, 0)), 0);
    for (size_t position = 0; position < draws.size(); ++position)
        order[size_t(draws[position].second)] = int32_t(position);
}

// The list holds glyph,time pairs, optionally preceded by a negative number whose size is a
// lead-in. With "0,100,2,300", time 150 gives glyph 0 at phase 0.5. Returns false, with index and
// phase unwritten, when there is no full pair or the time lies outside the list; the last time
// itself already counts as outside.
bool EkParseGlyphTiming(double time, const CEkString& timingList, int32_t* index, float* phase)
{
    std::vector<long long> numbers;
    std::stringstream stream(timingList.toUtf8().constData());
    std::string item;
    // Empty items are dropped, so they do not take a place in a pair.
    while (std::getline(stream, item, ','))
        if (!item.empty())
            numbers.push_back(std::strtoll(item.c_str(), nullptr, 10));
    double leadIn = 0.0;
    size_t first = 0;
    if (!numbers.empty() && numbers[0] < 0) {
        leadIn = double(-numbers[0]);
        first = 1;
    }
    if (numbers.size() < first + 2)
        return false;
    const auto glyphAt = [&](size_t pair) { return double(numbers[first + 2 * pair]); };
    const auto timeAt = [&](size_t pair) { return double(numbers[first + 2 * pair + 1]); };
    // Integer division ignores a last glyph number that has no time.
    const size_t pairs = (numbers.size() - first) / 2;
    // The lead-in reports glyph -1 with the phase rising from 0 to 0.5. With "-200,0,1000,1,1500",
    // time 900 gives phase 0.25.
    if (time < timeAt(0)) {
        if (leadIn <= 0.0 || time < timeAt(0) - leadIn)
            return false;
        *index = -1;
        *phase = float((time - timeAt(0)) / (2.0 * leadIn) + 0.5);
        return true;
    }
    for (size_t p = 0; p + 1 < pairs; ++p) {
        // Skips pairs that are already over, and pairs whose time does not advance, which would
        // divide by zero or run backwards.
        if (time >= timeAt(p + 1) || timeAt(p + 1) <= timeAt(p))
            continue;
        const double glyph =
            glyphAt(p) + (glyphAt(p + 1) - glyphAt(p)) * (time - timeAt(p)) /
                             (timeAt(p + 1) - timeAt(p));
        *index = int32_t(std::floor(glyph));
        *phase = float(glyph - std::floor(glyph));
        return true;
    }
    return false;
}

// The timing list has priority; the even split of the animation time is used only when the list
// gives no answer. Returns false when neither covers the time.
bool EkGlyphIndexAtTime(const SEkStoryboardCharAnimationDesc& description, double time,
                        int32_t slotCount, int32_t visibleCount, const CEkString& timingList,
                        int32_t* index, float* phase)
{
    const int32_t mode = description.phaseMode;
    if (EkParseGlyphTiming(time, timingList, index, phase)) {
        // Counts from the other end. The lead-in's -1 becomes visibleCount, one past the last
        // glyph, which EkGlyphBoxAt accepts.
        if (mode == EkPhaseLastToFirst)
            *index = visibleCount - 1 - *index;
        return true;
    }
    double animation = description.phaseTime;
    const double maxDiff = description.maxPhaseDiff;
    // Shortens the animation so that neighbouring starts are at most maxDiff apart: 11 slots make
    // 10 steps, so 2000 with a limit of 100 becomes 1000. From or toward a centre both halves run
    // together, and 11 slots make only 5 steps.
    if (maxDiff != 0.0 && mode >= 1 && mode <= EkPhaseGlobalRandom) {
        const bool fromCentre = mode == EkPhaseTowardHozCenter ||
                                mode == EkPhaseAwayFromHozCenter ||
                                mode == EkPhaseTowardVerCenter || mode == EkPhaseAwayFromVerCenter;
        // Steps between the first and the last glyph to start.
        const int32_t steps = fromCentre ? (slotCount >= 3 ? (slotCount + 1) / 2 - 1 : 0)
                                         : (slotCount > 1 ? slotCount - 1 : 0);
        if (steps > 0 && animation / steps > maxDiff)
            animation = steps * maxDiff;
    }
    if (animation <= 0.0)
        return false;
    const int32_t padding = description.paddingTime;
    // The padding adds slots, half of them before the first glyph. With 8 glyphs, padding 2 and an
    // animation of 1000, a slot lasts 100 and glyph 0 starts at 100.
    const double slot = animation / double(visibleCount + padding);
    const double shifted = time - padding * slot * 0.5;
    int32_t k = int32_t(shifted / slot);
    if (k >= visibleCount + padding)
        return false;
    // The cast truncates toward zero, so negative times need one step more: at time 50 in that
    // example, shifted is -50, k becomes -1 and the phase 0.5.
    if (shifted < 0.0)
        --k;
    *phase = float((shifted - k * slot) / slot);
    *index = mode == EkPhaseLastToFirst ? visibleCount - 1 - k : k;
    return true;
}

// The first match in list order wins, so a description with role 0 hides all those after it. Role
// 1 applies during the window's in part and role 2 during its out part: with an effect of 5000 and
// an out part of 800, from 4200 on. Without a window only role 0 can match.
const SEkStoryboardCharAnimationDesc*
EkApplicableCharAnimationDesc(const SEkStoryboardTextLayout& layout, double time,
                              const SEkStoryboardCaptionWindow* window)
{
    for (const auto& description : layout.charAnimationDescs) {
        const int32_t role = description->captionRole;
        if (role == 0)
            return description.get();
        if (!window)
            continue;
        if ((role == 1 && time < window->inDuration) ||
            (role == 2 && time >= window->effectDuration - window->outDuration))
            return description.get();
    }
    return nullptr;
}

// Slots include blanks and decorations, the visible count does not; glyphs the layout gives no
// information for are in neither.
void EkCountLayoutGlyphs(CEkPlatformTextLayout* layout, int32_t* slotCount,
                         int32_t* visibleCount)
{
    *slotCount = 0;
    *visibleCount = 0;
    for (int line = 0; line < layout->lineCount(); ++line)
        for (int i = 0; i < layout->glyphCount(line); ++i) {
            CEkPlatformTextLayout::GlyphInfo glyph;
            if (!layout->glyphInfo(line, i, glyph))
                continue;
            ++*slotCount;
            *visibleCount += motionIsDrawn(glyph) ? 1 : 0;
        }
}

bool EkLayoutGlyphBox(CEkPlatformTextLayout* layout, int32_t n, SEkRect* glyphBox,
                      SEkRect* lineBox)
{
    if (n < 0 || !layout)
        return false;
    int32_t seen = 0;
    for (int line = 0; line < layout->lineCount(); ++line)
        for (int i = 0; i < layout->glyphCount(line); ++i) {
            CEkPlatformTextLayout::GlyphInfo glyph;
            // The counter comes last in the condition, so it advances only for drawn glyphs.
            if (!layout->glyphInfo(line, i, glyph) || !motionIsDrawn(glyph) || seen++ != n)
                continue;
            *glyphBox = toRect(glyph.boundingRect);
            const SEkTextRect lineRect = layout->lineRect(line);
            if (!lineRect.isEmpty()) {
                *lineBox = toRect(lineRect);
                return true;
            }
            *lineBox = SEkRect();
            // For a line without a usable rectangle, the line box is put together from the boxes
            // of its glyphs, blanks included.
            for (int j = 0; j < layout->glyphCount(line); ++j) {
                CEkPlatformTextLayout::GlyphInfo other;
                if (layout->glyphInfo(line, j, other))
                    *lineBox = lineBox->united(toRect(other.boundingRect));
            }
            return true;
        }
    return false;
}

bool EkGlyphBoxAt(CEkPlatformTextLayout* layout, int32_t index, int32_t visibleCount,
                  SEkRect* glyphBox, SEkRect* lineBox)
{
    if (visibleCount <= 0)
        return false;
    // With 10 glyphs, index 12 takes the box of glyph 9 and moves it three widths right; index -1
    // moves glyph 0 one width left. The line box stays where it is.
    const int32_t end = std::clamp(index, 0, visibleCount - 1);
    if (!EkLayoutGlyphBox(layout, end, glyphBox, lineBox))
        return false;
    // Beyond either end the glyphs go on in whole widths of the end glyph.
    const float shift = std::trunc(glyphBox->right - glyphBox->left) * float(index - end);
    glyphBox->left += shift;
    glyphBox->right += shift;
    return true;
}

CEkPointF EkGlyphMotionPosition(const SEkGlyphPlacement& glyphs,
                                const SEkStoryboardGlyphMotion& motion, const SEkRect& trackRect,
                                float phase)
{
    const SGlyphMetrics m = metricsOf(glyphs, motion, trackRect);
    const float width = m.width, offset = m.offset, halfHeight = m.halfHeight;
    float lineTop = glyphs.currentLine.top;
    float nextTop = glyphs.nextLine.top;

    float current = (glyphs.currentGlyph.left + glyphs.currentGlyph.right) / 2.0f;
    float next = (glyphs.nextGlyph.left + glyphs.nextGlyph.right) / 2.0f;
    // Lines up the track's left or right edge with the same edge of the glyph; other values leave
    // the two centres on each other.
    if (motion.horAlignToGlyph == AlignLeft) {
        current = glyphs.currentGlyph.left + width / 2.0f;
        next = glyphs.nextGlyph.left + width / 2.0f;
    }
    else if (motion.horAlignToGlyph == AlignRight) {
        current = glyphs.currentGlyph.right - width / 2.0f;
        next = glyphs.nextGlyph.right - width / 2.0f;
    }
    // The position is the track's centre. Moving it down by half the height puts the track's top
    // edge on the line's top; moving it up rests its bottom edge there. Other values centre the
    // track on the line's top.
    if (motion.vertAlignToGlyph == AlignTop) {
        lineTop -= halfHeight;
        nextTop -= halfHeight;
    }
    else if (motion.vertAlignToGlyph == AlignBottom) {
        lineTop += halfHeight;
        nextTop += halfHeight;
    }

    const CEkPointF liner(current + (next - current) * phase,
                          lineTop + offset + (nextTop - lineTop) * phase);
    switch (motion.glyphMotionMode) {
    case MotionLiner:
        return liner;
    case MotionLinerUp:
        // Stays at the current glyph and rises from the line's top to the full offset as the phase
        // goes from 0 to 1.
        return CEkPointF(current, lineTop + offset * phase);
    case MotionParabolaDown: {
        // Glyphs on one spot leave no arc to draw: the track moves straight.
        if (offset <= 10.0f || next == current)
            return liner;
        const float x = liner.x;
        // The arc starts and ends on the line tops and passes the midpoint at the higher top plus
        // the offset. From x 0 to 100 on level lines with offset 20, phase 0.25 gives a height of
        // 15 and phase 0.5 gives 20.
        return CEkPointF(x, parabolaAt(x, current, lineTop, (current + next) / 2.0f,
                                       std::max(nextTop, lineTop) + offset, next, nextTop));
    }
    default:
        return CEkPointF(current, lineTop + offset);
    }
}

CEkTransform EkGlyphMotionTransform(const SEkGlyphPlacement& glyphs,
                                    const SEkStoryboardGlyphMotion& motion,
                                    const SEkRect& trackRect, float phase)
{
    const CEkPointF position = EkGlyphMotionPosition(glyphs, motion, trackRect, phase);
    // One factor serves both axes, so the track keeps its proportions; it is 1 when the size is
    // not mapped to the glyph.
    const float scale = metricsOf(glyphs, motion, trackRect).width /
                        (trackRect.right - trackRect.left);
    CEkTransform transform = CEkTransform::fromTranslate(position.x, position.y);
    transform.scale(scale, scale);
    return transform;
}

// With 12 frames per glyph, index 3 at phase 0.5 is frame 42 and index -1 at phase 0.5 is frame
// -6; EkSequenceFrameMiddleUs wraps both into the sequence.
int32_t EkGlyphSequenceFrame(int32_t framesPerGlyph, int32_t index, float phase)
{
    return framesPerGlyph * index + int32_t(float(framesPerGlyph) * phase);
}

bool EkSequenceFrameMiddleUs(int32_t frame, int32_t frameCount, const SEkRational& frameRate,
                             int64_t* timeUs)
{
    if (frameCount <= 0 || frameRate.num <= 0 || frameRate.den <= 0)
        return false;
    const double frameUs = 1000000.0 * frameRate.den / frameRate.num;
    // The remainder keeps the sign of frame, hence the correction: of 30 frames, 42 becomes 12 and
    // -6 becomes 24.
    int32_t wrapped = frame % frameCount;
    if (wrapped < 0)
        wrapped += frameCount;
    *timeUs = std::llround(frameUs * (wrapped + 0.5));
    return true;
}
