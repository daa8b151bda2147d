/*
 * Builds and keeps the laid-out, rendered form of text tracks. A track's values become a key,
 * which is compared loosely with the keys of the entries held; on a miss the text is laid out
 * through the layout cache and gets a glyph cache for its look. Over a frame, beginFrame clears
 * the used marks, obtain sets them and pruneUnused drops the entries left unmarked. Entries are
 * owned by the list, so a pointer handed out is good only until its entry is pruned or the list
 * cleared.
 */
#include "engine/storyboard/effects/text/EkStoryboardLayoutEntry.h"

#include "engine/io/image/EkFont.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"

#include <algorithm>
#include <cmath>

namespace {

// Render scales this close draw with the same glyph textures.
constexpr float kRenderScaleTolerance = 10.0f / 256.0f;

// The bound is strict: 40 and 40.5 are alike, 40 and 41 are not.
bool near1(float a, float b)
{
    return std::fabs(a - b) < 1.0f;
}

// The image folder counts only when both keys have a complex render. Two plain keys match whatever
// their folders, and a plain one never matches a complex one.
bool sameComplexRender(const SEkLayoutEntryKey& a, const SEkLayoutEntryKey& b)
{
    if (!a.complexRender && !b.complexRender)
        return true;
    return a.complexRender && b.complexRender &&
           a.complexRender->isEqual(b.complexRender.get()) && a.resourceFolder == b.resourceFolder;
}

// The look the glyph cache renders: the track's own description scaled to
// the laid-out size, or its plain colour and outline; solid body-and-outline
// layers split for the cache.
CEkStoryboardCaptionComplexRender* lookOf(const SEkStoryboardTextLayout& layout,
                                          CEkPlatformTextLayout* laidOut)
{
    // The factor takes the look from the size it was described for to the size of the layout. A
    // description made for height 50 on a track of font size 100 doubles; for a frame caption this
    // is multiplied by the laid-out font's size relative to the reference size.
    float factor = 1.0f;
    if (layout.frameCaption && laidOut->font())
        factor = laidOut->font()->pointSize() / kTextLayoutReferenceFontSize;
    CEkStoryboardCaptionComplexRender* source = layout.complexRender.get();
    if (source && source->refFontHeight > 0.0f)
        factor *= float(layout.fontSize) / source->refFontHeight;
    CEkCountedRef<CEkStoryboardCaptionComplexRender> look;
    if (source) {
        // Within a thousandth of 1 the track's own description is shared instead of making a
        // scaled copy.
        if (std::fabs(factor - 1.0f) > 0.001f)
            look = CEkCountedRef<CEkStoryboardCaptionComplexRender>(
                CEkStoryboardCaptionComplexRender::scaled(source, factor));
        else {
            // The counted ref takes over a reference, as it does for the newly made descriptions
            // in the other branches. Without this addRef the track's description would be released
            // once too often.
            source->addRef();
            look = CEkCountedRef<CEkStoryboardCaptionComplexRender>(source);
        }
    }
    else {
        SEkCaptionSimpleStyle simple;
        simple.textColor = layout.color;
        simple.drawOutline = layout.drawOutline;
        simple.outlineWidth = layout.outlineWidth * factor;
        simple.outlineColor = layout.outlineColor;
        simple.patternImage = layout.patternImage;
        look = CEkCountedRef<CEkStoryboardCaptionComplexRender>(EkMakeSimpleComplexRender(simple));
    }
    // The caller takes over the reference returned here, while `look` gives up its own on leaving.
    return CEkStoryboardCaptionComplexRender::splitSolidBodyAndOutline(look.get());
}

} // namespace

// Values that have no effect are not compared: the outline's width and colour count only when it
// is drawn, the frame size only for frame captions. Since the tolerances do not chain (sizes 10
// and 10.9 match, 10.9 and 11.8 match, 10 and 11.8 do not), the result can depend on which entry
// is tried first.
bool SEkLayoutEntryKey::matches(const SEkLayoutEntryKey& o) const
{
    if (text != o.text || fontFamily != o.fontFamily || !near1(fontSize, o.fontSize))
        return false;
    // The tolerance is about 0.039, so scales 1.0 and 1.03 share glyphs and 1.0 and 1.05 do not.
    if (std::fabs(renderScale - o.renderScale) > kRenderScaleTolerance)
        return false;
    if (weight != o.weight || italic != o.italic || underline != o.underline ||
        !color.fuzzyEquals(o.color))
        return false;
    if (drawOutline != o.drawOutline ||
        (drawOutline &&
         (!near1(outlineWidth, o.outlineWidth) || !outlineColor.fuzzyEquals(o.outlineColor))))
        return false;
    if (!near1(letterSpacing, o.letterSpacing) || letterSpacingType != o.letterSpacingType ||
        !near1(lineSpacing, o.lineSpacing))
        return false;
    if (verticalLayout != o.verticalLayout || textAlign != o.textAlign ||
        textVertAlign != o.textVertAlign || innerTextAlign != o.innerTextAlign)
        return false;
    if (frameCaption != o.frameCaption ||
        (frameCaption && (!near1(frameWidth, o.frameWidth) || !near1(frameHeight, o.frameHeight))))
        return false;
    return sameComplexRender(*this, o);
}

// Sets every field of the key, so a key can be reused for another track. A field added to the key
// has to be filled here and compared in matches, or tracks that differ in it would share glyphs.
void EkMakeLayoutEntryKey(const CEkString& text, const SEkStoryboardTextLayout& layout,
                          const CEkString& resourceFolder, float renderScale,
                          SEkLayoutEntryKey* key)
{
    key->text = text;
    key->fontFamily = layout.fontFamily;
    key->fontSize = float(layout.fontSize);
    key->weight = layout.weight;
    key->italic = layout.italic;
    key->underline = layout.underline;
    key->color = layout.color;
    key->drawOutline = layout.drawOutline;
    key->outlineWidth = layout.outlineWidth;
    key->outlineColor = layout.outlineColor;
    key->letterSpacing = layout.letterSpacing;
    key->letterSpacingType = layout.letterSpacingType;
    key->lineSpacing = layout.lineSpacing;
    key->verticalLayout = layout.verticalLayout;
    key->textAlign = layout.textAlign;
    key->textVertAlign = layout.textVertAlign;
    key->innerTextAlign = layout.innerTextAlign;
    key->frameCaption = layout.frameCaption;
    key->frameWidth = layout.textFrameRect.right - layout.textFrameRect.left;
    key->frameHeight = layout.textFrameRect.top - layout.textFrameRect.bottom;
    // Cleared first, so that a reused key does not keep an earlier track's description when this
    // layout has none.
    key->complexRender = CEkCountedRef<CEkStoryboardCaptionComplexRender>();
    if (CEkStoryboardCaptionComplexRender* render = layout.complexRender.get()) {
        render->addRef();
        key->complexRender = CEkCountedRef<CEkStoryboardCaptionComplexRender>(render);
    }
    key->resourceFolder = resourceFolder;
    key->renderScale = renderScale;
}

std::unique_ptr<SEkStoryboardLayoutEntry>
EkBuildLayoutEntry(const SEkLayoutEntryKey& key, const SEkStoryboardTextLayout& layout,
                   CEkTextLayoutCache& layouts)
{
    if (key.text.isEmpty() || layout.fontSize <= 0)
        return nullptr;
    SEkTextLayoutKey layoutKey;
    // The same ratio of font size to reference size goes into the layout key here and to the glyph
    // cache below; the two have to agree.
    EkMakeTextLayoutKey(key.text, layout, float(layout.fontSize) / kTextLayoutReferenceFontSize,
                        &layoutKey);
    CEkTextLayoutCache::Entry* laidOut = layouts.findOrLayOut(layoutKey);
    if (!laidOut || !laidOut->layout)
        return nullptr;
    auto entry = std::make_unique<SEkStoryboardLayoutEntry>();
    entry->key = key;
    // The entry holds the layout through its own counted reference.
    entry->layout = laidOut->layout;
    CEkPlatformTextLayout* text = entry->layout.get();
    entry->bounds = text->boundingRect();
    entry->referenceRect =
        layout.useTypographicConstraint ? text->boundingRect() : text->tightBoundingRect();
    // The look is made after the layout, whose font it may need, and before the glyph cache, which
    // draws with it.
    entry->complexRender = CEkCountedRef<CEkStoryboardCaptionComplexRender>(lookOf(layout, text));
    entry->glyphCache = CEkCountedPtr<CEkGlyphCache>::adopt(CEkGlyphCache::create(
        text, entry->complexRender.get(), key.resourceFolder, layout.color,
        float(layout.fontSize) / kTextLayoutReferenceFontSize, key.renderScale));
    if (!entry->glyphCache)
        return nullptr;
    return entry;
}

void EkPrerenderLayoutGlyphs(const std::vector<SEkGlyphKey>& glyphs,
                             SEkStoryboardLayoutEntry& entry,
                             const SEkStoryboardTextLayout& layout, CEkGlyphRenderer* renderer,
                             CEkPathRenderer* pathRenderer)
{
    // The feather is passed even when no shadow is drawn; the flag alone asks for shadows.
    if (entry.glyphCache)
        entry.glyphCache->prepareGlyphs(glyphs, renderer, pathRenderer, layout.shadowFeather,
                                        layout.drawShadow ? EkGlyphCacheShadow : 0);
}

// Entries are added at the front, so among several that match the newest is found. This does not
// mark the entry as used; only obtain does.
SEkStoryboardLayoutEntry* CEkStoryboardTextLayouts::find(const SEkLayoutEntryKey& key)
{
    for (const auto& entry : m_entries)
        if (entry->key.matches(key))
            return entry.get();
    return nullptr;
}

SEkStoryboardLayoutEntry* CEkStoryboardTextLayouts::obtain(const SEkLayoutEntryKey& key,
                                                           const SEkStoryboardTextLayout& layout,
                                                           CEkTextLayoutCache& layouts)
{
    SEkStoryboardLayoutEntry* entry = find(key);
    if (!entry) {
        // A failed build is not remembered, so the next call with the same key tries again.
        std::unique_ptr<SEkStoryboardLayoutEntry> built = EkBuildLayoutEntry(key, layout, layouts);
        if (!built)
            return nullptr;
        ++m_entriesBuilt;
        // The pointer is taken from the list because `built` is empty after the move. The deque
        // holds unique pointers, so adding entries does not move the existing ones.
        m_entries.push_front(std::move(built));
        entry = m_entries.front().get();
    }
    // Set for found and new entries alike; a new one left unmarked would be dropped by the next
    // pruneUnused.
    entry->used = true;
    return entry;
}

// Has to run before the frame's first obtain, or it would wipe marks already set. If it is left
// out, old marks stay and pruneUnused keeps entries no track needs.
void CEkStoryboardTextLayouts::beginFrame()
{
    for (const auto& entry : m_entries)
        entry->used = false;
}

void CEkStoryboardTextLayouts::pruneUnused()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const auto& entry) { return !entry->used; }),
                    m_entries.end());
}
