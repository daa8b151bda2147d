/*
 * Packs all images of an emitter's sources into one atlas texture and tells which rectangle of it
 * a particle shows at a given time. A build first asks the cache; on a miss it decodes the
 * sources, lays out a grid of equal cells, paints and uploads the atlas, and stores the table.
 * Sources and frames keep the description's order, failed images included, because lookups go by
 * index. The cache owns the tables, so a returned pointer holds only until its entry is evicted,
 * replaced or cleared.
 */
#include "engine/storyboard3d/particles/render/EkParticleSpriteTable.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/media/caf/EkCafReader.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The decoded images of one source, with its timing.
struct SLoadedSource {
    std::vector<QImage> images; // null where decoding failed
    float frameRate = 0.0f;
    int32_t loopMode = 1;
};

// A still gives exactly one image, null or not. A sequence that can't be opened or has no frames
// gives an empty list, for which frameFor() later returns nothing.
SLoadedSource loadSource(const CEkString& path)
{
    SLoadedSource source;
    if (!path.endsWith(CEkLatin1String(".caf"), CaseInsensitive)) {
        source.images.push_back(EkReadImageFile(path, false, 0, 0, Qt::IgnoreAspectRatio));
        return source;
    }
    CEkCafReader reader(path);
    const uint32_t count = reader.isOpen() ? reader.frameCount() : 0;
    if (count == 0)
        return source;
    for (uint32_t i = 0; i < count; ++i)
        source.images.push_back(reader.readFrameImage(i));
    const SEkRational rate = reader.frameRate();
    // The rate is a fraction, so 30000/1001 gives about 29.97. A zero denominator yields 0, which
    // frameFor() treats as a still.
    source.frameRate = rate.den ? float(rate.num) / float(rate.den) : 0.0f;
    source.loopMode = reader.loopMode();
    return source;
}

// Needs a current render context. Without one, or when creation or upload fails, the result is
// empty and the build returns null.
CXraRef<CXraTexture> uploadAtlas(const QImage& atlas)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return {};
    auto texture = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, {atlas.width(), atlas.height()}, 1, 0));
    if (!texture || !texture->IsValid() ||
        !context->UploadTexture(texture.Get(), atlas.constBits(), uint32_t(atlas.bytesPerLine()), 0,
                                0, uint32_t(atlas.width()), uint32_t(atlas.height()), 0, 0))
        return {};
    return texture;
}

} // namespace

std::optional<std::array<float, 4>> SEkParticleSpriteTable::frameFor(int32_t sprite, float birth,
                                                                     float time) const
{
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (sprite < 0 || size_t(sprite) >= sources.size() || sources[size_t(sprite)].frames.empty())
        return std::nullopt;
    const SEkParticleSpriteFrames& source = sources[size_t(sprite)];
    if (source.frameRate == 0.0f)
        return source.frames.front();
    const int64_t n = int64_t(source.frames.size());
    // A time before birth counts as frame 0. Example with 4 frames at 10 per second: an age of
    // 0.65 s gives f = 6, past the end, so the index wraps to 2. Mode 3 shows frame 3 instead, and
    // mode 2, being in its second and thus reversed pass, shows frame 1.
    const int64_t f = int64_t(std::max(0.0f, time - birth) * source.frameRate);
    if (f < n)
        return source.frames[size_t(f)];
    int64_t index = f % n;
    if (source.loopMode == 3)
        index = n - 1;
    else if (source.loopMode == 2 && (f / n) % 2 == 1)
        index = n - 1 - index;
    return source.frames[size_t(index)];
}

SEkParticleAtlasLayout EkParticleAtlasLayout(int32_t count, int32_t largest, int32_t maxSize)
{
    SEkParticleAtlasLayout layout;
    // With nothing to place the layout still fits, at the default 1 x 1 size, so the atlas is
    // never zero-sized.
    if (count <= 0) {
        layout.fits = true;
        return layout;
    }
    int64_t cell = largest;
    int64_t pitch = cell + 1;
    int64_t columns = count;
    // One row is tried first, then full-size cells in several rows. If columns squared reaches the
    // count, there are no more rows than columns, so the height fits as well.
    if (int64_t(count) * pitch > maxSize) {
        columns = maxSize / pitch;
        if (columns * columns < count) {
            // Shrink the cells to about a square grid, then further until the
            // rows fit under the maximum too (the grid is not square when the
            // count is not a perfect square).
            cell = int64_t(float(maxSize) / std::sqrt(float(count)) - 1.0f);
            // For 5 images of 60 texels and a maximum of 100, the cell starts at 43, where 2
            // columns need 3 rows of 44, or 132. It shrinks to 32, where 3 columns and 2 rows of
            // 33 take 99 x 66.
            for (; cell >= 1; --cell) {
                columns = maxSize / (cell + 1);
                if ((count + columns - 1) / columns * (cell + 1) <= maxSize)
                    break;
            }
            if (cell < 1) {
                ekCritical("We can't allocate a texture to store all the sprite images!");
                return layout;
            }
            pitch = cell + 1;
        }
    }
    layout.fits = true;
    layout.cell = int32_t(cell);
    layout.columns = int32_t(columns);
    layout.width = int32_t(columns * pitch);
    layout.height = int32_t(pitch * ((count + columns - 1) / columns));
    return layout;
}

const SEkParticleSpriteTable* CEkParticleSpriteTableCache::find(const CEkString& key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return nullptr;
    // Splicing relinks the node without invalidating iterators, so the map entry stays correct.
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    ++m_hits;
    return found->second->table.get();
}

const SEkParticleSpriteTable*
CEkParticleSpriteTableCache::insert(const CEkString& key,
                                    std::unique_ptr<SEkParticleSpriteTable> table)
{
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        // Replacing a key destroys the old table, and pointers handed out for it dangle from here
        // on.
        m_recency.erase(found->second);
        m_entries.erase(found);
    }
    m_recency.push_front({key, std::move(table)});
    m_entries[key] = m_recency.begin();
    // The new entry sits at the front and trim() removes from the back, so this pointer outlives
    // the call.
    const SEkParticleSpriteTable* inserted = m_recency.front().table.get();
    trim();
    return inserted;
}

void CEkParticleSpriteTableCache::trim()
{
    while (m_recency.size() > kCapacity) {
        // The map entry goes first, because its key is read from the node that is about to be
        // destroyed.
        m_entries.erase(m_recency.back().key);
        m_recency.pop_back();
    }
}

// Destroys every table but leaves the hit count running.
void CEkParticleSpriteTableCache::clear()
{
    m_entries.clear();
    m_recency.clear();
}

const SEkParticleSpriteTable* EkBuildParticleSpriteTable(const SEkParticleEmitterDesc& desc,
                                                         CEkParticleSpriteTableCache& cache,
                                                         int32_t maxTextureSize,
                                                         const CEkString& baseDirectory)
{
    // Source order is part of the key, since particles pick sources by index: "fx/" with a.png and
    // b.png gives "fx/:a.png:b.png", and the reverse order gets its own table.
    CEkString key = baseDirectory;
    for (const CEkString& source : desc.sources)
        key += CEkString(":") + source;
    if (const SEkParticleSpriteTable* cached = cache.find(key))
        return cached;

    std::vector<SLoadedSource> sources;
    int32_t decoded = 0, largest = 0;
    for (const CEkString& name : desc.sources) {
        // Plain concatenation, so the directory has to bring its own trailing separator.
        sources.push_back(loadSource(baseDirectory + name));
        for (const QImage& image : sources.back().images)
            if (!image.isNull()) {
                ++decoded;
                largest = std::max({largest, image.width(), image.height()});
            }
    }
    const SEkParticleAtlasLayout layout =
        EkParticleAtlasLayout(decoded, largest, std::max(maxTextureSize, 1));
    if (!layout.fits)
        return nullptr;

    QImage atlas(layout.width, layout.height, QImage::Format_RGBA8888_Premultiplied);
    atlas.fill(Qt::transparent);
    auto table = std::make_unique<SEkParticleSpriteTable>();
    {
        // The inner block ends the painter before the upload reads the atlas pixels.
        QPainter painter(&atlas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const int32_t g = layout.cell, pitch = g + 1;
        int32_t x = 0, y = 0;
        for (const SLoadedSource& source : sources) {
            SEkParticleSpriteFrames frames;
            frames.frameRate = source.frameRate;
            frames.loopMode = source.loopMode;
            for (const QImage& image : source.images) {
                if (image.isNull()) {
                    // Holds the frame's place so later frames keep their timing, but uses up no
                    // cell.
                    frames.frames.push_back({0.0f, 0.0f, 0.0f, 0.0f});
                    continue;
                }
                if (x + pitch > layout.width) {
                    x = 0;
                    y += pitch;
                }
                // Images are stretched to the square cell whatever their proportions, so 100 x 50
                // fills a 100 x 100 cell.
                painter.drawImage(QRect(x, y, g, g), image);
                // The rectangle leaves out the gap texel. Two 64-texel images make a 130 x 65
                // atlas, and the second gets x from 65/130 = 0.5 to 129/130, about 0.992.
                frames.frames.push_back(
                    {float(x) / float(layout.width), float(y) / float(layout.height),
                     float(x + g) / float(layout.width), float(y + g) / float(layout.height)});
                x += pitch;
            }
            table->sources.push_back(std::move(frames));
        }
    }
    table->texture = uploadAtlas(atlas);
    // Failures are not cached, so the next call decodes the sources again.
    if (!table->texture)
        return nullptr;
    return cache.insert(key, std::move(table));
}
