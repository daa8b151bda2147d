/*
 * Computes, for one track time, how the glyphs of a laid-out text are moved, faded and filled by
 * karaoke. init must run first: it stores the mapped rectangles, the glyph counts, the visible
 * reading order and the timing-list position that the other methods read. glyphTransform then
 * makes two passes through applyCharAnimation, one at the plain track time that moves the glyph's
 * rectangle and one at the delayed time from phaseTime. Random orders are kept on the layout
 * entry, so contexts over the same entry reuse them. karaokeFactor needs only what init stored.
 */
#include "engine/storyboard/effects/text/EkCharAnimation.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/storyboard/effects/effect/EkGlyphMotion.h"
#include "engine/storyboard/effects/text/EkStoryboardLayoutEntry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// 2^31 - 1. A Park-Miller state of zero, or of this modulus, yields nothing but zeros from then
// on, so neither may serve as a seed.
constexpr uint32_t kCharParkMillerModulus = 2147483647u;
constexpr uint32_t kGlobalPermutationSeed = 17;
// A glyph time past every keyframe: the animation's final state.
constexpr double kFinalStateTime = 1.0e9;
// A glyph time before its animation: the initial state.
constexpr double kBeforeAnimation = -1.0;

// Values of a description's phaseMode. phaseSteps and phaseTime both switch on them, so a new mode
// needs a case in each; without one it gets no limit and no delay.
enum PhaseMode : int32_t {
    LeftToRight = 1,
    RightToLeft = 2,
    FirstToLast = 3,
    LastToFirst = 4,
    TowardHozCenter = 5,
    AwayFromHozCenter = 6,
    TopToBottom = 7,
    BottomToTop = 8,
    TowardVerCenter = 9,
    AwayFromVerCenter = 10,
    RandomInLine = 11,
    GlobalRandom = 12,
};

bool charIsDrawn(const CEkPlatformTextLayout::GlyphInfo& info)
{
    return !info.isBlank && !info.isDecoration;
}

float centreX(const SEkRect& r)
{
    return (r.left + r.right) / 2.0f;
}

float centreY(const SEkRect& r)
{
    return (r.top + r.bottom) / 2.0f;
}

// Modes 1 to 4 pick an edge midpoint of the glyph, 5 to 9 the centre or an edge midpoint of its
// line, 10 to 13 a corner of the whole text. Mode 0, used when an effect sets no anchor, and
// unknown modes fall to the glyph's centre.
CEkPointF anchorOf(int32_t mode, const SEkRect& g, const SEkRect& k, const SEkRect& x)
{
    switch (mode) {
    case 1: return {g.left, centreY(g)};
    case 2: return {g.right, centreY(g)};
    case 3: return {centreX(g), g.bottom};
    case 4: return {centreX(g), g.top};
    case 5: return {centreX(k), centreY(k)};
    case 6: return {k.left, centreY(k)};
    case 7: return {k.right, centreY(k)};
    case 8: return {centreX(k), k.bottom};
    case 9: return {centreX(k), k.top};
    case 10: return {x.left, x.top};
    case 11: return {x.left, x.bottom};
    case 12: return {x.right, x.top};
    case 13: return {x.right, x.bottom};
    default: return {centreX(g), centreY(g)};
    }
}

// Steps between the first and the last glyph to start, by phase mode; 0
// when the mode or the counts set no limit.
int32_t phaseSteps(int32_t mode, int32_t n, int32_t total, int32_t lines)
{
    switch (mode) {
    case LeftToRight:
    case RightToLeft:
    case RandomInLine: return n > 1 ? n - 1 : 0;
    case FirstToLast:
    case LastToFirst:
    case GlobalRandom: return total > 1 ? total - 1 : 0;
    case TowardHozCenter:
    // The two halves of the line mirror each other, so only one is counted: 5 glyphs give (5 + 1)
    // / 2 - 1 = 2 steps and 4 give 1, the same middle index that towardCentre divides by.
    case AwayFromHozCenter: return n > 2 ? (n + 1) / 2 - 1 : 0;
    case TopToBottom:
    case BottomToTop: return lines > 1 ? lines - 1 : 0;
    case TowardVerCenter:
    case AwayFromVerCenter: return lines > 2 ? (lines + 1) / 2 - 1 : 0;
    default: return 0;
    }
}

// The distance of index i from the nearer end of `count`, over the
// distance of the middle: 0 at the ends, 1 in the middle.
double towardCentre(int32_t i, int32_t count)
{
    // The count must be above 2, or c is 0 and the division has no meaning. Five entries give 0,
    // 0.5, 1, 0.5, 0; four have c = 1 and give 0, 1, 1, 0, with both middle entries at 1.
    const int32_t c = (count - 1) / 2;
    const int32_t e = i <= c ? i : count - i - 1;
    return double(e) / double(c);
}

// The multiplier of the glyph `index` of `count` (rows or columns) growing
// by `increment` per step away from the middle.
float stepMultiplier(int32_t index, int32_t count, float increment)
{
    // With an increment of 0.5, five entries give 1.5, 1, 1, 1, 1.5: the neighbours of an odd
    // middle stay at 1 as well, hence the - 1. Four entries give 1.5, 1, 1, 1.5.
    const int32_t c = count / 2;
    float v = 1.0f;
    if (count % 2 == 1)
        v = index == c ? 1.0f : float(std::abs(index - c) - 1) * increment + 1.0f;
    else
        v = float(index < c ? c - index - 1 : index - c) * increment + 1.0f;
    // A negative increment can push far entries below zero, which would mirror a scale: -0.6 over
    // two steps gives -0.2 and is held at 0.
    return v < 0.0f ? 0.0f : v;
}

bool matchesRule(const SEkStoryboardCharAnimation& animation, int32_t row, int32_t col,
                 int32_t n, int32_t lines)
{
    // Five lines give h = 2: rows 0 and 1 are top, 2 is the centre, 3 and 4 are bottom. Four lines
    // have no centre line, and rows 2 and 3 are bottom. Among columns, an odd middle glyph belongs
    // to the left region.
    const int32_t h = lines / 2;
    switch (animation.matchRule) {
    case SEkStoryboardCharAnimation::LeftRegion: return col <= (n - 1) / 2;
    case SEkStoryboardCharAnimation::RightRegion: return col > (n - 1) / 2;
    case SEkStoryboardCharAnimation::CenterLine: return lines % 2 == 1 && row == h;
    case SEkStoryboardCharAnimation::TopLines: return row < h;
    case SEkStoryboardCharAnimation::BottomLines: return lines % 2 == 1 ? row > h : row >= h;
    // Repeats along the line: period 3 with firstIndex 1 takes columns 1, 4, 7. The period is
    // tested first to keep the modulo from dividing by zero.
    default: return animation.period > 0 && col % animation.period == animation.firstIndex;
    }
}

// A timing-list number; anything but a whole base-10 integer reads 0 and
// is not counted as read.
long long timingNumber(const std::string& text, bool* read)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number. The end pointer tells an empty item from a zero. Trailing spaces and
    // tabs are allowed: "12 " reads 12, while "1.5" is refused.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    *read = end != begin && end && *end == '\0' && errno == 0;
    return *read ? value : 0;
}

} // namespace

const SEkStoryboardCharAnimationDesc*
EkFindActiveCharAnimationDesc(const SEkStoryboardTextLayout* layout, double time,
                              const SEkStoryboardCaptionWindow& window)
{
    return layout ? EkApplicableCharAnimationDesc(*layout, time, &window) : nullptr;
}

void EkRandomRankPermutation(int32_t count, std::vector<int32_t>& out, uint32_t* seed)
{
    EkShuffleGlyphOrder(count, out, seed);
}

bool EkLocateInTimingList(double time, const CEkString& list, int32_t* index, double* fraction)
{
    if (list.isEmpty())
        return false;
    std::vector<long long> parts;
    const std::string text = list.toUtf8().constData();
    size_t start = 0;
    bool anyRead = false;
    while (true) {
        const size_t comma = text.find(',', start);
        bool read = false;
        // An unreadable item still takes its slot as 0, so that later items keep their role as
        // index or time. An unpaired last item is dropped by the integer division below.
        parts.push_back(timingNumber(text.substr(start, comma - start), &read));
        anyRead = anyRead || read;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // A list without a single number gives no timing: equal shares instead.
    const size_t pairs = parts.size() / 2;
    if (pairs == 0 || !anyRead)
        return false;
    // A negative first index marks a lead-in whose length is the second number, sign ignored. It
    // reports index -1 with a fraction that goes from 0.5 at time 0 towards 1 at its end: a lead
    // of 400 gives 0.625 at time 100. After it, time is counted from the lead's end.
    if (parts[0] < 0) {
        const double lead = std::fabs(double(parts[1]));
        if (time < lead) {
            *index = -1;
            *fraction = time / (2.0 * lead) + 0.5;
            return true;
        }
        time -= lead;
    }
    // c is the last index reached, d its time and e the progress since then, in glyphs. For
    // "0,0,4,800" at time 300, c and d are 0, the gap of 800 is shared by 4 glyphs, and e = 300 /
    // 200 = 1.5, giving index 1 and fraction 0.5. Past the last pair e stays 0, so the last index
    // comes back with fraction 0.
    double c = -1.0, d = 0.0, e = 0.0;
    for (size_t p = 0; p < pairs; ++p) {
        const double glyph = double(parts[2 * p]);
        const double at = double(parts[2 * p + 1]);
        // Indices may not run backwards; a pair below the index already reached is skipped,
        // whatever its time.
        if (glyph < c)
            continue;
        if (time >= at) {
            c = glyph;
            d = at;
            continue;
        }
        // at can equal d when time is negative and the first pair starts at 0; e then stays 0
        // instead of dividing by zero.
        if (at - d > 0.0)
            e = glyph - c > 1.0 ? (time - d) / ((at - d) / (glyph - c)) : (time - d) / (at - d);
        break;
    }
    *index = int32_t(c + std::trunc(e));
    *fraction = e - std::trunc(e);
    return true;
}

CEkTransform EkCharAnimationTransform(SEkStoryboardEffectInfo& effect, double time,
                                      const CEkExpressionVarCtx* vars, const SEkRect& glyph,
                                      const SEkRect& line, const SEkRect& text, float multiplier)
{
    const auto value = [&](const char* name) {
        return float(effect.getFloatParam(CEkString(name), time, vars));
    };
    // The multiplier acts on scales and translations but not on rotations. Even a neutral scale
    // follows it: a scaleX of 1 with a multiplier of 1.5 enlarges the glyph.
    const float sx = value("scaleX") * multiplier, sy = value("scaleY") * multiplier;
    const float rx = value("rotationX"), ry = value("rotationY"), rz = value("rotationZ");
    const float tx = value("transX") * multiplier, ty = value("transY") * multiplier;
    const bool scaling = std::fabs(sx - 1.0f) > 0.001f || std::fabs(sy - 1.0f) > 0.001f;
    const bool tilting = std::fabs(rx) > 0.001f || std::fabs(ry) > 0.001f;
    const bool rotating = tilting || std::fabs(rz) > 0.001f;
    // The anchor cancels out of a pure translation, so it need not be looked up.
    if (!scaling && !rotating)
        return CEkTransform::fromTranslate(tx, ty);

    const CEkVariant mode = effect.getInstanceVariable(CEkString("anchorMode"));
    const CEkPointF a = anchorOf(mode.isValid() ? mode.toInt() : 0, glyph, line, text);
    // Factors apply from left to right: the anchor goes to the origin, the glyph is scaled and
    // then turned there, and the last translation puts the anchor back with the offset added.
    // Turning before scaling would skew the glyph when sx and sy differ.
    CEkTransform result = CEkTransform::fromTranslate(-a.x, -a.y);
    if (scaling)
        result *= CEkTransform(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f);
    if (rotating) {
        const double r = rz * kEkPi / 180.0;
        const float c = float(std::cos(r)), s = float(std::sin(r));
        result *= CEkTransform(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    result *= CEkTransform::fromTranslate(a.x + tx, a.y + ty);
    if (tilting) {
        // Turned about y, then about x, around the moved anchor, seen
        // orthographically: z is dropped.
        const double ay = ry * kEkPi / 180.0, ax = rx * kEkPi / 180.0;
        // A turn of 60 degrees about y halves the width, and one about x halves the height. m12 is
        // nonzero only when both are turned: the turn about x then brings depth gained from the
        // turn about y into the vertical.
        const float m11 = float(std::cos(ay));
        const float m12 = float(std::sin(ay) * std::sin(ax));
        const float m22 = float(std::cos(ax));
        const float bx = a.x + tx, by = a.y + ty;
        result *= CEkTransform::fromTranslate(-bx, -by) *
                  CEkTransform(m11, m12, 0.0f, 0.0f, m22, 0.0f, 0.0f, 0.0f, 1.0f) *
                  CEkTransform::fromTranslate(bx, by);
    }
    return result;
}

void SEkCharAnimationContext::init(SEkStoryboardLayoutEntry* layoutEntry, double time,
                                   const CEkExpressionVarCtx* variables,
                                   const CEkString& timingList,
                                   const SEkTextLayerTransform& layerTransform)
{
    entry = layoutEntry;
    trackTime = time;
    vars = variables;
    transform = layerTransform;
    // Without an entry the layout stays empty and the counts stay 0; glyphTransform then gives
    // identity and full opacity, and karaokeFactor gives 0.
    layout = layoutEntry ? layoutEntry->layout : CEkCountedRef<CEkPlatformTextLayout>();
    lines.clear();
    visibleIndex.clear();
    totalGlyphCount = visibleGlyphCount = 0;
    if (layout) {
        textRect = transform.mapRect(layout->boundingRect());
        int32_t running = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const int n = layout->glyphCount(i);
            // The line keeps the full count, blanks included, because columns are measured against
            // it. The totals below count only glyphs whose info could be read.
            lines.push_back({n, transform.mapRect(layout->lineRect(i))});
            for (int j = 0; j < n; ++j) {
                CEkPlatformTextLayout::GlyphInfo info;
                if (!layout->glyphInfo(i, j, info))
                    continue;
                ++totalGlyphCount;
                if (!charIsDrawn(info))
                    continue;
                ++visibleGlyphCount;
                // Numbers run on across lines without gaps: if the space in "a b" is blank, the
                // letters get 0 and 1 and the space has no entry.
                visibleIndex.emplace(SEkGlyphKey{i, j}, running++);
            }
        }
    }
    // Cleared first so that nothing remains from an earlier init. Without a usable list, phaseTime
    // and karaokeFactor work out equal shares instead.
    timingValid = false;
    timingIndex = 0;
    timingFraction = 0.0;
    int32_t index = 0;
    double fraction = 0.0;
    if (!timingList.isEmpty() && EkLocateInTimingList(trackTime, timingList, &index, &fraction)) {
        timingValid = true;
        timingIndex = index;
        timingFraction = fraction;
    }
}

void SEkCharAnimationContext::glyphTransform(const SEkGlyphKey& glyph,
                                             const SEkStoryboardCharAnimationDesc* description,
                                             CEkTransform* out, float* opacity)
{
    *out = CEkTransform();
    *opacity = 1.0f;
    if (!description || description->charAnimations.empty() || !layout)
        return;
    CEkPlatformTextLayout::GlyphInfo info;
    if (!layout->glyphInfo(glyph.row, glyph.col, info))
        return;
    SEkRect r = transform.mapRect(info.boundingRect);

    CEkTransform centre;
    float centreOpacity = 1.0f;
    // Effects flagged for the centre run first and at the track time itself, so they are not
    // staggered between glyphs.
    applyCharAnimation(glyph, r, *description, trackTime, true, &centre, &centreOpacity);
    if (centre.type() != CEkTransform::TypeNone) {
        // Only the displacement of the rectangle's centre is kept, so a scale or turn in this pass
        // does not alter the glyph's shape. Moving r makes glyph-based anchors of the second pass
        // follow the glyph, while line and text anchors stay where they were.
        const CEkPointF c(centreX(r), centreY(r));
        const CEkPointF moved = centre.map(c);
        const float dx = moved.x - c.x, dy = moved.y - c.y;
        r = SEkRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        *out = CEkTransform::fromTranslate(dx, dy);
    }
    CEkTransform main;
    float mainOpacity = 1.0f;
    applyCharAnimation(glyph, r, *description, phaseTime(glyph, info, description), false, &main,
                       &mainOpacity);
    *out = *out * main;
    *opacity = mainOpacity * centreOpacity;
}

void SEkCharAnimationContext::ensurePermutations()
{
    const int32_t lineCount = int32_t(lines.size());
    // Orders are drawn once and kept, so a glyph holds its rank from frame to frame; a line is
    // redrawn only when its glyph count changes. entry must not be null here, which phaseTime
    // checks before the call.
    entry->linePermutations.resize(size_t(lineCount));
    for (int32_t row = 0; row < lineCount; ++row) {
        std::vector<int32_t>& order = entry->linePermutations[size_t(row)];
        if (int32_t(order.size()) == lines[size_t(row)].glyphCount)
            continue;
        // The seed depends on the row alone, 1 for row 0 and 2 for row 1, so the order is
        // repeatable and lines of equal length do not share one sequence.
        uint32_t seed = uint32_t(row + 1) & 0x7fffffffu;
        if (seed == 0 || seed == kCharParkMillerModulus)
            seed = 1;
        EkRandomRankPermutation(lines[size_t(row)].glyphCount, order, &seed);
    }
    if (totalGlyphCount > 0 && int32_t(entry->globalPermutation.size()) != totalGlyphCount) {
        uint32_t seed = kGlobalPermutationSeed;
        EkRandomRankPermutation(totalGlyphCount, entry->globalPermutation, &seed);
    }
}

double SEkCharAnimationContext::phaseTime(const SEkGlyphKey& glyph,
                                          const CEkPlatformTextLayout::GlyphInfo& info,
                                          const SEkStoryboardCharAnimationDesc* description)
{
    const double t = trackTime;
    if (!description || glyph.row < 0 || glyph.row >= int32_t(lines.size()))
        return t;
    const int32_t mode = description->phaseMode;
    const int32_t n = lines[size_t(glyph.row)].glyphCount;
    const int32_t lineCount = int32_t(lines.size());
    const int32_t total = totalGlyphCount;
    double p = description->phaseTime;
    // p is the spread between the first and the last start, and the limit applies to one step of
    // it. With 11 glyphs in a line, p = 2000 makes 10 steps of 200; a limit of 100 shrinks p to
    // 1000.
    if (description->maxPhaseDiff > 0) {
        const int32_t steps = phaseSteps(mode, n, total, lineCount);
        if (steps > 0 && p / steps > description->maxPhaseDiff)
            p = double(steps) * description->maxPhaseDiff;
    }

    // Here the visible glyphs take turns, each in its own slot. Padding is counted in slots, half
    // of it before the first glyph. p = 1000, 8 glyphs and a padding of 2 give slots of 100, so
    // glyph 3 runs from 400 to 500. At t = 450, x is 350 and u is 3: it is halfway, which is 300
    // of a duration of 600.
    if (description->applyMode == 1) {
        const int32_t v = visibleGlyphCount;
        const int32_t pad = description->paddingTime;
        const double slot = p / double(pad + v);
        const double duration =
            description->animationRefDuration > 0 ? description->animationRefDuration : p;
        const auto found = visibleIndex.find(glyph);
        // Blank and decoration glyphs have no entry and share place 0, which LastToFirst turns
        // into the last place.
        int32_t k = found != visibleIndex.end() ? found->second : 0;
        if (mode == LastToFirst)
            k = v - k - 1;
        // A timing list replaces the equal slots. A decoration is never shown partway: it keeps
        // its initial state until the index has passed its place.
        if (timingValid) {
            if (k == timingIndex)
                return info.isDecoration ? kBeforeAnimation : duration * timingFraction;
            return k < timingIndex ? duration : kBeforeAnimation;
        }
        // Without time slots (no stagger or nothing to stagger) every glyph
        // has finished.
        if (!(slot > 0.0))
            return kFinalStateTime;
        const double x = t - pad * slot / 2.0;
        const double u = std::trunc(x / slot);
        if (x >= 0.0 && double(k) == u && !info.isDecoration)
            return (x / slot - u) * duration;
        // A glyph whose slot is over gets a time beyond its duration: 450 / 100 * 600 = 2700 for
        // the numbers above.
        if (double(k) < u)
            return double(float(t)) / slot * duration;
        return kBeforeAnimation;
    }

    // From here starts are staggered but may overlap: a glyph's time is t less its share of p.
    // With p = 400 and n = 5, LeftToRight delays the columns by 0, 100, 200, 300, 400 and
    // TowardHozCenter by 0, 200, 400, 200, 0. The count tests keep the divisors above zero; a lone
    // glyph or line runs at t.
    const int32_t col = glyph.col, row = glyph.row, q = info.serial;
    switch (mode) {
    case LeftToRight: return n > 1 ? t - double(col) / (n - 1) * p : t;
    case RightToLeft: return n > 1 ? t - (1.0 - double(col) / (n - 1)) * p : t;
    case FirstToLast: return total > 1 ? t - double(q) / (total - 1) * p : t;
    case LastToFirst: return total > 1 ? t - (1.0 - double(q) / (total - 1)) * p : t;
    case TowardHozCenter: return n > 2 ? t - towardCentre(col, n) * p : t;
    case AwayFromHozCenter: return n > 2 ? t - (1.0 - towardCentre(col, n)) * p : t;
    case TopToBottom: return lineCount > 1 ? t - double(row) / (lineCount - 1) * p : t;
    case BottomToTop: return lineCount > 1 ? t - (1.0 - double(row) / (lineCount - 1)) * p : t;
    case TowardVerCenter: return lineCount > 2 ? t - towardCentre(row, lineCount) * p : t;
    case AwayFromVerCenter:
        return lineCount > 2 ? t - (1.0 - towardCentre(row, lineCount)) * p : t;
    case RandomInLine:
    case GlobalRandom: {
        if (!entry)
            return t;
        // Must come before the lookups, which index linePermutations by row. The stored rank then
        // takes the place of the column or serial in the delay.
        ensurePermutations();
        if (mode == RandomInLine) {
            const auto& order = entry->linePermutations[size_t(row)];
            if (n <= 1 || col < 0 || col >= int32_t(order.size()))
                return t;
            return t - double(order[size_t(col)]) / (n - 1) * p;
        }
        if (total <= 1 || q < 0 || q >= int32_t(entry->globalPermutation.size()))
            return t;
        return t - double(entry->globalPermutation[size_t(q)]) / (total - 1) * p;
    }
    default: return t;
    }
}

void SEkCharAnimationContext::applyCharAnimation(const SEkGlyphKey& glyph,
                                                 const SEkRect& glyphRect,
                                                 const SEkStoryboardCharAnimationDesc& description,
                                                 double time, bool centrePass,
                                                 CEkTransform* transformOut, float* opacity)
{
    *transformOut = CEkTransform();
    *opacity = 1.0f;
    if (description.charAnimations.empty())
        return;
    const int32_t lineCount = int32_t(lines.size());
    const int32_t n = glyph.row >= 0 && glyph.row < lineCount
                          ? lines[size_t(glyph.row)].glyphCount
                          : 0;
    const SEkStoryboardCharAnimation* match = nullptr;
    // The first match wins, so the order of charAnimations decides where rules overlap.
    for (const auto& animation : description.charAnimations)
        if (matchesRule(*animation, glyph.row, glyph.col, n, lineCount)) {
            match = animation.get();
            break;
        }
    if (!match) {
        ekWarning() << "No matched animation for character row=" << glyph.row
                    << ", col=" << glyph.col;
        return;
    }
    const SEkRect line = n > 0 ? lines[size_t(glyph.row)].rect : SEkRect();
    // Effects build on each other in list order: each transform is appended to the product so far,
    // and opacities multiply, so 0.5 and 0.5 leave 0.25.
    for (const auto& effect : match->effects) {
        // An effect without the flag counts as false and runs in the main pass, so the two passes
        // of glyphTransform apply each effect of the match once.
        const CEkVariant centreFlag =
            effect->getInstanceVariable(CEkString("applyToCharCenterPosition"));
        if ((centreFlag.isValid() && centreFlag.toBool()) != centrePass)
            continue;
        float multiplier = 1.0f;
        const CEkVariant increment =
            effect->getInstanceVariable(CEkString("valueMultiplierIncreament"));
        // Mode 1 varies the multiplier by column from the middle of the line, any other value by
        // row from the middle of the text. Without an increment it stays 1.
        if (increment.isValid() && increment.toFloat() != 0.0f) {
            const CEkVariant mode =
                effect->getInstanceVariable(CEkString("valueMultiplierIncreamentMode"));
            multiplier = mode.isValid() && mode.toInt() == 1
                             ? stepMultiplier(glyph.col, n, increment.toFloat())
                             : stepMultiplier(glyph.row, lineCount, increment.toFloat());
        }
        *transformOut = *transformOut * EkCharAnimationTransform(*effect, time, vars, glyphRect,
                                                                 line, textRect, multiplier);
        *opacity *= float(effect->getFloatParam(CEkString("opacity"), time, vars));
    }
}

float SEkCharAnimationContext::karaokeFactor(const SEkGlyphKey& glyph, double duration) const
{
    CEkPlatformTextLayout::GlyphInfo info;
    if (!layout || !layout->glyphInfo(glyph.row, glyph.col, info) || !charIsDrawn(info))
        return 0.0f;
    const auto found = visibleIndex.find(glyph);
    const int32_t k = found != visibleIndex.end() ? found->second : 0;
    if (timingValid) {
        if (k == timingIndex)
            return float(timingFraction);
        return k < timingIndex ? 1.0f : 0.0f;
    }
    // Nothing to share out: the whole text is sung from time 0.
    if (!(duration > 0.0) || visibleGlyphCount == 0)
        return trackTime < 0.0 ? 0.0f : 1.0f;
    // Visible glyphs share the duration equally: 10 glyphs over 5000 ms take 500 each, so at 1750
    // x is 3.5, glyphs 0 to 2 are full, glyph 3 is at 0.5 and the rest are at 0.
    const double x = trackTime / (duration / visibleGlyphCount);
    const double u = std::trunc(x);
    // Just before time 0, trunc gives 0 while x is negative; the clamp holds glyph 0 at 0 there.
    if (double(k) == u)
        return std::clamp(float(x - u), 0.0f, 1.0f);
    return double(k) < u ? 1.0f : 0.0f;
}
