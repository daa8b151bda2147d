#include "engine/render/opengl/XraOglGpuIdentification.h"

#include <gtest/gtest.h>

namespace {

struct SGpuCase {
    const char* vendor;
    const char* renderer;
    int32_t vendorId;
    int32_t familyId;
    int32_t seriesId;
    int32_t model;
};

TEST(XraOglGpuIdentificationTest, ClassifiesVendorAndRendererStrings)
{
    const SGpuCase cases[] = {
        {"NVIDIA Corporation", "NVIDIA Tegra 3", 6, 5, 13, 0},
        {"Not NVIDIA but AMD", "", 5, 0, 0, 0},
        {"ATI Technologies Inc.", "", 5, 0, 0, 0},
        {"Qualcomm", "Adreno (TM) 540", 1, 1, 1, 540},
        {"Qualcomm", "Adreno 330", 1, 1, 1, 330},
        {"ARM", "Mali-G76", 2, 2, 5, 76},
        {"ARM", "Mali-400 MP", 2, 2, 3, 400},
        {"ARM", "Mali-450", 2, 2, 2, 450},
        {"ARM", "Mali-T760 MP8", 2, 2, 0, 0},
        {"ARM", "Mali-T760", 2, 2, 4, 760},
        {"Imagination Technologies", "PowerVR SGX 544MP", 3, 3, 7, 544},
        {"Imagination Technologies", "PowerVR SGX 540", 3, 3, 6, 540},
        {"Imagination Technologies", "PowerVR Rogue Han", 3, 3, 9, 0},
        {"Imagination Technologies", "PowerVR Rogue G6430", 3, 3, 11, 6430},
        {"Intel Open Source Technology Center", "Intel HD Graphics 4000", 4, 4, 12, 4000},
        {"Intel", "Intel(R) HD Graphics", 4, 4, 12, 0},
        {"Vivante Corporation", "Vivante GC2000", 7, 6, 14, 2000},
        {"Broadcom", "VideoCore IV HW", 8, 7, 15, 0},
        // llvmpipe's own strings.
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0, 0, 0},
        {nullptr, nullptr, 0, 0, 0, 0},
    };
    for (const SGpuCase& c : cases) {
        SCOPED_TRACE(c.renderer ? c.renderer : "(null)");
        const SXraGpuIdentification gpu = XraIdentifyGpu(c.vendor, c.renderer);
        EXPECT_EQ(gpu.vendorId, c.vendorId);
        EXPECT_EQ(gpu.familyId, c.familyId);
        EXPECT_EQ(gpu.seriesId, c.seriesId);
        EXPECT_EQ(gpu.model, c.model);
    }
}

} // namespace
