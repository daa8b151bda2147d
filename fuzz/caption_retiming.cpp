// Re-times arbitrary text as a caption description to short, long and
// extreme durations. A refused or unneeded re-timing hands back the input
// itself, which need not be well-formed.
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "fuzz/EkFuzzWellFormed.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkString text = CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    for (int32_t duration : {1, 400, 3000, std::numeric_limits<int32_t>::max()}) {
        const CEkString output = EkCaptionDescSetDuration(text, duration);
        if (!output.isSharedWith(text))
            EkFuzzCheckWellFormed(output);
    }
    return 0;
}
