/*
 * Drives face trackers made from the kit's packages and compares what they report with the faces
 * drawn. A CEkTestTracker owns the handle; its slot goes to EkTrackFrames, or straight to
 * XSFaceHandleDetect, once its code has been checked for 0, and EkRecordIoU scores the records
 * that come back.
 */
#pragma once

#include "engine/face/tracker/EkFaceContextImpl.h"
#include "tests/engine/face/tracker/EkFaceTrackerKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// What one frame of a tracker run gave.
struct SEkTrackedFrame {
    // Stays -1 when detection was never reached, so a check for 0 also catches a tracker that
    // could not be created.
    int32_t code = -1;
    std::vector<XSFaceInfo> faces;
};

// Runs frames through a tracker handle; between frames the test waits for
// the worker, so that the frame kinds follow the schedule alone.
inline std::vector<SEkTrackedFrame> EkTrackFrames(XSFaceHandle* slot,
                                                  const std::vector<SEkTestFrame>& frames,
                                                  int32_t rotationCode = 0)
{
    // The slot must hold a created handle, because it is dereferenced after each frame whatever
    // code detection gave. A failed frame is kept too, so out[i] belongs to frames[i].
    std::vector<SEkTrackedFrame> out;
    for (const SEkTestFrame& frame : frames) {
        SEkTrackedFrame result;
        result.code = XSFaceHandleDetect(slot, frame.view.planes, frame.view.width,
                                         frame.view.height, frame.view.format, rotationCode,
                                         &result.faces);
        (*slot)->waitForWorkerIdle();
        out.push_back(std::move(result));
    }
    return out;
}

// A tracker on one of the kit's packages.
class CEkTestTracker {
public:
    explicit CEkTestTracker(const std::string& package, bool imageMode = false)
    {
        const XSFaceHandleConfig config{1, 1, 2, imageMode ? 1 : 0};
        code = XSFaceHandleCreate(&slot, CEkString(CEkFaceTrackerKit::instance().package(package).c_str()),
                                  &config);
    }
    ~CEkTestTracker() { XSFaceHandleDestroy(&slot); }
    // A copy would destroy the same handle a second time.
    CEkTestTracker(const CEkTestTracker&) = delete;
    CEkTestTracker& operator=(const CEkTestTracker&) = delete;

    XSFaceHandle slot = nullptr;
    int32_t code = -1;
};

inline float EkRecordIoU(const XSFaceInfo& face, const SEkTestFace& truth)
{
    const float l = float(std::max(face.left, truth.left));
    const float t = float(std::max(face.top, truth.top));
    const float r = float(std::min(face.right, truth.right));
    const float b = float(std::min(face.bottom, truth.bottom));
    // Both factors are clamped, since boxes apart on both axes would otherwise multiply two
    // negatives into a positive overlap.
    const float inter = std::max(0.0f, r - l) * std::max(0.0f, b - t);
    const float a = float(face.right - face.left) * float(face.bottom - face.top);
    const float c = float(truth.right - truth.left) * float(truth.bottom - truth.top);
    return inter / (a + c - inter);
}
