/*
 * Gives each test a fresh device and a recording context that is current on the test's thread, and
 * tears both down again. The helpers create resources through that context and wrap them in
 * references, which a test has to drop before the context goes unless it wants them reported as
 * unreleased.
 */
#pragma once

#include "tests/engine/render/api/XraRecordingBackend.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A recording context made current on the test's thread, and the log.
class XraContextTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = CXraDevice::Create(XraDeviceOpenGL);
        context = new XraRecordingContext(device);
        ASSERT_TRUE(context->MakeCurrent());
        // Making the context current may record calls of its own; clearing them lets tests compare
        // the whole list with what they caused.
        context->calls.clear();
    }
    void TearDown() override
    {
        // A test may delete the context itself to see what its destructor logs, and then sets this
        // pointer to null.
        if (context) {
            context->DoneCurrent();
            delete context;
        }
        device->release();
    }

    // The logged lines, without their line ends.
    std::vector<std::string> logged() const
    {
        std::vector<std::string> lines;
        for (std::string line : log.messages()) {
            // Only one line end is removed, so tests can compare whole messages exactly.
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    CXraRef<CXraTexture> makeTexture(int32_t width, int32_t height, uint32_t usage = 0,
                                     int32_t samples = 1, EXraTextureFormat format = XraFormatRGBA8)
    {
        return CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(format, {width, height}, samples, usage));
    }
    CXraRef<XraTestBuffer> makeBuffer(int32_t size)
    {
        return CXraRef<XraTestBuffer>::Adopt(
            static_cast<XraTestBuffer*>(context->CreateBuffer(XraBufferUniform, 2, size)));
    }
    CXraRef<CXraRenderBuffer> makeRenderBuffer(int32_t width, int32_t height, int32_t samples,
                                               int32_t kind = XraRenderBufferColor,
                                               int32_t format = XraFormatRGBA8)
    {
        SXraRenderBufferDesc desc;
        desc.kind = kind;
        desc.format = format;
        desc.size = {width, height};
        desc.sampleCount = samples;
        return CXraRef<CXraRenderBuffer>::Adopt(context->CreateRenderBuffer(desc));
    }

    CXraDevice* device = nullptr;
    XraRecordingContext* context = nullptr;
    EkLogCapture log;
};
