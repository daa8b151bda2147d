#pragma once

// The rendered layers of one laid-out caption text: per glyph one texture per
// component of its complex render description and an optional shadow,
// filled incrementally for the glyphs about to be drawn and never evicted.
#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkCountedPtr.h"
#include "engine/text/glyphs/EkGlyphEntry.h"
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CEkGlyphRenderer;
class CEkPathRenderer;

enum EEkGlyphCacheFlags : int32_t {
    // getGlyphLayerRects: also the shadow rectangle; prepareGlyphs: build shadows.
    EkGlyphCacheShadow = 1,
};

struct SEkGlyphLayerRects {
    std::vector<SEkRectF> layers;
    SEkRectF shadow;
};

class CEkGlyphCache : public CEkRefCountedObjBase {
public:
    // A new cache (one reference for the caller), or null for a null layout
    // or description, or a description with a solid body-and-outline
    // component (logged). maskScale is the caption font size / 256; sizes
    // below one pixel count as one.
    static CEkGlyphCache* create(CEkPlatformTextLayout* layout,
                                 CEkStoryboardCaptionComplexRender* description,
                                 const CEkString& assetFolder, const SEkColor& captionColor,
                                 float maskScale, float renderScale);

    SEkGlyphEntry* find(const SEkGlyphKey& key) const;
    // Where each layer (and with EkGlyphCacheShadow the shadow) of a glyph
    // will lie, without rendering; shadowRadius in caption pixels.
    void getGlyphLayerRects(const SEkGlyphKey& key, float shadowRadius, int32_t flags,
                            SEkGlyphLayerRects& out);
    // The colour moved by the caption's hue, saturation and value shift.
    SEkColor shiftColor(const SEkColor& color) const;
    // Renders what the listed glyphs (empty: all) still lack; shadowRadius in
    // caption pixels, EkGlyphCacheShadow to build shadows.
    void prepareGlyphs(const std::vector<SEkGlyphKey>& keys, CEkGlyphRenderer* renderer,
                       CEkPathRenderer* pathRenderer, float shadowRadius, int32_t flags);

    const CEkString& assetFolder() const { return m_assetFolder; }
    float maskScale() const { return m_maskScale; }
    float renderScale() const { return m_renderScale; }
    const float* colorShift() const { return m_colorShift; }
    size_t entryCount() const { return m_entries.size(); }

protected:
    ~CEkGlyphCache() override;

private:
    CEkGlyphCache() = default;

    bool shiftsColors() const;
    std::vector<SEkGlyphKey> keysToPrepare(const std::vector<SEkGlyphKey>& keys, float radius,
                                           int32_t flags) const;
    void uploadGradientRamp(const SEkCaptionRenderComponent& component,
                            CEkGlyphRenderer* renderer) const;

    CEkCountedPtr<CEkPlatformTextLayout> m_layout;
    CEkCountedPtr<CEkStoryboardCaptionComplexRender> m_description;
    CEkString m_assetFolder;
    float m_maskScale = 1.0f;
    float m_renderScale = 1.0f;
    float m_colorShift[3] = {0.0f, 0.0f, 0.0f};
    std::map<SEkGlyphKey, std::unique_ptr<SEkGlyphEntry>> m_entries;
};
