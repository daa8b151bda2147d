#pragma once

#include <cstdint>

// What the GL_VENDOR and GL_RENDERER strings tell about the GPU; 0 where no
// rule matched.
struct SXraGpuIdentification {
    int32_t vendorId = 0;
    int32_t familyId = 0;
    int32_t seriesId = 0;
    int32_t model = 0;
};

enum EXraGpuVendor : int32_t {
    XraGpuVendorQualcomm = 1,
    XraGpuVendorArm = 2,
    XraGpuVendorImagination = 3,
    XraGpuVendorIntel = 4,
    XraGpuVendorAmd = 5,
    XraGpuVendorNvidia = 6,
    XraGpuVendorVivante = 7,
    XraGpuVendorBroadcom = 8,
};

// Null strings count as empty.
SXraGpuIdentification XraIdentifyGpu(const char* vendor, const char* renderer);
