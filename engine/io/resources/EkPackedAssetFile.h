#pragma once

#include <cstdint>

class CEkString;

// The 16-byte header of a packed asset file; the payload starts at
// payloadOffset, the gap after the header filled with spaces.
struct SEkPackedAssetHeader {
    char magic[4] = {'E', 'K', 'A', 'P'};
    // 1 or less: the ZIP bytes unchanged; 2 and above: a segment table, then
    // the ZIP bytes with every segment flagged 1 inverted.
    uint32_t version = 2;
    uint32_t payloadOffset = 16;
    uint32_t assetType = 0;
};

// The byte-wise transform of scrambled segments (every byte inverted). Each
// byte is changed by itself, so chunks may be cut anywhere, and the transform
// is its own inverse: writers scramble and readers unscramble with it.
void EkScramblePackedAssetBytes(char* data, int64_t size);

// Wraps the ZIP archive at zipPath into a packed asset file at outputPath,
// written atomically: a failed write leaves the output path as it was.
// 0 on success; -1 when the input cannot be read or is no ZIP archive, the
// payload offset would overlap the header, or writing fails.
int EkWritePackedAssetFile(const CEkString& zipPath, const CEkString& outputPath,
                           const SEkPackedAssetHeader& header);
