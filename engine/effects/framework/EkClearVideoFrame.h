#pragma once

#include "engine/core/kernel/EkResult.h"

struct IEkVideoFrame;

// Makes the frame transparent black (black in the formats without alpha):
// one clearing pass on the current render context for a GPU frame, a
// conversion of a zero image for a host frame.
EkResult EkClearVideoFrame(IEkVideoFrame* frame);
