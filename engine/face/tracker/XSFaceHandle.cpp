/*
 * Exposes the face tracker through plain functions on a one-pointer slot that owns it. Creation
 * has to succeed before detection or the setters are called, since these dereference the slot
 * directly; destruction empties it.
 */
#include "engine/face/tracker/XSFaceHandle.h"

#include "engine/face/tracker/EkFaceContextImpl.h"
#include "engine/face/tracker/EkFaceImageScaling.h"

#include <memory>

int32_t XSFaceHandleCreate(XSFaceHandle* slot, CEkString path, const XSFaceHandleConfig* config)
{
    if (!slot || !config)
        return EkFaceTrackerBadPackage;
    // Held by a unique_ptr until loading succeeds, so the early return below frees the tracker and
    // leaves the slot alone.
    auto tracker = std::make_unique<CEkFaceContextImpl>();
    const int32_t code = tracker->loadModelPackage(path, *config);
    if (code != 0)
        return code;
    *slot = tracker.release();
    return 0;
}

int32_t XSFaceHandleDetect(XSFaceHandle* slot, const SEkImagePlanes& planes, int32_t width,
                           int32_t height, int32_t format, int32_t rotationCode,
                           std::vector<XSFaceInfo>* faces)
{
    return (*slot)->processFrame(planes, width, height, format, EkRotationAngleOfCode(rotationCode),
                                 faces);
}

void XSFaceHandleSetDetectionInterval(XSFaceHandle* slot, int32_t frames)
{
    (*slot)->setDetectionInterval(frames < 0 ? 8u : uint32_t(frames));
}

void XSFaceHandleSetMaxFaces(XSFaceHandle* slot, int32_t maxFaces)
{
    (*slot)->setMaxFaces(maxFaces < 0 ? 1 : maxFaces);
}

void XSFaceHandleDestroy(XSFaceHandle* slot)
{
    // Because the slot is nulled afterwards, destroying it twice does nothing the second time.
    if (!slot || !*slot)
        return;
    delete *slot;
    *slot = nullptr;
}
