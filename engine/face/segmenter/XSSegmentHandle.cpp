/*
 * Wraps one segmenter in a slot owned by the caller: creating fills an empty slot and loads the
 * package, processing forwards an image, and destroying empties the slot again, which must also
 * happen after a failed load before the slot can be reused.
 */
#include "engine/face/segmenter/XSSegmentHandle.h"

#include "engine/face/segmenter/EkXSSegmenter.h"

int32_t XSSegmentHandleCreate(CEkXSSegmenter** slot, const uint8_t* package, int32_t size,
                              int32_t threads)
{
    if (*slot != nullptr)
        return XSSegmentSlotTaken;
    *slot = new CEkXSSegmenter();
    return (*slot)->load(package, size, threads);
}

int32_t XSSegmentHandleProcess(CEkXSSegmenter** slot, const SEkImagePlanes* planes, int32_t width,
                               int32_t height, int32_t format, int32_t rotation,
                               XSSegmentResult* result, bool resizeToSource, bool secondChannel)
{
    if (*slot == nullptr || planes == nullptr || result == nullptr)
        return XSSegmentNoHandle;
    return (*slot)->process({*planes, format, width, height}, rotation, result, resizeToSource,
                            secondChannel);
}

void XSSegmentHandleDestroy(CEkXSSegmenter** slot)
{
    // Deleting null does nothing, so destroying twice has no further effect.
    delete *slot;
    *slot = nullptr;
}
