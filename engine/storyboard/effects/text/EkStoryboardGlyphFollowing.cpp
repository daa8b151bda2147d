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
    return layer.mapRect(SEkTextRect{box.left, -box.top, box.right - box.left, box.top - box.bottom});
}

} // namespace

bool CEkStoryboard::placeTrackOnGlyph(const SRenderPass& pass, SEkStoryboardTrackInstance& track)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    SEkStoryboardTrackInstance* caption = firstTextTrack(frame.items);
    SEkStoryboardLayoutEntry* entry = caption ? textLayoutEntry(pass, *caption) : nullptr;
    CEkPlatformTextLayout* layout = entry ? entry->layout.get() : nullptr;
    if (!layout || layout->lineCount() == 0)
        return false;
    int32_t slots = 0, visible = 0;
    EkCountLayoutGlyphs(layout, &slots, &visible);
    const SEkStoryboardTextLayout& text = *caption->textLayout;
    const SEkStoryboardCharAnimationDesc* description =
        visible > 0 ? EkApplicableCharAnimationDesc(text, frame.time, &frame.captionWindow)
                    : nullptr;
    if (!description || description->captionRole != track.glyph.captionRole)
        return false;
    int32_t index = 0;
    float phase = 0.0f;
    if (!EkGlyphIndexAtTime(*description, track.localTime, slots, visible,
                            pass.settings->GetStringVal(CEkStoryboardDesc::ParamGlyphTimeRemap),
                            &index, &phase) ||
        index >= visible + description->paddingTime)
        return false;
    const bool fromEnd = description->phaseMode == EkPhaseLastToFirst;
    const int32_t current = fromEnd ? visible - index - 1 : index;
    const int32_t next = fromEnd ? visible - index - 2 : index + 1;
    SEkGlyphPlacement glyphs;
    if (!EkGlyphBoxAt(layout, current, visible, &glyphs.currentGlyph, &glyphs.currentLine) ||
        !EkGlyphBoxAt(layout, next, visible, &glyphs.nextGlyph, &glyphs.nextLine))
        return false;
    SEkTextLayerTransform layer;
    layer.build(text, 256.0f, entry->referenceRect);
    for (SEkRect* box :
         {&glyphs.currentGlyph, &glyphs.currentLine, &glyphs.nextGlyph, &glyphs.nextLine})
        *box = toScene(layer, *box);
    glyphs.fontSize = float(text.fontSize);
    const CEkTransform onGlyph = EkGlyphMotionTransform(glyphs, track.glyph, track.rect, phase);
    CEkTransform placement;
    EkStoryboardCaptionTransform(pass.settings, &placement);
    track.transform = track.transform * placement.inverted() * onGlyph * placement;
    return true;
}
