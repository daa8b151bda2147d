/*
 * Grabs a single image of a timeline at a given time, using a grabber that lives only for the
 * call. A null QImage is returned when the engine cannot be started or holds no timeline for it.
 */
#include "engine/streaming/context/EkStreamingContext.h"

#include "engine/streaming/output/EkStreamingImageGrabber.h"

QImage CEkStreamingContext::grabImageFromTimeline(CEkProjTimeline* timeline, int64_t time,
                                                  int32_t proxyNum, int32_t proxyDen,
                                                  uint32_t seekFlags)
{
    if (!EnsureStreamingEngine())
        return QImage();
    const int32_t id = ensureEngineTimeline(timeline);
    if (id <= 0)
        return QImage();
    CEkStreamingImageGrabber grabber(engine());
    return grabber.grab(uint32_t(id), time, SEkRational{proxyNum, proxyDen}, seekFlags);
}
