// Feeds arbitrary bytes to the face model package reader: the verifier must
// refuse what it cannot read, and a verified package must unpack its models
// in both modes without reading outside the buffer.
#include "engine/face/tracker/EkFaceModelPackage.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FlatBuffers reads its scalars aligned: hold the bytes as the cache does.
    std::vector<uint64_t> aligned((size + 7) / 8);
    if (size > 0)
        std::memcpy(aligned.data(), data, size);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(aligned.data());
    if (!EkVerifyFaceModelPackage(bytes, size))
        return 0;
    for (bool imageMode : {false, true}) {
        SEkFaceModelPackage package;
        EkReadFaceModelPackage(bytes, imageMode, &package);
    }
    return 0;
}
