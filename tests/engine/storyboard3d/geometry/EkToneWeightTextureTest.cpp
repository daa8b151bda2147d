/*
 * Checks the one-row RGBA texture that holds three weights per texel: red falls off from the left
 * end, blue from the right, and green takes what they leave. Texels are read back through an
 * OpenGL context and compared with fixed values and with the same formula computed in numpy.
 * Further tests cover the calls that must give null, a texture wider than the usual one, and the
 * hook that must point at the creating function.
 */
#include "engine/storyboard3d/EkToneWeightTexture.h"
#include "engine/effects/color/EkToneWeightTextureHook.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

std::vector<unsigned char> texels(CXraContext* context, CXraTexture* texture, int count)
{
    std::vector<unsigned char> bytes(size_t(count) * 4);
    EXPECT_TRUE(context->DownloadTexture(texture, bytes.data(), uint32_t(count) * 4, 0, 0,
                                         uint32_t(count), 1, 0, 0));
    return bytes;
}

TEST(EkToneWeightTextureTest, TexelsMatchTheFormula)
{
    // Declared before the texture so that it is destroyed after it; creating the texture also
    // needs a current context.
    XraOglTestContext gl(EkOpenGLCoreProfile);
    ASSERT_TRUE(gl);
    auto texture = CXraRef<CXraTexture>::Adopt(EkCreateToneWeightTexture(128, 0.2f, 0.2f));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetSize(), (SXraSize{128, 1}));
    EXPECT_EQ(texture->GetFormat(), XraFormatRGBA8);
    const std::vector<unsigned char> bytes = texels(gl.get(), texture.Get(), 128);
    // Texel 32 has t = 32 / 127 = 0.252: red is exp(-t * t / 0.08) = 0.452, or 115 of 255, blue
    // rounds to 0, and green is the rest, 0.547, or 139.
    const struct {
        int texel;
        unsigned char rgba[4];
    } kKnown[] = {{0, {255, 0, 0, 255}},
                  {32, {115, 139, 0, 255}},
                  {64, {11, 233, 12, 255}},
                  {96, {0, 134, 121, 255}},
                  {127, {0, 0, 255, 255}}};
    for (const auto& known : kKnown)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(bytes[size_t(known.texel) * 4 + channel], known.rgba[channel])
                << "texel " << known.texel << " channel " << channel;

    const std::string script = R"(
import numpy as np
t = np.arange(128, dtype=np.float32) / np.float32(127)
s = np.exp(-t * t / np.float32(2 * 0.2 * 0.2))
h = np.exp(-(1 - t) ** 2 / np.float32(2 * 0.2 * 0.2))
m = np.maximum(0, 1 - s - h)
s[0], m[0], h[0] = 1, 0, 0
s[-1], m[-1], h[-1] = 0, 0, 1
print(' '.join('%d %d %d' % tuple(np.floor(np.array(v) * 255 + 0.5)) for v in zip(s, m, h)))
)";
    int status = -1;
    std::istringstream reference(EkReadCommandOutput(EkPythonCommand(script), &status));
    ASSERT_EQ(status, 0);
    for (int i = 0; i < 128; ++i)
        for (int channel = 0; channel < 3; ++channel) {
            int expected = -1;
            reference >> expected;
            // One step of slack, because a small difference in float arithmetic can carry a value
            // across a rounding boundary.
            EXPECT_LE(std::abs(int(bytes[size_t(i) * 4 + channel]) - expected), 1)
                << "texel " << i << " channel " << channel;
        }
    // The stream has failed by now if fewer than 128 x 3 = 384 numbers could be read.
    EXPECT_TRUE(reference) << "numpy printed every texel";
}

TEST(EkToneWeightTextureTest, RefusedBelowTwoTexelsAndWithoutAContext)
{
    // This call must stay ahead of the context created below, or it would no longer test the
    // missing one.
    EXPECT_EQ(EkCreateToneWeightTexture(128, 0.2f, 0.2f), nullptr) << "no current context";
    XraOglTestContext gl(EkOpenGLCoreProfile);
    ASSERT_TRUE(gl);
    // The formula places texel i at i / (count - 1), which has no value for a single texel.
    EXPECT_EQ(EkCreateToneWeightTexture(1, 0.2f, 0.2f), nullptr);
    EXPECT_EQ(EkCreateToneWeightTexture(0, 0.2f, 0.2f), nullptr);
    // Past the inline staging, the heap takes over.
    auto wide = CXraRef<CXraTexture>::Adopt(EkCreateToneWeightTexture(300, 0.2f, 0.2f));
    ASSERT_TRUE(wide);
    const std::vector<unsigned char> bytes = texels(gl.get(), wide.Get(), 300);
    // Blue of the last texel, byte 1198 of 1200, is full only if the row was filled to its end.
    EXPECT_EQ(bytes[299 * 4 + 2], 255);
}

TEST(EkToneWeightTextureTest, StartUpInstallsTheColourEffectsHook)
{
    EkBuiltinStoryboard3DEffectRows();
    // Compares addresses, so a different function giving the same texture would not pass.
    EXPECT_EQ(EkToneWeightTextureHook(), &EkCreateToneWeightTexture);
}

} // namespace
