/*
 * Tells from the first NAL unit of a packet whether the frame can be dropped, after checking that
 * the stream uses 4-byte length prefixes.
 */
#include "engine/media/bitstream/EkH264Packets.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
}

#include <cstdint>

namespace {

// An "avcC" record whose lengthSizeMinusOne is 3.
bool hasFourByteLengths(const AVCodecParameters* parameters)
{
    // The size test must precede the reads of bytes 0 and 4.
    return parameters->codec_id == AV_CODEC_ID_H264 && parameters->extradata_size >= 5 &&
           parameters->extradata[0] == 1 && (parameters->extradata[4] & 0x03) == 0x03;
}

} // namespace

bool EkIsNonReferenceH264Packet(const AVCodecParameters* parameters, const AVPacket* packet)
{
    if (!hasFourByteLengths(parameters) || packet->size < 5)
        return false;
    const uint8_t* data = packet->data;
    const uint32_t length =
        uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
    // Header 0x01 passes; 0x41 has the same type but nal_ref_idc 2, so it is refused.
    const uint8_t header = data[4];
    // nal_unit_type 1 (a non-IDR slice) with nal_ref_idc 0.
    return length > 1 && length <= uint32_t(packet->size) && (header & 0x1F) == 1 &&
           (header & 0x60) == 0;
}
