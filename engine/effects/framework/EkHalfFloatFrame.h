#pragma once

#include "engine/render/frames/EkVideoFrame.h"

// True only for a GPU frame of four half-float channels; GPU effects draw
// into it with their half-float pipelines.
bool EkIsHalfFloatFrame(IEkVideoFrame* frame);
