// CAF image sequences and their companion files come with asset packages:
// any rate, frame count, time and loop mode, with any repeat pattern a
// companion gives, must pick a frame of the sequence or none, never convert
// NaN, infinity or an out-of-range value to an integer.
#include "engine/core/text/EkString.h"
#include "tools/caftool/format/EkCafFrameIndexAt.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <typename Value>
Value take(const uint8_t*& data)
{
    Value value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

} // namespace

// Little-endian fields: rate numerator and denominator, frame count, loop
// mode, duration in milliseconds (float), time in microseconds (64 bits);
// the rest is the companion file's JSON.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kFields = 4 * 5 + 8;
    if (size < kFields)
        return 0;
    const uint8_t* field = data;
    const SEkRational rate{take<int32_t>(field), take<int32_t>(field)};
    const uint32_t frameCount = take<uint32_t>(field);
    const int32_t loopMode = take<int32_t>(field);
    const float durationMs = take<float>(field);
    const int64_t timeUs = take<int64_t>(field);

    const std::string caf = EkFuzzScratchFolder() + "/sequence.caf";
    EkFuzzWriteFile("sequence.caf.json", data + kFields, size - kFields);
    SEkCafRepeatPattern pattern;
    const bool patterned = EkLoadCafRepeatPattern(CEkString(caf.c_str()), durationMs, &pattern);
    EkFuzzCheck(!patterned || pattern.end > pattern.start);
    const uint32_t frame =
        EkCafFrameIndexAt(rate, frameCount, timeUs, loopMode, patterned ? &pattern : nullptr);
    EkFuzzCheck(frame == EkCafNoFrame || frame < frameCount);
    return 0;
}
