#pragma once

struct IEkVideoFrame;

// The "hdr-info" attribute: the mastering display's maximum luminance and
// the content's maximum light level in cd/m2, held by value as two 32-bit
// floats, so that the frame owes nothing to the record they came from.
void EkSetVideoFrameHdrInfo(IEkVideoFrame* frame, const float luminances[2]);
// False, leaving `luminances` alone, when the frame holds no such pair.
bool EkGetVideoFrameHdrInfo(IEkVideoFrame* frame, float luminances[2]);
