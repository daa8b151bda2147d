#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/effects/text/EkGlyphAtlas.h"
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkGlyphCache.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CEkTextLayoutCache;
class CEkGlyphRenderer;
class CEkPathRenderer;
struct SEkStoryboardTextLayout;

// What a text track's drawn glyphs depend on: its text, its layout values,
// its look, the folder of its images and the resolution its glyphs are
// rendered at (texels per layout unit).
struct SEkLayoutEntryKey {
    CEkString text;
    CEkString fontFamily;
    float fontSize = 0.0f;
    int32_t weight = 50;
    bool italic = false;
    bool underline = false;
    SEkColor color;
    bool drawOutline = false;
    float outlineWidth = 0.0f;
    SEkColor outlineColor;
    float letterSpacing = 0.0f;
    int32_t letterSpacingType = 0;
    float lineSpacing = 0.0f;
    bool verticalLayout = false;
    int32_t textAlign = 0;
    int32_t textVertAlign = 0;
    int32_t innerTextAlign = 0;
    bool frameCaption = false;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    CEkCountedRef<CEkStoryboardCaptionComplexRender> complexRender;
    CEkString resourceFolder;
    float renderScale = 1.0f;

    // Alike enough to draw with the same glyphs: lengths within one pixel,
    // render scales within 10/256, colours fuzzily equal.
    bool matches(const SEkLayoutEntryKey& other) const;
};

void EkMakeLayoutEntryKey(const CEkString& text, const SEkStoryboardTextLayout& layout,
                          const CEkString& resourceFolder, float renderScale,
                          SEkLayoutEntryKey* key);

// One laid-out text track with its rendered glyphs: the layout at the
// reference size, the rectangle placed in the scene, its bounds, the glyph
// cache and the random orders of its character animation.
struct SEkStoryboardLayoutEntry {
    SEkLayoutEntryKey key;
    CEkCountedRef<CEkPlatformTextLayout> layout;
    // Typographic with useTypographicConstraint, else the ink box.
    SEkTextRect referenceRect;
    SEkTextRect bounds;
    CEkCountedRef<CEkStoryboardCaptionComplexRender> complexRender;
    CEkCountedPtr<CEkGlyphCache> glyphCache;
    // One random order per line, and one over the whole text.
    std::vector<std::vector<int32_t>> linePermutations;
    std::vector<int32_t> globalPermutation;
    // The glyph layers packed for drawing a layer at once.
    CEkGlyphAtlas atlas;
    bool used = false;
};

// A text track's entry built now: null for an empty text, a text that
// cannot be laid out, or a look the glyph cache refuses.
std::unique_ptr<SEkStoryboardLayoutEntry>
EkBuildLayoutEntry(const SEkLayoutEntryKey& key, const SEkStoryboardTextLayout& layout,
                   CEkTextLayoutCache& layouts);

// Has the entry's glyphs (empty: all) rendered into its glyph cache with the
// track's shadow feather, shadows when the track draws them.
void EkPrerenderLayoutGlyphs(const std::vector<SEkGlyphKey>& glyphs,
                             SEkStoryboardLayoutEntry& entry,
                             const SEkStoryboardTextLayout& layout, CEkGlyphRenderer* renderer,
                             CEkPathRenderer* pathRenderer);

// The layout entries of one effect context's text tracks. Entries not used
// in a frame are dropped at its end, so the list holds the current
// description's texts at the current scale.
class CEkStoryboardTextLayouts {
public:
    // The first entry that matches, or null.
    SEkStoryboardLayoutEntry* find(const SEkLayoutEntryKey& key);
    // The matching entry, built on a miss and marked used; null when none
    // can be built.
    SEkStoryboardLayoutEntry* obtain(const SEkLayoutEntryKey& key,
                                     const SEkStoryboardTextLayout& layout,
                                     CEkTextLayoutCache& layouts);
    void beginFrame();
    // Drops the entries the frame did not use.
    void pruneUnused();
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }
    int32_t entriesBuilt() const { return m_entriesBuilt; }

private:
    std::deque<std::unique_ptr<SEkStoryboardLayoutEntry>> m_entries;
    int32_t m_entriesBuilt = 0;
};
