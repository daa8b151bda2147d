#pragma once

#include <cstddef>
#include <cstdint>

// What an HEVC sequence parameter set says about colour, and where. Bit
// offsets count from the start of the unescaped SPS (its NAL header).
struct SEkHevcSpsInfo {
    int32_t colourPrimaries;
    int32_t transferCharacteristics;
    int32_t matrixCoefficients;
    int32_t colourDescriptionBitOffset;
    int32_t vuiFlagBitOffset;
    bool vuiPresent;
    // The SPS unit inside the parsed data (for an "hvcC" record, the offset
    // of its length field) and its escaped size.
    int32_t spsOffset;
    int32_t spsSize;
};

// The transfer characteristics of the last SPS in an "hvcC" record or an
// Annex B stream: 0, or negative with *transfer unchanged when parsing fails.
int32_t EkGetHevcTransferCharacteristics(const uint8_t* data, size_t length, int32_t* transfer);
// Walks every SPS of the record or stream; 0 or -1.
int32_t EkParseHevcExtradata(const uint8_t* data, size_t length, SEkHevcSpsInfo* info);
// Parses one unescaped SPS starting at its 2-byte NAL header; 0 or -1.
int32_t EkParseHevcSps(const uint8_t* data, size_t length, SEkHevcSpsInfo* info);
// Drops every 0x03 after 0x00 0x00 and stops before a start code. The
// destination holds at least length bytes.
void EkRemoveEmulationPrevention(const uint8_t* source, size_t length, uint8_t* destination,
                                 size_t* outLength);
