#pragma once

#include <cstdint>

// The shape of one host plane of a pixel format, shared by the plane
// utilities: a row holds units of unitBytes bytes, one per pixel or one per
// pixel pair (halfWidth); a plane has one row per image row or per pair of
// rows (halfHeight). Halvings round up.
struct SEkPlaneGeometry {
    bool halfWidth;
    uint32_t unitBytes;
    bool halfHeight;

    uint32_t lineBytes(uint32_t width) const;
    uint32_t rows(uint32_t height) const;
};

// Null for a plane the format does not have.
const SEkPlaneGeometry* EkcPlaneGeometry(int32_t format, int plane);
