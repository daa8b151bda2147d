// The "#EXT-X-CORVID-" header tags and "#EXTINF": which field each fills,
// and whether the first value or every value counts.
#include "engine/media/web/EkWebAVFileInfo.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkStringToBool.h"

#include <cstring>
#include <map>

namespace {

using TagHandler = void (*)(CEkWebAVFileInfo::ParseContext&, const CEkByteArray&);
using TagTable = std::map<CEkByteArray, TagHandler>;

int32_t toInt(const CEkByteArray& value)
{
    return value.toInt();
}

// "num/den" split into exactly two integer parts; false otherwise.
bool splitRational(const CEkByteArray& value, SEkRational& out)
{
    // Exactly two parts are accepted: "30000/1001" gives {30000, 1001}, while "30" and "30/1/2"
    // return false and leave out untouched.
    const std::vector<CEkByteArray> parts = value.split('/');
    if (parts.size() != 2)
        return false;
    out = SEkRational{parts[0].toInt(), parts[1].toInt()};
    return true;
}

// Sets an integer field only while it has no positive value yet.
template <int32_t CEkWebAVFileInfo::*field>
void firstPositive(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // A zero or negative result is stored but still counts as unset, so a later tag may replace
    // it. Widths of 0, 1280 and 640 in that order end as 1280.
    int32_t& target = context.info->*field;
    if (target <= 0)
        target = toInt(value);
}

// Sets a stream count whenever the value is positive.
template <int32_t CEkWebAVFileInfo::*field>
void anyPositive(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // The last positive value wins, unlike firstPositive: counts of 2, 0 and 3 end as 3, the 0
    // being ignored.
    const int32_t count = toInt(value);
    if (count > 0)
        context.info->*field = count;
}

void live(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // A later tag overrides an earlier one, and surrounding whitespace is removed before the text
    // is judged.
    context.info->live = EkStringToBool(CEkString::fromUtf8(value.simplified())) ? 1 : 0;
}

void mediaType(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // -1 means not set yet. An unknown word leaves it at -1, so a later tag can still decide the
    // type.
    if (context.info->mediaType != -1)
        return;
    if (value == CEkByteArray("video"))
        context.info->mediaType = 0;
    else if (value == CEkByteArray("audio"))
        context.info->mediaType = 1;
    else if (value == CEkByteArray("image"))
        context.info->mediaType = 2;
}

void duration(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    if (context.info->duration >= 1)
        return;
    // The tag gives milliseconds and the field holds microseconds: 1500 becomes 1500000. The
    // 64-bit type matters, because the product can exceed 32 bits for durations above about 35
    // minutes.
    const int64_t milliseconds = toInt(value);
    if (milliseconds > 0)
        context.info->duration = milliseconds * 1000;
}

void frameRate(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // This refers to the field itself, so splitRational writes straight into it. A pair with a
    // part that is not positive is kept but does not count as set, and the next tag may replace
    // it.
    SEkRational& rate = context.info->frameRate;
    if (rate.num > 0 && rate.den > 0)
        return;
    if (!splitRational(value, rate))
        rate = SEkRational{0, 0};
}

void displayRotation(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // The field counts quarter turns. Other angles, 0 included, keep the earlier value, so 90
    // followed by 0 stays at 1.
    switch (toInt(value)) {
    case 90:
        context.info->displayRotation = 1;
        break;
    case 180:
        context.info->displayRotation = 2;
        break;
    case 270:
        context.info->displayRotation = 3;
        break;
    default:
        break;
    }
}

void pixelAspectRatio(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    SEkRational ratio;
    // Each tag overwrites the last, and an unusable one falls back to square pixels: "4/3"
    // followed by "0/1" ends as 1/1.
    if (!splitRational(value, ratio) || ratio.num <= 0 || ratio.den <= 0)
        ratio = SEkRational{1, 1};
    context.info->pixelAspectRatio = ratio;
}

void host(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    // The first non-empty host is kept. The text ends at the first NUL byte, if there is one, and
    // strnlen's bound keeps the search inside the value.
    if (context.info->host.isEmpty())
        context.info->host = CEkString::fromUtf8(
            value.constData(), int(strnlen(value.constData(), size_t(value.size()))));
}

void assetUuid(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    if (context.info->assetUuid.isEmpty())
        context.info->assetUuid = CEkString::fromUtf8(value);
}

void segmentDuration(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& value)
{
    const int comma = value.indexOf(',');
    // Only the part before the comma is a number: "2.5,intro" gives 2.5 seconds, stored as 2500000
    // microseconds. The negated test below also turns away NaN, which a plain "seconds <= 0" would
    // let through.
    const double seconds = (comma < 0 ? value : value.left(comma)).toDouble();
    if (!(seconds > 0))
        return;
    // 2^63: the first microsecond count a signed 64-bit integer cannot hold.
    const double microseconds = seconds * 1000000.0;
    // The range is tested before the cast because converting a double that does not fit into
    // int64_t is undefined. Infinity also lands in the overflow branch.
    if (microseconds < 9223372036854775808.0)
        context.pendingDuration = int64_t(microseconds);
    else
        context.durationsOverflow = true;
}

const TagTable& tagTable()
{
    // Built once on first use (thread-safe), read-only afterwards.
    static const TagTable table{
        {"#EXT-X-CORVID-LIVE", live},
        {"#EXT-X-CORVID-MEDIA-TYPE", mediaType},
        {"#EXT-X-CORVID-DURATION", duration},
        {"#EXT-X-CORVID-WIDTH", firstPositive<&CEkWebAVFileInfo::width>},
        {"#EXT-X-CORVID-HEIGHT", firstPositive<&CEkWebAVFileInfo::height>},
        {"#EXT-X-CORVID-FRAMERATE", frameRate},
        {"#EXT-X-CORVID-GOPSIZE", firstPositive<&CEkWebAVFileInfo::gopSize>},
        {"#EXT-X-CORVID-DISPLAYROTATION", displayRotation},
        {"#EXT-X-CORVID-PIXELASPECTRATIO", pixelAspectRatio},
        {"#EXT-X-CORVID-SAMPLERATE", firstPositive<&CEkWebAVFileInfo::sampleRate>},
        {"#EXT-X-CORVID-CHANNELCOUNT", firstPositive<&CEkWebAVFileInfo::channelCount>},
        {"#EXT-X-CORVID-HOST", host},
        {"#EXT-X-CORVID-ASSETUUID", assetUuid},
        {"#EXT-X-CORVID-AUDIO-STREAM-COUNT", anyPositive<&CEkWebAVFileInfo::audioStreamCount>},
        {"#EXT-X-CORVID-VIDEO-STREAM-COUNT", anyPositive<&CEkWebAVFileInfo::videoStreamCount>},
        {"#EXTINF", segmentDuration},
    };
    return table;
}

} // namespace

bool EkApplyWebPlaylistTag(const CEkByteArray& tag, CEkWebAVFileInfo::ParseContext& context,
                           const CEkByteArray& value)
{
    const TagTable& table = tagTable();
    const auto found = table.find(tag);
    if (found == table.end())
        return false;
    // True means that the tag is known, not that its value was used: a handler may ignore the
    // value and the result is the same.
    found->second(context, value);
    return true;
}
