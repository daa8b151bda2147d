#pragma once

// A render thread with the built-in blur effects registered, a glyph
// renderer on it, and the text layouts, textures and read-backs the glyph
// tests draw with. Pictures are RGBA floats, top row first.
#include "engine/text/glyphs/EkGlyphRenderer.h"
#include "engine/text/vector/EkPathRenderer.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/text/EkTextTestSupport.h"

#include <memory>

class EkGlyphTestRig : public EkGpuEffectTestRig {
protected:
    static void SetUpTestSuite() { EkEnsureGuiApplication(); }
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        m_renderer = std::make_unique<CEkGlyphRenderer>(m_manager, 4096);
    }
    void TearDown() override
    {
        m_renderer.reset();
        m_pathRenderer.reset();
        EkGpuEffectTestRig::TearDown();
    }

    CEkPathRenderer* pathRenderer()
    {
        if (!m_pathRenderer)
            m_pathRenderer = std::make_unique<CEkPathRenderer>();
        return m_pathRenderer.get();
    }

    static EkRef<CEkFont> font(const char* family, float size = 256.0f)
    {
        SEkFontDesc desc;
        desc.family = CEkString(family);
        desc.size = size;
        desc.letterSpacing = 100.0f; // per cent: the font's own spacing
        CEkFont* made = nullptr;
        EkCreateFont(desc, false, &made);
        return EkRef<CEkFont>(made);
    }
    // One line of text in a wide box.
    static EkRef<CEkQtTextLayout> layout(const char* text, CEkFont* font, bool underline = false)
    {
        SEkTextLayoutStyle style;
        style.wrapMode = 0;
        style.underline = underline ? 1 : 0;
        return EkRef<CEkQtTextLayout>(
            EkCreateTextLayout(CEkString(text), font, style, 100000.0f, 100000.0f, 4));
    }

    // A texture holding `pixels` (top row first), stored bottom-up or top-down.
    CXraRef<CXraTexture> texture(int32_t width, int32_t height, const EkRgbaImage& pixels,
                                 bool bottomUp = true)
    {
        CXraRef<CXraTexture> made = m_context.texture(
            XraFormatRGBA8, width, height, bottomUp ? EkFlipRows(pixels, width) : pixels);
        static_cast<CXraOglTexture*>(made.Get())
            ->SetOrientation(bottomUp ? XraOrientationBottomUp : XraOrientationTopDown);
        return made;
    }
    // A coverage mask (white, premultiplied) from a function of the pixel.
    template <typename Coverage>
    CXraRef<CXraTexture> mask(int32_t width, int32_t height, Coverage coverage,
                              bool bottomUp = true)
    {
        EkRgbaImage pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const float c = coverage(x, y);
                pixels.insert(pixels.end(), {c, c, c, c});
            }
        return texture(width, height, pixels, bottomUp);
    }
    // The texture's picture, top row first; a single-channel mask reads as
    // the white premultiplied coverage it stands for.
    EkRgbaImage pictureOf(CXraTexture* texture)
    {
        EkRgbaImage stored = m_context.read(texture);
        if (texture->GetFormat() == XraFormatR8)
            for (size_t i = 0; i < stored.size(); i += 4)
                stored[i + 1] = stored[i + 2] = stored[i + 3] = stored[i];
        return texture->GetOrientation() == XraOrientationBottomUp
                   ? EkFlipRows(stored, texture->GetSize().width)
                   : stored;
    }
    // Channel c of pixel (x, y) of a picture `width` wide.
    static float at(const EkRgbaImage& picture, int32_t width, int32_t x, int32_t y, int c)
    {
        return picture[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
    }

    std::unique_ptr<CEkGlyphRenderer> m_renderer;
    std::unique_ptr<CEkPathRenderer> m_pathRenderer;
};
