#pragma once

#include "engine/core/text/EkString.h"
#include "engine/face/tracker/EkFaceTrackerRecords.h"
#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>
#include <vector>

class CEkFaceContextImpl;

// A face tracker as its callers hold it: a one-pointer slot, null while empty.
using XSFaceHandle = CEkFaceContextImpl*;

// Result codes of the face tracker (networks add their own).
enum EkFaceTrackerCode : int32_t {
    EkFaceTrackerOk = 0,
    EkFaceTrackerBadFormat = 5,
    EkFaceTrackerImageFailed = 14,
    EkFaceTrackerBadPackage = 15,
    EkFaceTrackerNoBuffers = 16,
};

// Creates a tracker from the face model package at `path`. On 0 the slot
// holds it; on any other code nothing is left behind and the slot keeps
// what it held.
int32_t XSFaceHandleCreate(XSFaceHandle* slot, CEkString path, const XSFaceHandleConfig* config);

// Finds (image mode) or tracks (video mode) the faces of one image; the
// rotation code gives its content's rotation: 1 90, 2 180, 3 270 degrees,
// anything else 0. `faces` is cleared and filled, except for code 5, which
// leaves it untouched.
int32_t XSFaceHandleDetect(XSFaceHandle* slot, const SEkImagePlanes& planes, int32_t width,
                           int32_t height, int32_t format, int32_t rotationCode,
                           std::vector<XSFaceInfo>* faces);

// Frames between detection attempts while no face is found (negative: 8;
// 0: every frame detects or tracks).
void XSFaceHandleSetDetectionInterval(XSFaceHandle* slot, int32_t frames);

// Most faces a detection keeps (negative: 1); from the next detection on.
void XSFaceHandleSetMaxFaces(XSFaceHandle* slot, int32_t maxFaces);

// Destroys the slot's tracker and empties the slot; an empty slot is left alone.
void XSFaceHandleDestroy(XSFaceHandle* slot);
