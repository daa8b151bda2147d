#pragma once

#include <cstdint>

// Packing between the plain layouts and NC4HW4, one batch of 4-byte
// elements at a time. In NC4HW4 the 4 channels 4z..4z+3 of pixel i are the
// floats at (z * area + i) * 4; the lanes past the last channel are 0 after
// packing. Destination first; source and destination never overlap.

// Planar (NCHW) to NC4HW4.
void PackC4(float* dst, const float* src, int area, int channels);
// NC4HW4 to planar; only real channels are written.
void UnpackC4(float* dst, const float* src, int area, int channels);
// Channel last (NHWC) to NC4HW4, in bulk for 1 and 3 channels.
void PackC4FromChannelLast(float* dst, const float* src, int area, int channels);
// The same result without the bulk paths.
void PackC4FromChannelLastPlain(float* dst, const float* src, int area, int channels);
// NC4HW4 to channel last.
void UnpackC4ToChannelLast(float* dst, const float* src, int area, int channels);
// planar != 0: PackC4, else PackC4FromChannelLastPlain (channels come before area here).
void PackC4ByLayout(float* dst, const float* src, int channels, int area, unsigned char planar);
// Copies `count` vectors of 4 floats, the source first; strides in floats.
void CopyC4BlocksStrided(const float* src, float* dst, int srcStride, int dstStride, int count);

// The same four packings for 1-byte elements (int8 and uint8 tensors).
void PackC4Bytes(uint8_t* dst, const uint8_t* src, int area, int channels);
void UnpackC4Bytes(uint8_t* dst, const uint8_t* src, int area, int channels);
void PackC4FromChannelLastBytes(uint8_t* dst, const uint8_t* src, int area, int channels);
void UnpackC4ToChannelLastBytes(uint8_t* dst, const uint8_t* src, int area, int channels);
