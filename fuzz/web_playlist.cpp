// Web media playlists (m3u8 with the engine's header tags) come from
// servers: parsing any bytes must give a record or a refusal, never a crash
// or undefined arithmetic, and a record's segments follow each other in time
// without gaps or overlaps.
#include "engine/core/text/EkString.h"
#include "engine/media/web/EkWebAVFileInfo.h"

#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkString path(EkFuzzWriteFile("list.m3u8", data, size).c_str());
    for (const bool headerOnly : {true, false}) {
        const std::unique_ptr<CEkWebAVFileInfo> info(CEkWebAVFileInfo::parse(path, headerOnly));
        if (!info)
            continue;
        int64_t next = 0;
        for (const SEkWebSegment& segment : info->segments) {
            EkFuzzCheck(segment.start == next && segment.duration > 0);
            EkFuzzCheck(!__builtin_add_overflow(next, segment.duration, &next));
            EkFuzzCheck(info->segmentIndexAt(segment.start) ==
                        int32_t(&segment - info->segments.data()));
        }
        EkFuzzCheck(!headerOnly || info->segments.empty());
    }
    return 0;
}
