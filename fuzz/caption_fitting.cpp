// Fits arbitrary text as a caption description into two boxes, then edits
// its textTrack tag.
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "fuzz/EkFuzzWellFormed.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkString text = CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    EkFuzzCheckWellFormed(EkApplyCaptionConstraint(text, {-100.0f, 20.0f, 300.0f, -20.0f},
                                                   {-400.0f, 100.0f, 400.0f, -100.0f}));
    EkCaptionDescSetOutline(text, true, {1.0f, 0.0f, 0.0f, 1.0f}, 3.0f);
    return 0;
}
