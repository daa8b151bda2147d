// Fits arbitrary text as a sticker animation description into a box and
// into the all-zero box of a panoramic sticker.
#include "engine/storyboard/EkAnimatedStickerInfo.h"
#include "fuzz/EkFuzzWellFormed.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkString text = CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    EkFuzzCheckWellFormed(
        EkBuildConstrainedStickerDescription(text, {-50.0f, 60.0f, 50.0f, -40.0f}));
    EkFuzzCheckWellFormed(EkBuildConstrainedStickerDescription(text, SEkRect()));
    return 0;
}
