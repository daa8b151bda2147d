#pragma once

#include "engine/core/EkResult.h"

#include <cstdint>

struct IEkVideoFrame;
struct IEkVideoFrameAllocator;
struct IEkVideoEffectResourceManager;

// Moving frames between host memory and the GPU through the manager's helper
// effects; on the manager's thread. Out frames receive a new reference.

// The manager's GPU allocator with a reference added. A host-only manager
// has none: logged, and EkErrGpuResource.
EkResult EkGetRequiredGpuAllocator(IEkVideoEffectResourceManager* manager,
                                   IEkVideoFrameAllocator** allocator);
// A new host frame of the format with the host source's geometry, converted
// by "host_copier"; its YUV colours are the source's (BT.601 full range for
// a grey source).
EkResult EkConvertHostVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                                 int32_t pixelFormat, IEkVideoFrame** frame);
// Fills an allocated GPU frame from a host frame with "host_gpu_copier",
// converting first with "host_copier" when the copier cannot take the
// source as it is. A "sdr-to-hdr-rgb-gain" above 1 is applied into
// half-float destinations. EkErrNullPointer for a missing argument,
// EkErrInvalidArg for frames in the wrong memory.
EkResult EkCopyHostFrameToGpuFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                                   IEkVideoFrame* destination);
// A new GPU frame (half float when the source's "upload-to-gpu-half-float"
// is set) with the host frame's geometry, filled as above.
EkResult EkUploadVideoFrameToGpu(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                                 IEkVideoFrame** frame);
// A new host frame of the pixel format holding the GPU frame, through
// "host_gpu_copier" and, for formats it does not write, "host_copier".
EkResult EkConvertVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                             int32_t pixelFormat, IEkVideoFrame** frame);
