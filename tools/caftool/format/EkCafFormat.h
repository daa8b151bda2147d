#pragma once

#include "engine/core/geometry/EkRational.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A CAF file holds one image sequence: a 64-byte header, a reserve of 4096
// bytes for the frame index, the payloads from 4160 on at 16-byte boundaries,
// and, when there are more than 256 frames (more than the reserve holds), the
// index after the last payload. Integers are little-endian.
constexpr char EkCafSignature[4] = {'.', 'C', 'A', 'F'};
constexpr uint32_t EkCafVersion = 1;
constexpr uint32_t EkCafHeaderSize = 64;
constexpr uint32_t EkCafIndexReserve = 4096;
constexpr uint32_t EkCafIndexEntrySize = 16;
constexpr uint32_t EkCafPayloadAlignment = 16;
constexpr uint64_t EkCafFirstPayloadOffset = EkCafHeaderSize + EkCafIndexReserve;

// What each index entry holds: one JPEG or PNG image, or an MP4 video.
enum EkCafImageKind : int32_t { EkCafJpeg = 0, EkCafPng = 1, EkCafMp4 = 2 };

// What follows the last frame.
enum EkCafLoopMode : int32_t {
    EkCafLoopNone = 0,
    EkCafLoopRepeat = 1,
    EkCafLoopMirror = 2,
    EkCafLoopRepeatLastFrame = 3,
};

struct SEkCafIndexEntry {
    uint64_t offset = 0;
    uint32_t size = 0;
};

// The header's fields as a reader keeps them (after its replacements).
struct SEkCafHeader {
    uint32_t version = EkCafVersion;
    int32_t imageKind = EkCafPng;
    uint32_t width = 0;
    uint32_t height = 0;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational frameRate{1, 1};
    uint32_t frameCount = 0;
    int32_t loopMode = EkCafLoopNone;
    // Stored as value + 1, so that 0 stands for -1 (none).
    int32_t spareValue = -1;
    uint64_t indexOffset = EkCafHeaderSize;
};

// Sequence length in milliseconds: den / num x 1000 x frame count.
float EkCafDurationMs(const SEkCafHeader& header);

// The next multiple of 16 at or after offset.
uint64_t EkCafAlignUp(uint64_t offset);

// Where the index goes once all payloads are written: in the reserve when it
// fits, else at the first aligned offset after the last payload.
uint64_t EkCafIndexOffset(size_t entryCount, uint64_t payloadEnd);

// The stored bytes of a header and of an index.
void EkCafEncodeHeader(const SEkCafHeader& header, unsigned char bytes[EkCafHeaderSize]);
std::vector<unsigned char> EkCafEncodeIndex(const std::vector<SEkCafIndexEntry>& entries);
