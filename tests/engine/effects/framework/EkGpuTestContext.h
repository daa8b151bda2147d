#pragma once

// A render context on llvmpipe through surfaceless EGL, current on the
// calling thread, with the helpers the GPU tests draw and read back with.
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <cmath>
#include <cstring>
#include <vector>

// RGBA pixels as floats, rows in the render API's order (row 0 first).
using EkRgbaImage = std::vector<float>;

inline uint16_t EkFloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent <= 0)
        return uint16_t(sign);
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    mantissa += 0x1000u; // round to nearest
    if (mantissa & 0x800000u)
        return uint16_t(sign | (uint32_t(exponent + 1) << 10));
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}

inline float EkHalfToFloat(uint16_t half)
{
    const float sign = half & 0x8000u ? -1.0f : 1.0f;
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    if (exponent == 0)
        return sign * std::ldexp(float(mantissa), -24);
    if (exponent == 31)
        return sign * INFINITY;
    return sign * std::ldexp(float(mantissa + 1024), exponent - 25);
}

// Fills a whole RGBA8 or RGBA16F texture with pixels (0 to 1 for RGBA8).
inline void EkWriteTexturePixels(CXraContext* context, CXraTexture* texture,
                                 const EkRgbaImage& pixels)
{
    const SXraSize size = texture->GetSize();
    if (texture->GetFormat() == XraFormatRGBA16F) {
        std::vector<uint16_t> halves;
        for (float value : pixels)
            halves.push_back(EkFloatToHalf(value));
        context->UploadTexture(texture, halves.data(), uint32_t(size.width) * 8, 0, 0,
                               uint32_t(size.width), uint32_t(size.height), 0, 0);
    }
    else {
        std::vector<unsigned char> bytes;
        for (float value : pixels)
            bytes.push_back(static_cast<unsigned char>(std::lround(value * 255.0f)));
        context->UploadTexture(texture, bytes.data(), uint32_t(size.width) * 4, 0, 0,
                               uint32_t(size.width), uint32_t(size.height), 0, 0);
    }
}

inline EkRgbaImage EkReadTexturePixels(CXraContext* context, CXraTexture* texture)
{
    const SXraSize size = texture->GetSize();
    const size_t count = size_t(size.width) * size_t(size.height) * 4;
    EkRgbaImage pixels;
    if (texture->GetFormat() == XraFormatRGBA16F) {
        std::vector<uint16_t> halves(count);
        context->DownloadTexture(texture, halves.data(), uint32_t(size.width) * 8, 0, 0,
                                 uint32_t(size.width), uint32_t(size.height), 0, 0);
        for (uint16_t half : halves)
            pixels.push_back(EkHalfToFloat(half));
    }
    else if (texture->GetFormat() == XraFormatR8) {
        // As a sampler reads it: (r, 0, 0, 1).
        std::vector<unsigned char> bytes(count / 4);
        context->DownloadTexture(texture, bytes.data(), uint32_t(size.width), 0, 0,
                                 uint32_t(size.width), uint32_t(size.height), 0, 0);
        for (unsigned char byte : bytes)
            pixels.insert(pixels.end(), {byte / 255.0f, 0.0f, 0.0f, 1.0f});
    }
    else {
        std::vector<unsigned char> bytes(count);
        context->DownloadTexture(texture, bytes.data(), uint32_t(size.width) * 4, 0, 0,
                                 uint32_t(size.width), uint32_t(size.height), 0, 0);
        for (unsigned char byte : bytes)
            pixels.push_back(byte / 255.0f);
    }
    return pixels;
}

class EkGpuTestContext {
public:
    explicit operator bool() const { return bool(m_context); }
    CXraContext* operator->() const { return m_context.get(); }
    CXraContext* get() const { return m_context.get(); }

    // A texture of RGBA8 or RGBA16F holding `pixels` (0 to 1 for RGBA8).
    CXraRef<CXraTexture> texture(EXraTextureFormat format, int32_t width, int32_t height,
                                 const EkRgbaImage& pixels)
    {
        auto made = CXraRef<CXraTexture>::Adopt(
            m_context->CreateTexture(format, {width, height}, 1, XraTextureRenderTarget));
        if (!made)
            return made;
        EkWriteTexturePixels(m_context.get(), made.Get(), pixels);
        return made;
    }

    EkRgbaImage read(CXraTexture* texture) { return EkReadTexturePixels(m_context.get(), texture); }

    struct SDraw {
        CXraGraphicsPipelineState* pipeline = nullptr;
        std::vector<SXraShaderResourceBinding> bindings;
        CXraBuffer* vertices = nullptr;
        CXraBuffer* indices = nullptr;
        // Vertices of a strip, or indices of a list.
        int32_t count = 4;
        // Keeps the target's contents (to blend over); otherwise cleared to 0.
        bool keep = false;
        const SXraScissorRect* scissor = nullptr;
    };

    // One pass into `target` over its whole size.
    void draw(CXraTexture* target, const SDraw& draw)
    {
        auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(
            CXraGraphicsRenderTarget::Create(SXraColorAttachment::FromTexture(target), nullptr, 0));
        renderTarget->colorLoadAction = draw.keep ? XraLoadKeep : XraLoadClear;
        auto bindings = CXraRef<CXraShaderResourceBindings>::Adopt(
            m_context->CreateShaderResourceBindings(draw.bindings));
        CXraCommandBuffer* commands = m_context->BeginCommandEncoding(0);
        if (!commands)
            return;
        commands->BeginGraphicsPass(renderTarget.Get(), 0);
        commands->SetGraphicsPipelineState(draw.pipeline);
        commands->SetShaderResourceBindings(bindings.Get());
        const SXraVertexBufferBinding vertexBinding{draw.vertices, 0};
        commands->SetVertexBuffers(&vertexBinding, 1, draw.indices, 0, false);
        const SXraSize size = target->GetSize();
        commands->SetViewport({0, 0, float(size.width), float(size.height), 0, 1});
        if (draw.scissor)
            commands->SetScissor(*draw.scissor);
        if (draw.indices)
            commands->DrawIndexed(draw.count, 0, 0, 1, 0);
        else
            commands->Draw(draw.count, 0, 1, 0);
        commands->EndGraphicsPass();
        m_context->EndCommandEncoding();
    }

private:
    XraOglTestContext m_context{EkOpenGLCoreProfile};
};
