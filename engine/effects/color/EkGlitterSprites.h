#pragma once

#include <cstdint>
#include <vector>

// A sparkle sprite's vertex: clip-space position, sprite texture coordinate
// and the highlight's strength as opacity.
struct SEkGlitterVertex {
    float x, y;
    float u, v;
    float opacity;
};

// Sprites of one draw: 16-bit indices reach 65535 vertices, 13107 sprites of
// five vertices.
constexpr int32_t kEkGlitterVerticesPerSprite = 5;
constexpr int32_t kEkGlitterIndicesPerSprite = 12;
constexpr int32_t kEkGlitterSpritesPerDraw = 65535 / kEkGlitterVerticesPerSprite;

// The sprites of a highlight map read back as four bytes a pixel (the first
// byte the strength), `stride` bytes a row, top row first: one for every
// pixel of nonzero strength, visited column by column, square on the frame
// and 0.1 (size 0) to 0.3 (size 1) of the half-frame across at full
// strength, smaller and fainter as the strength falls. Each sprite is a fan
// of four triangles around its centre. The indices cover one draw's sprites
// at most, counted from its first vertex, since every draw repeats them.
// Answers the sprite count; both arrays are refilled, keeping their storage.
int32_t EkBuildGlitterSprites(const uint8_t* map, int32_t stride, int32_t width, int32_t height,
                              float size, std::vector<SEkGlitterVertex>* vertices,
                              std::vector<uint16_t>* indices);
