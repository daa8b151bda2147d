#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/worker/EkStringKeyHash.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SEkParticleEmitterDesc;

// The frames of one source of a sprite table: rectangles (x0, y0, x1, y1) in
// the atlas, normalised, y down from the top-left texel; a frame that failed
// to decode keeps its place with an empty rectangle.
struct SEkParticleSpriteFrames {
    std::vector<std::array<float, 4>> frames;
    float frameRate = 0.0f; // 0 for still images
    int32_t loopMode = 1;   // the sequence file's: 0 none, 1 repeat, 2 mirror, 3 hold last
};

// All images of an emitter's sources packed into one atlas texture, so that
// one draw shows every particle whatever source and frame it picked.
struct SEkParticleSpriteTable {
    CXraRef<CXraTexture> texture;
    std::vector<SEkParticleSpriteFrames> sources;

    // The rectangle a particle of source `sprite`, born at `birth`, shows at
    // `time` (seconds), or none.
    std::optional<std::array<float, 4>> frameFor(int32_t sprite, float birth, float time) const;
};

// The cell grid of an atlas of `count` cells of at most `largest` texels
// each, one transparent texel between cells, within `maxSize` on both sides.
struct SEkParticleAtlasLayout {
    bool fits = false;
    int32_t width = 1;
    int32_t height = 1;
    int32_t cell = 0;    // g: the side images are drawn at
    int32_t columns = 0; // cells per row
};
SEkParticleAtlasLayout EkParticleAtlasLayout(int32_t count, int32_t largest, int32_t maxSize);

// Sprite tables of one effect instance by base directory and source list,
// least recently used dropped beyond the capacity.
class CEkParticleSpriteTableCache {
public:
    static constexpr size_t kCapacity = 32;

    // Moves a hit to the front.
    const SEkParticleSpriteTable* find(const CEkString& key);
    const SEkParticleSpriteTable* insert(const CEkString& key,
                                         std::unique_ptr<SEkParticleSpriteTable> table);
    void clear();

    size_t size() const { return m_recency.size(); }
    // Lookups that found a table; tables built only once show here.
    int64_t hits() const { return m_hits; }

private:
    struct SEntry {
        CEkString key;
        std::unique_ptr<SEkParticleSpriteTable> table;
    };
    using Recency = std::list<SEntry>;
    void trim();

    Recency m_recency; // most recently used first
    std::unordered_map<CEkString, Recency::iterator, SEkStringKeyHash> m_entries;
    int64_t m_hits = 0;
};

// The description's sources packed into an atlas on the current render
// context, built once per base directory and source list; null when nothing
// fits within `maxTextureSize` or the texture cannot be made.
const SEkParticleSpriteTable* EkBuildParticleSpriteTable(const SEkParticleEmitterDesc& desc,
                                                         CEkParticleSpriteTableCache& cache,
                                                         int32_t maxTextureSize,
                                                         const CEkString& baseDirectory);
