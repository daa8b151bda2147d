#pragma once

struct AVCodecParameters;
struct AVPacket;

// Whether a packet holds a non-reference, non-IDR H.264 slice first, so that
// no later frame needs it. Only H.264 in length-prefixed form with 4-byte
// lengths is read this way; other codecs' bytes that look alike are not.
bool EkIsNonReferenceH264Packet(const AVCodecParameters* parameters, const AVPacket* packet);
