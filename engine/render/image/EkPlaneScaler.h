#pragma once

#include <cstddef>
#include <cstdint>

struct SEkImageConverter;

// Scales one plane bilinearly with 16.16 fixed-point positions; sampleKind is
// an EkcSampleKind (4-byte pixels, 2-byte pairs or single bytes, every byte
// interpolated on its own). Nothing for an empty size or another kind.
void EkcScalePlane(const uint8_t* source, int32_t sourceLineSize, uint32_t sourceWidth,
                   uint32_t sourceHeight, uint8_t* destination, int32_t destinationLineSize,
                   uint32_t destinationWidth, uint32_t destinationHeight, int sampleKind);
// The same, taking row buffers too large for the stack from the state's row
// scratch instead of the heap. False when that scratch cannot be allocated.
bool EkcScalePlaneWithState(SEkImageConverter* state, const uint8_t* source, int32_t sourceLineSize,
                            uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* destination,
                            int32_t destinationLineSize, uint32_t destinationWidth,
                            uint32_t destinationHeight, int sampleKind);

// Blends a row with the row nextRowDistance bytes after it, per byte; weight
// 0..255 is the share of the next row (0 copies the row and never reads the
// next one).
void EkcBlendRows(const uint8_t* row, ptrdiff_t nextRowDistance, uint32_t byteCount,
                  uint32_t weight, uint8_t* destination);
