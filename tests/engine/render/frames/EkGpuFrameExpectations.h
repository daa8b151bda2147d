/*
 * Compares a GPU frame's getters with one record of expected values, so that tests of different
 * frame classes can share the same checks. The checks do not stop at the first mismatch, so one
 * run reports all the fields that differ.
 */
#pragma once

// What every GPU frame class reports: its pixel format, GPU memory, the
// geometry it was made with, and no host planes.
#include "engine/render/frames/EkVideoFrame.h"

#include <gtest/gtest.h>

struct SEkExpectedGpuFrame {
    int32_t pixelFormat;
    SEkImagePosition position;
    SEkRational pixelAspectRatio;
    SEkRational proxyScale;
    int32_t displayRotation;
};

inline void EkExpectGpuFrame(IEkVideoFrame* frame, const SEkExpectedGpuFrame& expected)
{
    EXPECT_EQ(frame->GetPixelFormat(), expected.pixelFormat);
    EXPECT_EQ(frame->GetMemoryLocation(), EkMemoryLocationGpu);
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    EXPECT_EQ(position.width, expected.position.width);
    EXPECT_EQ(position.height, expected.position.height);
    EXPECT_EQ(position.centerX, expected.position.centerX);
    EXPECT_EQ(position.centerY, expected.position.centerY);
    SEkRational ratio, proxy;
    frame->GetPixelAspectRatio(&ratio);
    frame->GetProxyScale(&proxy);
    EXPECT_EQ(ratio, expected.pixelAspectRatio);
    EXPECT_EQ(proxy, expected.proxyScale);
    EXPECT_EQ(frame->GetDisplayRotation(), expected.displayRotation);
    SEkImagePlanes planes;
    // Starts as a non-null address, so the null below shows that the call succeeds and also clears
    // the plane.
    planes.planes[0] = reinterpret_cast<uint8_t*>(&planes);
    EXPECT_EQ(frame->GetHostPlanes(&planes), EkOk);
    EXPECT_EQ(planes.planes[0], nullptr);
}
