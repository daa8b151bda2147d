// Tracks that follow the characters of the scene's caption: placed on the
// glyph the caption's character animation has reached, between it and the
// next by the phase.
#include "engine/storyboard/effects/effect/EkStoryboard.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkGlyphMotion.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard/effects/text/EkStoryboardLayoutEntry.h"
#include "engine/storyboard/effects/text/EkTextLayerTransform.h"

namespace {

// Searches depth first in list order and descends into groups, so a text track inside an early
// group wins over a later one at the top level.
SEkStoryboardTrackInstance* firstTextTrack(SEkStoryboardInstanceList& items)
{
    for (SEkStoryboardInstanceEntry& item : items) {
        if (item.isGroup()) {
            if (SEkStoryboardTrackInstance* found = firstTextTrack(item.group->children))
                return found;
        }
        else if (item.track && item.track->textLayout) {
            return item.track.get();
        }
    }
    return nullptr;
}

// A box of EkGlyphBoxAt (layout units, y negated) in the caption's scene.
SEkRect toScene(const SEkTextLayerTransform& layer, const SEkRect& box)
{
    // Negating the top turns the box back to y down: top -5 and bottom -25 become y 5 and height
    // 20.
    return layer.mapRect(SEkTextRect{box.left, -box.top, box.right - box.left, box.top - box.bottom});
}

} // namespace

// Fills `found` step by step, each step needing the one before. After a false answer it may be
// only partly filled, so callers use it only after true.
bool CEkStoryboard::findFollowedGlyph(const SRenderPass& pass,
                                      const SEkStoryboardTrackInstance& track,
                                      SFollowedGlyph& found)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    found.caption = firstTextTrack(frame.items);
    found.entry = found.caption ? textLayoutEntry(pass, *found.caption) : nullptr;
    found.layout = found.entry ? found.entry->layout.get() : nullptr;
    if (!found.layout || found.layout->lineCount() == 0)
        return false;
    int32_t slots = 0;
    EkCountLayoutGlyphs(found.layout, &slots, &found.visible);
    // The caption's animation is picked by the frame's time, while the glyph reached is worked out
    // below from the track's own local time.
    found.description = found.visible > 0
                            ? EkApplicableCharAnimationDesc(*found.caption->textLayout, frame.time,
                                                            &frame.captionWindow)
                            : nullptr;
    return found.description && found.description->captionRole == track.glyph.captionRole &&
           EkGlyphIndexAtTime(*found.description, track.localTime, slots, found.visible,
                              pass.settings->GetStringVal(CEkStoryboardDesc::ParamGlyphTimeRemap),
                              &found.index, &found.phase);
}

// Moves the track by changing its transform as the last step, so a false answer leaves the track
// as it was. Each successful call multiplies onto the present transform, so a second call would
// add the motion again.
bool CEkStoryboard::placeTrackOnGlyph(const SRenderPass& pass, SEkStoryboardTrackInstance& track)
{
    SFollowedGlyph found;
    // The index may run past the last visible glyph by the description's padding; from there on
    // the track is not placed.
    if (!findFollowedGlyph(pass, track, found) ||
        found.index >= found.visible + found.description->paddingTime)
        return false;
    const int32_t index = found.index, visible = found.visible;
    const bool fromEnd = found.description->phaseMode == EkPhaseLastToFirst;
    // With 5 visible glyphs and index 1, the forward order goes from glyph 1 to 2, and the
    // reversed order from 3 to 2. At the last step `next` lies just outside the text, at 5 or -1,
    // and EkGlyphBoxAt decides whether there is a box for it.
    const int32_t current = fromEnd ? visible - index - 1 : index;
    const int32_t next = fromEnd ? visible - index - 2 : index + 1;
    SEkGlyphPlacement glyphs;
    if (!EkGlyphBoxAt(found.layout, current, visible, &glyphs.currentGlyph, &glyphs.currentLine) ||
        !EkGlyphBoxAt(found.layout, next, visible, &glyphs.nextGlyph, &glyphs.nextLine))
        return false;
    const SEkStoryboardTextLayout& text = *found.caption->textLayout;
    SEkTextLayerTransform layer;
    layer.build(text, 256.0f, found.entry->referenceRect);
    // All four boxes are converted in place before the motion transform reads them, so that it
    // works in scene units throughout.
    for (SEkRect* box :
         {&glyphs.currentGlyph, &glyphs.currentLine, &glyphs.nextGlyph, &glyphs.nextLine})
        *box = toScene(layer, *box);
    glyphs.fontSize = float(text.fontSize);
    const CEkTransform onGlyph =
        EkGlyphMotionTransform(glyphs, track.glyph, track.rect, found.phase);
    CEkTransform placement;
    EkStoryboardCaptionTransform(pass.settings, &placement);
    // The motion sits between the inverse of the caption's transform and the transform itself, so
    // it acts as if the caption were not yet placed. An identity motion would cancel out and leave
    // the track where it was.
    track.transform = track.transform * placement.inverted() * onGlyph * placement;
    return true;
}

// Unlike placeTrackOnGlyph, this sets no upper bound on the index itself. The frame number is
// written only when the answer is true.
bool CEkStoryboard::getGlyphSequenceFrame(const SRenderPass& pass,
                                          const SEkStoryboardTrackInstance& track,
                                          int32_t* frameNumber)
{
    const int32_t framesPerGlyph = track.glyph.frameIntervalPerGlyphInCaf;
    SFollowedGlyph found;
    // The cheap tests come first, so tracks without glyph motion never cause a caption lookup.
    if (!track.glyph.hasGlyphMotion || framesPerGlyph <= 0 ||
        !findFollowedGlyph(pass, track, found))
        return false;
    *frameNumber = EkGlyphSequenceFrame(framesPerGlyph, found.index, found.phase);
    return true;
}
