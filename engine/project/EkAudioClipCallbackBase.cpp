/*
 * Gives the engine neutral answers for a sound without picture, keyframes or properties. Output
 * pointers may be null, and those supplied are written even when the result is false, so a caller
 * does not read stale values. Only the file information is looked up, through the context that the
 * subclass returns from ownerContext().
 */
#include "engine/project/EkAudioClipCallbackBase.h"

#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkProjectContext.h"

namespace {

const SEkRect kFullFrame{-1.0f, 1.0f, 1.0f, -1.0f};

} // namespace

bool CEkAudioClipCallbackBase::getAVFileInfo(SEkAVFileInfo* info)
{
    if (!info)
        return false;
    // Asked for on each call instead of being kept, because the owner can be detached between two
    // calls.
    IEkProjectContext* context = ownerContext();
    if (!context) {
        *info = SEkAVFileInfo();
        return false;
    }
    return context->getAVFileInfo(m_path, info);
}

bool CEkAudioClipCallbackBase::getKeyframeInfo(bool, IEkAVFileExtraInfo** info)
{
    if (info)
        *info = nullptr;
    return false;
}

void CEkAudioClipCallbackBase::getImageMotionRegions(SEkRect* start, SEkRect* end)
{
    if (start)
        *start = kFullFrame;
    if (end)
        *end = kFullFrame;
}

void CEkAudioClipCallbackBase::getImageSourceRegion(SEkRect* region)
{
    if (region)
        *region = kFullFrame;
}

bool CEkAudioClipCallbackBase::getPanAndScan(float* pan, float* scan)
{
    if (pan)
        *pan = 0.0f;
    if (scan)
        *scan = 0.0f;
    return false;
}

int32_t CEkAudioClipCallbackBase::getSourceBackground(SEkColor* color)
{
    if (color)
        *color = SEkColor{0.0f, 0.0f, 0.0f, 1.0f};
    return 0;
}

bool CEkAudioClipCallbackBase::getPositionerFxId(int64_t* id)
{
    if (id)
        *id = -1;
    return false;
}

void CEkAudioClipCallbackBase::getPropertyValue(CEkVariant* value, const CEkString&)
{
    // The key is not examined: whichever property is asked for, the answer is a
    // default-constructed variant.
    if (value)
        *value = CEkVariant();
}
