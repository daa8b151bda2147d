#pragma once

#include <cstdint>

// Colour matrices of host conversions: 0 = BT.709, 1 = BT.601, 2 = BT.2020;
// any other value behaves like BT.601. Full range is 1; anything else means
// limited range (luma 16-235, chroma 16-240).
enum EkColorMatrix : int { EkMatrixBt709 = 0, EkMatrixBt601 = 1, EkMatrixBt2020 = 2 };

// RGB to YUV weights: real coefficients times 256, rounded, kept to 8 bits.
// Every field is a vector of identical lanes, ready for the row kernels.
struct SEkRgbToYuvCoefficients {
    alignas(16) uint8_t lumaOffset[16];
    alignas(16) uint8_t chromaOffset[16];
    alignas(16) uint16_t yr[8];
    alignas(16) uint16_t yg[8];
    alignas(16) uint16_t yb[8];
    // U = B * ub - R * ur - G * ug.
    alignas(16) uint16_t ur[8];
    alignas(16) uint16_t ug[8];
    alignas(16) uint16_t ub[8];
    // V = R * vr - G * vg - B * vb.
    alignas(16) uint16_t vr[8];
    alignas(16) uint16_t vg[8];
    alignas(16) uint16_t vb[8];
};

// YUV to RGB weights: real coefficients times 8192, rounded.
struct SEkYuvToRgbCoefficients {
    alignas(16) int16_t lumaOffset[8];
    alignas(16) int16_t chromaOffset[8];
    alignas(16) int16_t lumaScale[8];
    alignas(16) int16_t vToR[8];
    // Both subtracted from luma for green.
    alignas(16) int16_t uToG[8];
    alignas(16) int16_t vToG[8];
    alignas(16) int16_t uToB[8];
};

void EkcRgbToYuvCoefficients(int matrix, int fullRange, SEkRgbToYuvCoefficients* record);
void EkcYuvToRgbCoefficients(int matrix, int fullRange, SEkYuvToRgbCoefficients* record);
