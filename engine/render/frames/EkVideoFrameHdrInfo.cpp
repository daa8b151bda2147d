/*
 * Stores the two HDR luminances as the raw bytes of a float pair in one frame attribute and reads
 * them back in the same order. Neither function accepts a null frame.
 */
#include "engine/render/frames/EkVideoFrameHdrInfo.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cstring>

namespace {

constexpr int kHdrInfoBytes = 2 * sizeof(float);

} // namespace

void EkSetVideoFrameHdrInfo(IEkVideoFrame* frame, const float luminances[2])
{
    frame->SetAttribute(EkFrameAttrHdrInfo,
                        CEkByteArray(reinterpret_cast<const char*>(luminances), kHdrInfoBytes));
}

bool EkGetVideoFrameHdrInfo(IEkVideoFrame* frame, float luminances[2])
{
    const CEkByteArray info = frame->GetAttribute(EkFrameAttrHdrInfo).toByteArray();
    // Fewer than 8 bytes cannot hold both floats; of a longer array only the first 8 are read.
    if (info.size() < kHdrInfoBytes)
        return false;
    std::memcpy(luminances, info.constData(), kHdrInfoBytes);
    return true;
}
