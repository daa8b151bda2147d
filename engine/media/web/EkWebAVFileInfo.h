#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CEkByteArray;

// One downloadable slice of a web asset: its place on the asset's time line
// (microseconds) and the address it is fetched from.
struct SEkWebSegment {
    int64_t start = 0;
    int64_t duration = 0;
    CEkString url;
};

// A web asset described by an m3u8 playlist: the "#EXT-X-CORVID-" header
// tags give the asset's record, the "#EXTINF" entries its segment table.
class CEkWebAVFileInfo {
public:
    // What every tag handler works on while a playlist is read.
    struct ParseContext {
        CEkWebAVFileInfo* info = nullptr;
        int64_t nextSegmentStart = 0;
        int64_t pendingDuration = 0;
        // Set by a segment duration that, alone or added up, does not fit
        // 64-bit microseconds: the whole playlist is refused.
        bool durationsOverflow = false;
    };

    // A new record (the caller owns it), or null with one warning for a
    // playlist that cannot be read, lacks "#EXTM3U", is incomplete or lists
    // segment durations whose microseconds, or their sum, pass 64 bits. With
    // headerOnly the reading ends at the first "#EXTINF" and no segment is
    // listed.
    static CEkWebAVFileInfo* parse(const CEkString& path, bool headerOnly);

    // The segment covering the time, or -1 before the first and from the end
    // of the last one on.
    int32_t segmentIndexAt(int64_t time) const;

    uint8_t live = 0;
    int32_t mediaType = -1; // 0 video, 1 audio, 2 image
    int64_t duration = 0;   // microseconds
    int32_t videoStreamCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational frameRate{0, 0};
    int32_t gopSize = 0;
    int32_t displayRotation = 0; // quarter turns
    int32_t audioStreamCount = 0;
    int32_t sampleRate = 0;
    int32_t channelCount = 0;
    CEkString host;
    CEkString assetUuid;
    std::vector<SEkWebSegment> segments;

private:
    void completeStreamCounts();
    bool isValid() const;
};

// Hands a playlist line's value to the handler of its tag; false for a tag
// the table does not hold.
bool EkApplyWebPlaylistTag(const CEkByteArray& tag, CEkWebAVFileInfo::ParseContext& context,
                           const CEkByteArray& value);
