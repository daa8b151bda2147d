#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

class CEkXSSegmenter;

// Result codes of the segmentation handle API (0 success).
enum XSSegmentCode : int32_t {
    XSSegmentOk = 0,
    // The network's input cannot be found or used (also a non-square input
    // of the letterboxing mode, or one with fewer than three channels).
    XSSegmentNoInput = 2,
    // The network's output cannot be found or holds less than two float
    // channels of the input's size.
    XSSegmentNoOutput = 3,
    XSSegmentModelRefused = 6,
    XSSegmentNoSession = 7,
    XSSegmentRunFailed = 8,
    // An image or mask buffer could not be made, scaled, rotated or converted.
    XSSegmentImageFailed = 9,
    XSSegmentBadPackage = 10,
    XSSegmentSlotTaken = 12,
    // The slot is empty, or holds a handle that did not load.
    XSSegmentNoHandle = 13,
};

// The mask of one processed image: 8-bit grey (pixel format 6) in plane 0.
// The planes point into the handle and stay valid until its next call.
struct XSSegmentResult {
    SEkImagePlanes planes;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 6;
};

// Loads a segmentation model package (copied; the caller may free it) into
// a new handle stored in an empty slot. The slot keeps the handle even when
// loading fails: the caller destroys it.
int32_t XSSegmentHandleCreate(CEkXSSegmenter** slot, const uint8_t* package, int32_t size,
                              int32_t threads);
// Segments a host image; rotation 0-3 is the clockwise quarter turns that
// make it upright. The result is written only on success. resizeToSource
// gives the mask at the image's size instead of the network's scale;
// secondChannel reads the network's second output channel.
int32_t XSSegmentHandleProcess(CEkXSSegmenter** slot, const SEkImagePlanes* planes, int32_t width,
                               int32_t height, int32_t format, int32_t rotation,
                               XSSegmentResult* result, bool resizeToSource, bool secondChannel);
// Frees the handle and empties the slot; an empty slot is left alone.
void XSSegmentHandleDestroy(CEkXSSegmenter** slot);
