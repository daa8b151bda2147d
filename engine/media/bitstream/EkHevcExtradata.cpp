/*
 * Finds the SPS in HEVC extradata and has it parsed into an info structure. EkParseHevcExtradata
 * picks the Annex B or the "hvcC" walker, and both pass each unit to handleNalUnit, which ignores
 * everything but an SPS. The first nonzero result ends the walk and is returned.
 */
#include "engine/media/bitstream/EkHevcParameterSets.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kSpsNalHeader = 0x42; // nal_unit_type 33 in bits 1-6

bool isStartCode(const uint8_t* data, size_t length, size_t at)
{
    return at + 3 <= length && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1;
}

// An SPS is unescaped and parsed; other units are skipped.
int32_t handleNalUnit(const uint8_t* unit, size_t size, int32_t offset, SEkHevcSpsInfo* info)
{
    // The mask drops the top bit and the lowest bit, which are not part of the type: 0x42 and 0x43
    // both match.
    if (size < 1 || (unit[0] & 0x7E) != kSpsNalHeader)
        return 0;
    // Unescaping never lengthens the data, so the unit's own size is enough.
    std::vector<uint8_t> unescaped(size);
    size_t unescapedSize = 0;
    EkRemoveEmulationPrevention(unit, size, unescaped.data(), &unescapedSize);
    const int32_t result = EkParseHevcSps(unescaped.data(), unescapedSize, info);
    if (result == 0) {
        info->spsOffset = offset;
        info->spsSize = int32_t(size);
    }
    return result;
}

int32_t parseAnnexB(const uint8_t* data, size_t length, SEkHevcSpsInfo* info)
{
    size_t at = 0;
    // Bytes ahead of the first start code are skipped. Without any start code the result is 0 and
    // `info` is untouched.
    while (at < length && !isStartCode(data, length, at))
        ++at;
    while (at < length) {
        const size_t start = at + 3;
        // Only three-byte codes are matched, so the extra zero of a four-byte code counts as the
        // end of the previous unit.
        size_t end = start;
        while (end < length && !isStartCode(data, length, end))
            ++end;
        if (end - start < 2)
            return -1;
        const int32_t result = handleNalUnit(data + start, end - start, int32_t(start), info);
        if (result != 0)
            return result;
        at = end;
    }
    return 0;
}

uint32_t bigEndian16(const uint8_t* data)
{
    return uint32_t(data[0]) << 8 | data[1];
}

// An "hvcC" decoder configuration record: arrays of length-prefixed units.
int32_t parseDecoderConfiguration(const uint8_t* data, size_t length, SEkHevcSpsInfo* info)
{
    // The fixed part takes 23 bytes, the last of which is the number of arrays.
    if (length < 23)
        return -1;
    const uint32_t arrays = data[22];
    size_t at = 23;
    for (uint32_t array = 0; array < arrays; ++array) {
        // `at` never passes `length`, so the unsigned difference cannot wrap. Each array starts
        // with a type byte and a 16-bit unit count.
        if (length - at < 3)
            return -1;
        const uint32_t units = bigEndian16(data + at + 1);
        at += 3;
        for (uint32_t unit = 0; unit < units; ++unit) {
            if (length - at < 2)
                return -1;
            const size_t size = bigEndian16(data + at);
            // The two prefix bytes count as well: a unit of 40 bytes needs 42 left.
            if (size + 2 > length - at)
                return -1;
            const int32_t result = handleNalUnit(data + at + 2, size, int32_t(at), info);
            if (result != 0)
                return result;
            at += 2 + size;
        }
    }
    return 0;
}

} // namespace

void EkRemoveEmulationPrevention(const uint8_t* source, size_t length, uint8_t* destination,
                                 size_t* outLength)
{
    size_t written = 0;
    size_t i = 0;
    while (i < length) {
        // 00 00 03 01 becomes 00 00 01. Three zeros in a row are copied, and so are two zeros at
        // the very end.
        if (i + 2 < length && source[i] == 0 && source[i + 1] == 0 && source[i + 2] <= 3) {
            if (source[i + 2] == 1 || source[i + 2] == 2)
                break; // a start code follows: the unit ends here
            if (source[i + 2] == 3) {
                destination[written++] = 0;
                destination[written++] = 0;
                i += 3;
                continue;
            }
        }
        destination[written++] = source[i++];
    }
    *outLength = written;
}

int32_t EkParseHevcExtradata(const uint8_t* data, size_t length, SEkHevcSpsInfo* info)
{
    if (!data || !info || length < 3)
        return -1;
    // A configuration record starts with version 1, so leading zeros point to start codes.
    const bool annexB = length < 4 || (data[0] == 0 && data[1] == 0 && data[2] < 2);
    return annexB ? parseAnnexB(data, length, info) : parseDecoderConfiguration(data, length, info);
}

int32_t EkGetHevcTransferCharacteristics(const uint8_t* data, size_t length, int32_t* transfer)
{
    SEkHevcSpsInfo info;
    // Extradata without an SPS also succeeds, and the zeroed structure then gives a transfer value
    // of 0. On failure `transfer` is not written.
    std::memset(&info, 0, sizeof info);
    const int32_t result = EkParseHevcExtradata(data, length, &info);
    if (result == 0 && transfer)
        *transfer = info.transferCharacteristics;
    return result;
}
