#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/effects/text/EkTextLayerTransform.h"
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <cstdint>
#include <map>
#include <vector>

class CEkExpressionVarCtx;
struct SEkStoryboardCaptionWindow;
struct SEkStoryboardCharAnimationDesc;
struct SEkStoryboardEffectInfo;
struct SEkStoryboardLayoutEntry;
struct SEkStoryboardTextLayout;

// Per-character animation of a text track: which description animates the
// text now, each glyph's transform and opacity at its staggered time, and
// how far karaoke has sung each glyph. Times are milliseconds of the track.

// The description active at `time` of a clip of the window's durations:
// "in" ones before the in-animation ends, "out" ones from the start of the
// out-animation, others always; null when none is.
const SEkStoryboardCharAnimationDesc*
EkFindActiveCharAnimationDesc(const SEkStoryboardTextLayout* layout, double time,
                              const SEkStoryboardCaptionWindow& window);

// Element i is the rank of the i-th of `count` Park-Miller draws from the
// seed, which advances.
void EkRandomRankPermutation(int32_t count, std::vector<int32_t>& out, uint32_t* seed);

// The glyph index and the fraction of it that the karaoke timing list
// ("index,ms,index,ms,...") has reached at `time`; false for an empty list
// or one without a pair or without any number.
bool EkLocateInTimingList(double time, const CEkString& list, int32_t* index, double* fraction);

// One transform effect of a character animation at `time` about its anchor
// (glyph, line or text rectangle, scene space), its scales and
// translations multiplied by `multiplier`.
CEkTransform EkCharAnimationTransform(SEkStoryboardEffectInfo& effect, double time,
                                      const CEkExpressionVarCtx* vars, const SEkRect& glyph,
                                      const SEkRect& line, const SEkRect& text, float multiplier);

// The animation state of one text track for one frame.
struct SEkCharAnimationContext {
    struct Line {
        int32_t glyphCount = 0;
        SEkRect rect;
    };

    SEkStoryboardLayoutEntry* entry = nullptr;
    double trackTime = 0.0;
    const CEkExpressionVarCtx* vars = nullptr;
    CEkCountedRef<CEkPlatformTextLayout> layout;
    SEkTextLayerTransform transform;
    SEkRect textRect;
    std::vector<Line> lines;
    int32_t totalGlyphCount = 0;
    int32_t visibleGlyphCount = 0;
    // Reading order of the glyphs that are neither blank nor decoration.
    std::map<SEkGlyphKey, int32_t> visibleIndex;
    bool timingValid = false;
    int32_t timingIndex = 0;
    double timingFraction = 0.0;

    void init(SEkStoryboardLayoutEntry* layoutEntry, double time,
              const CEkExpressionVarCtx* variables, const CEkString& timingList,
              const SEkTextLayerTransform& layerTransform);
    // The glyph's transform in scene space (before the track's) and opacity.
    void glyphTransform(const SEkGlyphKey& glyph, const SEkStoryboardCharAnimationDesc* description,
                        CEkTransform* out, float* opacity);
    // The glyph's own time in its staggered animation; -1 before it starts.
    double phaseTime(const SEkGlyphKey& glyph, const CEkPlatformTextLayout::GlyphInfo& info,
                     const SEkStoryboardCharAnimationDesc* description);
    // The effects of the first animation matching the glyph whose centre flag
    // equals `centrePass`, at `time`.
    void applyCharAnimation(const SEkGlyphKey& glyph, const SEkRect& glyphRect,
                            const SEkStoryboardCharAnimationDesc& description, double time,
                            bool centrePass, CEkTransform* transform, float* opacity);
    // How much of the glyph karaoke has sung after `duration` ms for the
    // whole text, 0 to 1.
    float karaokeFactor(const SEkGlyphKey& glyph, double duration) const;

private:
    void ensurePermutations();
};
