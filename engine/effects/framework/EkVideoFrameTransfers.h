#pragma once

#include "engine/core/kernel/EkResult.h"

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
// A new host frame of the pixel format holding the GPU frame, with the GPU
// frame's geometry, through "host_gpu_copier" and, for formats it does not
// write (all but 0, 1, 10, 14, 15 and 16), through YUV420P and "host_copier".
// A YUV target is packed by the colour matrix ("yuv-color-matrix" codes); a
// non-zero transfer characteristic and the two light levels (mastering
// maximum and maximum content light, in cd/m2; null for none) go with it as
// "color-transfer-characteristic" and "hdr-info". EkErrNullPointer for a
// missing argument, EkErrInvalidArg for a host source.
EkResult EkConvertVideoFrameWithColorInfo(IEkVideoFrame* source,
                                          IEkVideoEffectResourceManager* manager,
                                          int32_t pixelFormat, int32_t yuvColorMatrix,
                                          int32_t transferCharacteristic,
                                          const float* hdrLuminances, IEkVideoFrame** frame);
// The same with matrix 0, no transfer characteristic and no HDR information.
EkResult EkConvertVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                             int32_t pixelFormat, IEkVideoFrame** frame);
