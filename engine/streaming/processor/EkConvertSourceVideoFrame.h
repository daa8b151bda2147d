#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

class CEkSourceVideoFrameDesc;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// A GPU frame drawn upright (its display rotation undone) into a new GPU
// frame of the same kind; a new reference to the frame itself when it is
// not rotated, null on failure or for a host frame.
IEkVideoFrame* EkRenderFrameUpright(IEkVideoFrame* frame, IEkVideoEffectResourceManager* manager,
                                    IEkVideoFrameAllocator* allocator);

// A motion region (normalised, y up) turned by quarter turns for a source
// of the given aspect shown in a target of the given display aspect, kept
// inside -1..1. `turnCentre` turns the region's centre with it.
SEkRect EkRotateMotionRegion(const SEkRect& region, int32_t quarterTurns, bool turnCentre,
                             float targetAspect, float sourceAspect);

// A decoded GPU frame redrawn into the target geometry as its description
// asks: fit or fill (with the image clips' zoom), motion between two
// regions, region of interest, background colour or blurred background.
// A new reference or null (host frames, failed blurred background); the
// input itself when the transform helper cannot be had.
IEkVideoFrame* EkConvertSourceVideoFrame(IEkVideoFrame* frame, const SEkVideoResolution& target,
                                         IEkVideoEffectResourceManager* manager,
                                         IEkVideoFrameAllocator* allocator,
                                         const CEkSourceVideoFrameDesc& description);
