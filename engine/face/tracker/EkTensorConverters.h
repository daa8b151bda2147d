#pragma once

#include <cstdint>

// Rows of 8-bit pixels into normalised floats, (byte - mean) * scale in single
// precision. Destination rows are packed (width values times channels); the
// source rows are lineSize bytes apart. The four-byte converters always write
// R, G, B, with one mean and one scale per written channel.
void EkPixelsToTensorRGBA(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3]);
void EkPixelsToTensorARGB(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3]);
void EkPixelsToTensorBGRA(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3]);
// One value per byte (a grey or luma plane).
void EkBytesToTensor(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                     float* destination, float mean, float scale);

// Where the processor has AVX2 the converters take eight pixels or bytes per
// step, with the same results. Forcing the baseline makes them take the
// SSE2 steps, for comparisons.
void EkForceBaselineTensorConverters(bool force);

// Copies a sourceRows x sourceWidth image of bytesPerPixel bytes into a
// canvas of destinationRows rows at (leftPadding, topPadding); every other
// byte of the canvas rows (up to the line size) becomes fill. The source must
// fit inside the canvas.
void EkCopyRowsPadded(uint8_t* destination, int32_t destinationRows, int32_t destinationLineSize,
                      const uint8_t* source, int32_t sourceWidth, int32_t sourceRows,
                      int32_t sourceLineSize, int32_t leftPadding, int32_t topPadding,
                      int32_t bytesPerPixel, uint8_t fill);
