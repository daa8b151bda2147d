/*
 * Turns the lit pixels of a highlight map into textured quads on the CPU, ready to be uploaded and
 * drawn in batches that share one set of indices.
 */
#include "engine/effects/color/EkGlitterSprites.h"

#include <algorithm>

int32_t EkBuildGlitterSprites(const uint8_t* map, int32_t stride, int32_t width, int32_t height,
                              float size, std::vector<SEkGlitterVertex>* vertices,
                              std::vector<uint16_t>* indices)
{
    vertices->clear();
    indices->clear();
    const float d = 0.1f * (1.0f - size) + 0.3f * size;
    // The longer side of the frame gets d and the shorter one more, so sprites come out square in
    // pixels. At size 0.5 and 1920x1080, d is 0.2 and the halves are 0.2 and 0.356, both 192
    // pixels.
    const float halfWidth = height < width ? d : d * float(height) / float(width);
    const float halfHeight = height < width ? d * float(width) / float(height) : d;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j) {
            const uint8_t strength = map[size_t(j) * size_t(stride) + size_t(i) * 4];
            if (!strength)
                continue;
            const float f = float(strength) / 255.0f;
            const float x = (float(i) + 0.5f) / float(width) * 2.0f - 1.0f;
            // Row 0 is the top of the picture and clip space points up, hence the flip.
            const float y = (1.0f - (float(j) + 0.5f) / float(height)) * 2.0f - 1.0f;
            const float hx = f * halfWidth, hy = f * halfHeight;
            vertices->insert(vertices->end(), {{x - hx, y - hy, 0.0f, 0.0f, f},
                                               {x - hx, y + hy, 0.0f, 1.0f, f},
                                               {x + hx, y + hy, 1.0f, 1.0f, f},
                                               {x + hx, y - hy, 1.0f, 0.0f, f},
                                               {x, y, 0.5f, 0.5f, f}});
        }
    const int32_t sprites = int32_t(vertices->size()) / kEkGlitterVerticesPerSprite;
    // The last sprite of a full draw has its centre at index 65534, so the casts to 16 bits never
    // wrap.
    for (int32_t sprite = 0; sprite < std::min(sprites, kEkGlitterSpritesPerDraw); ++sprite) {
        const auto k = uint16_t(sprite * kEkGlitterVerticesPerSprite);
        const auto c = uint16_t(k + 4);
        indices->insert(indices->end(),
                        {c, k, uint16_t(k + 1), c, uint16_t(k + 1), uint16_t(k + 2), c,
                         uint16_t(k + 2), uint16_t(k + 3), c, uint16_t(k + 3), k});
    }
    return sprites;
}
