#pragma once

#include "engine/core/text/EkByteArray.h"

#include <cstdint>

// Who made a program binary: a binary loads only into a context with the
// same profile and the same GL_VENDOR, GL_RENDERER and GL_VERSION strings.
struct SXraProgramBinaryOrigin {
    // Bit 0 a core-profile context, bit 1 an OpenGL ES context.
    uint32_t profileFlags = 0;
    CEkByteArray vendor;
    CEkByteArray renderer;
    CEkByteArray version;
};

enum EXraProgramBinaryProfile : uint32_t {
    XraProgramBinaryCoreProfile = 1,
    XraProgramBinaryOpenGLES = 2,
};

// A cache file: a header of little-endian 32-bit values (magic 20999, format
// version 2, build stamp 0x03000000, pointer size 8, profile flags, then each
// GL string as its length and bytes, the binary format and the binary size),
// zero-padded to a multiple of 4, then the binary.
class CXraProgramBinaryFile {
public:
    enum Check {
        Accepted,
        // Fewer than 12 bytes.
        TooSmall,
        WrongMagic,
        // Another format version, build, pointer size, profile or GL string,
        // or a length beyond the bytes the file holds.
        Mismatch,
    };

    // The file image for a binary of `binarySize` bytes: the header with the
    // binary format 0 and room for the binary at BinaryOffset.
    static CEkByteArray MakeImage(const SXraProgramBinaryOrigin& origin, uint32_t binarySize);
    static int BinaryOffset(const SXraProgramBinaryOrigin& origin);
    // Writes the binary format into an image from MakeImage.
    static void SetBinaryFormat(CEkByteArray& image, const SXraProgramBinaryOrigin& origin,
                                uint32_t format);

    // Checks a whole file against the current context's origin; when it is
    // accepted, the binary format and the binary (inside `file`) are set.
    static Check Parse(const CEkByteArray& file, const SXraProgramBinaryOrigin& current,
                       uint32_t* binaryFormat, const char** binary, int* binarySize);
};
