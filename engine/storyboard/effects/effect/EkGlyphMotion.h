#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CEkPlatformTextLayout;
struct SEkStoryboardCaptionWindow;
struct SEkStoryboardCharAnimationDesc;
struct SEkStoryboardGlyphMotion;
struct SEkStoryboardTextLayout;

// How tracks follow the characters of a caption: which glyph the caption's
// character animation has reached at a time, and where a following track
// sits between that glyph and the next.

// Phase modes of a character animation description.
enum EEkGlyphPhaseMode : int32_t {
    EkPhaseLastToFirst = 4,
    EkPhaseTowardHozCenter = 5,
    EkPhaseAwayFromHozCenter = 6,
    EkPhaseTowardVerCenter = 9,
    EkPhaseAwayFromVerCenter = 10,
    EkPhaseGlobalRandom = 12,
};

// A random order of `count` glyphs from the Park-Miller generator, whose
// state advances in place. A state of 0 would never change, so it starts
// as 1.
void EkShuffleGlyphOrder(int32_t count, std::vector<int32_t>& order, uint32_t* randomState);

// The glyph index and phase the caption's glyph timing list gives at `time`
// milliseconds: pairs of glyph index and time, the index advancing linearly
// between them; a negative first number is a lead-in of that many
// milliseconds (index -1). False for an empty list or a time outside it.
bool EkParseGlyphTiming(double time, const CEkString& timingList, int32_t* index, float* phase);

// The glyph slot the description's animation has reached at `time` and the
// phase within it, for `slotCount` glyph records of which `visibleCount`
// are drawn. False when the animation has no time or is past its slots.
bool EkGlyphIndexAtTime(const SEkStoryboardCharAnimationDesc& description, double time,
                        int32_t slotCount, int32_t visibleCount, const CEkString& timingList,
                        int32_t* index, float* phase);

// The description that animates the text at scene time t: the first one
// without a caption role, or "in" during the in-animation, or "out" during
// the out-animation; null when none does.
const SEkStoryboardCharAnimationDesc*
EkApplicableCharAnimationDesc(const SEkStoryboardTextLayout& layout, double time,
                              const SEkStoryboardCaptionWindow* window);

// Glyph records of a layout: all of them, and those drawn (neither blank
// nor decoration).
void EkCountLayoutGlyphs(CEkPlatformTextLayout* layout, int32_t* slotCount,
                         int32_t* visibleCount);

// The n-th drawn glyph's ink box and its line's box, y up (layout y
// negated); a line without width or height takes the union of its glyphs.
// False for a negative n or one past the drawn glyphs.
bool EkLayoutGlyphBox(CEkPlatformTextLayout* layout, int32_t n, SEkRect* glyphBox,
                      SEkRect* lineBox);

// The box of glyph `index` of `visibleCount`: an index outside the glyphs
// takes the nearest end glyph's box moved on by whole glyph widths (index
// -1 one width before the first glyph).
bool EkGlyphBoxAt(CEkPlatformTextLayout* layout, int32_t index, int32_t visibleCount,
                  SEkRect* glyphBox, SEkRect* lineBox);

// Where a following track sits at phase c between the current glyph and
// the next, and the scale that sizes it: the glyph transform (translation
// to the position, then the scale).
struct SEkGlyphPlacement {
    SEkRect currentGlyph;
    SEkRect currentLine;
    SEkRect nextGlyph;
    SEkRect nextLine;
    float fontSize = 0.0f;
};
CEkPointF EkGlyphMotionPosition(const SEkGlyphPlacement& glyphs,
                                const SEkStoryboardGlyphMotion& motion, const SEkRect& trackRect,
                                float phase);
CEkTransform EkGlyphMotionTransform(const SEkGlyphPlacement& glyphs,
                                    const SEkStoryboardGlyphMotion& motion,
                                    const SEkRect& trackRect, float phase);

// The image-sequence frame of glyph `index` at `phase` for a track showing
// `framesPerGlyph` frames per glyph.
int32_t EkGlyphSequenceFrame(int32_t framesPerGlyph, int32_t index, float phase);

// The middle of sequence frame `frame` (wrapped into the sequence, so -1 is
// the last frame) in microseconds, for `frameCount` frames at `frameRate`
// frames a second. False for a sequence without frames or a rate that is
// not a positive number, whose frames have no time.
bool EkSequenceFrameMiddleUs(int32_t frame, int32_t frameCount, const SEkRational& frameRate,
                             int64_t* timeUs);
