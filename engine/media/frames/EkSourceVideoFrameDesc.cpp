/*
 * Packs the image-clip and for-seek choices into one set of flags and stores the track index and
 * request sequence unchanged.
 */
#include "engine/media/frames/EkSourceVideoFrameDesc.h"

CEkSourceVideoFrameDesc::CEkSourceVideoFrameDesc(bool imageClip, bool forSeek, int32_t trackIndex_,
                                                 int64_t requestSequence_)
    : flags((imageClip ? EkSourceFrameImageClip : 0u) | (forSeek ? EkSourceFrameForSeek : 0u)),
      trackIndex(trackIndex_), requestSequence(requestSequence_)
{
}
