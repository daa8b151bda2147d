// Rendering one video effect over a set of input frames.
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A host effect over RGBA frames that fills its output with 0xAB, and may
// answer identity or fail after writing; it counts the questions it is asked.
class EkFillEffect : public CEkBaseVideoEffect {
public:
    int identityIndex = -1;
    bool failRender = false;
    int identityQueries = 0;
    int managerQueries = 0;

    EkResult GetResourceManager(IEkVideoEffectResourceManager** manager) override
    {
        ++managerQueries;
        return CEkBaseVideoEffect::GetResourceManager(manager);
    }

protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t* index) override
    {
        ++identityQueries;
        if (identityIndex < 0)
            return false;
        *index = uint32_t(identityIndex);
        return true;
    }
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override
    {
        *formats = {10};
    }
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame* output, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        SEkImagePlanes planes;
        SEkImagePosition rect;
        output->GetHostPlanes(&planes);
        output->GetImagePosition(&rect);
        for (int32_t y = 0; y < rect.height; ++y)
            std::memset(planes.planes[0] + y * planes.lineSizes[0], 0xAB, size_t(rect.width) * 4);
        return failRender ? EkErrOutOfRange : EkOk;
    }
};

class EkRenderVideoEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_allocator, nullptr, true, &m_manager), EkOk);
    }
    void TearDown() override
    {
        for (IUnknown* object : m_owned)
            object->Release();
        m_manager->Shutdown();
        m_manager->Release();
        m_allocator->Release();
    }
    // Bound to the fixture's manager, or to none.
    template <int32_t Flags>
    EkFillEffect* effect(bool withManager = true)
    {
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ((EkCreateBuiltinVideoEffect<EkFillEffect, EkTestEffectDesc<Flags, 1, 32>>(
                      "test fill", withManager ? m_manager : nullptr, true, &made)),
                  EkOk);
        m_owned.push_back(made);
        return static_cast<EkFillEffect*>(made);
    }
    IEkVideoFrame* frame(SEkImagePosition rect, SEkRational ratio, SEkRational proxy,
                         int32_t rotation)
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_allocator->AllocateVideoFrame(10, rect, ratio, proxy, rotation, &made), EkOk);
        m_owned.push_back(made);
        return made;
    }
    IEkVideoFrame* keep(IEkVideoFrame* frame)
    {
        if (frame)
            m_owned.push_back(frame);
        return frame;
    }
    static std::vector<uint8_t> pixels(IEkVideoFrame* frame)
    {
        SEkImagePlanes planes;
        SEkImagePosition rect;
        frame->GetHostPlanes(&planes);
        frame->GetImagePosition(&rect);
        std::vector<uint8_t> bytes;
        for (int32_t y = 0; y < rect.height; ++y)
            bytes.insert(bytes.end(), planes.planes[0] + y * planes.lineSizes[0],
                         planes.planes[0] + y * planes.lineSizes[0] + rect.width * 4);
        return bytes;
    }

    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    std::vector<IUnknown*> m_owned;
};

TEST_F(EkRenderVideoEffectTest, IdentityHandsBackTheInputItself)
{
    EkFillEffect* fill = effect<0x00>();
    fill->identityIndex = 1;
    IEkVideoFrame* inputs[2] = {frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0),
                                frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0)};
    const SEkEffectOutputSpec spec{16, 16, {1, 1}, {1, 1}};
    IEkVideoFrame* out = nullptr;
    ASSERT_EQ(EkRenderVideoEffect(fill, inputs, 2, nullptr, nullptr, 0, &spec, &out), EkOk);
    EXPECT_EQ(keep(out), inputs[1]);
}

// A caller that holds the effect's manager hands it in and the effect is not
// asked for it; without one the effect is, and an effect that has none fails
// before it is asked for an identity answer.
TEST_F(EkRenderVideoEffectTest, TheManagerComesFromTheCallerOrElseFromTheEffect)
{
    // Flag 0x10: made without a manager.
    EkFillEffect* unbound = effect<0x10>(false);
    EkFillEffect* bound = effect<0x00>();
    IEkVideoFrame* input = frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0);
    const SEkEffectOutputSpec spec{8, 8, {1, 1}, {1, 1}};
    for (int identity : {0, -1}) {
        unbound->identityIndex = identity;
        unbound->identityQueries = 0;
        EkLogCapture log;
        IEkVideoFrame* out = nullptr;
        EXPECT_EQ(EkRenderVideoEffect(unbound, &input, 1, nullptr, nullptr, 0, &spec, &out),
                  EkErrInvalidArg);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(log.contains("Couldn't find resource manager for effect: test fill"));
        EXPECT_EQ(unbound->identityQueries, 0);
    }
    bound->identityIndex = 0;
    for (IEkVideoEffectResourceManager* given :
         {m_manager, (IEkVideoEffectResourceManager*)nullptr}) {
        bound->managerQueries = 0;
        IEkVideoFrame* out = nullptr;
        ASSERT_EQ(EkRenderVideoEffect(bound, &input, 1, nullptr, nullptr, 0, &spec, &out, given),
                  EkOk);
        EXPECT_EQ(keep(out), input);
        EXPECT_EQ(bound->managerQueries, given ? 0 : 1);
    }
}

TEST_F(EkRenderVideoEffectTest, MoreThan32InputsAreRefusedBeforeAnythingIsTouched)
{
    EkFillEffect* fill = effect<0x00>();
    std::vector<IEkVideoFrame*> inputs(33, frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0));
    const SEkEffectOutputSpec spec{8, 8, {1, 1}, {1, 1}};
    IEkVideoFrame* out = inputs[0];
    EXPECT_EQ(EkRenderVideoEffect(fill, inputs.data(), 33, nullptr, nullptr, 0, &spec, &out),
              EkErrInvalidArg);
    EXPECT_EQ(out, nullptr);
    IEkVideoFrame* target = frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0);
    EXPECT_EQ(
        EkRenderVideoEffectToFrame(fill, inputs.data(), 33, nullptr, nullptr, 0, &spec, target),
        EkErrInvalidArg);
    EXPECT_EQ(fill->identityQueries, 0);
    EXPECT_EQ(EkRenderVideoEffect(fill, inputs.data(), 1, nullptr, nullptr, 0, nullptr, &out),
              EkErrNullPointer);
}

TEST_F(EkRenderVideoEffectTest, FlagsChooseWhereTheOutputGeometryComesFrom)
{
    // The input's geometry differs from the spec's in every term; each flag
    // takes its term from the effect (the first input's) instead of the spec.
    const SEkImagePosition inputRect{12, 6, 0, 0};
    const SEkRational inputRatio{4, 3}, inputProxy{1, 2};
    const SEkEffectOutputSpec spec{20, 10, {2, 1}, {1, 4}};
    struct SCase {
        int32_t flags;
        SEkImagePosition rect;
        SEkRational ratio;
        SEkRational proxy;
    };
    const SCase cases[] = {
        {0xE0, inputRect, inputRatio, inputProxy},
        {0x20, inputRect, spec.pixelAspectRatio, spec.proxyScale},
        {0x40, {spec.width, spec.height, 0, 0}, inputRatio, spec.proxyScale},
        {0x80, {spec.width, spec.height, 0, 0}, spec.pixelAspectRatio, inputProxy},
    };
    for (const SCase& c : cases) {
        EkFillEffect* fill = nullptr;
        switch (c.flags) {
        case 0xE0:
            fill = effect<0xE0>();
            break;
        case 0x20:
            fill = effect<0x20>();
            break;
        case 0x40:
            fill = effect<0x40>();
            break;
        default:
            fill = effect<0x80>();
            break;
        }
        // Inputs that already have the target geometry need no resizing.
        IEkVideoFrame* input = frame(c.rect, c.ratio, c.proxy, 1);
        IEkVideoFrame* out = nullptr;
        ASSERT_EQ(EkRenderVideoEffect(fill, &input, 1, nullptr, nullptr, 0, &spec, &out), EkOk)
            << std::hex << c.flags;
        keep(out);
        SEkImagePosition rect;
        SEkRational ratio, proxy;
        out->GetImagePosition(&rect);
        out->GetPixelAspectRatio(&ratio);
        out->GetProxyScale(&proxy);
        EXPECT_EQ(rect.width, c.rect.width) << std::hex << c.flags;
        EXPECT_EQ(rect.height, c.rect.height) << std::hex << c.flags;
        EXPECT_EQ(ratio, c.ratio) << std::hex << c.flags;
        EXPECT_EQ(proxy, c.proxy) << std::hex << c.flags;
        EXPECT_EQ(out->GetDisplayRotation(), 1) << std::hex << c.flags;
        EXPECT_EQ(pixels(out), std::vector<uint8_t>(size_t(rect.width * rect.height * 4), 0xAB));
    }
}

TEST_F(EkRenderVideoEffectTest, AFailingRenderSucceedsWithAWarningAndATransparentBlackFrame)
{
    EkFillEffect* fill = effect<0xE0>();
    fill->failRender = true;
    IEkVideoFrame* input = frame({10, 4, 0, 0}, {1, 1}, {1, 1}, 0);
    const SEkEffectOutputSpec spec{10, 4, {1, 1}, {1, 1}};
    EkLogCapture log;
    IEkVideoFrame* out = nullptr;
    ASSERT_EQ(EkRenderVideoEffect(fill, &input, 1, nullptr, nullptr, 0, &spec, &out), EkOk);
    keep(out);
    EXPECT_TRUE(log.contains("Failed to render effect!"));
    EXPECT_EQ(pixels(out), std::vector<uint8_t>(10 * 4 * 4, 0));

    IEkVideoFrame* target = frame({10, 4, 0, 0}, {1, 1}, {1, 1}, 0);
    ASSERT_EQ(EkRenderVideoEffectToFrame(fill, &input, 1, nullptr, nullptr, 1, &spec, target),
              EkOk);
    EXPECT_EQ(pixels(target), std::vector<uint8_t>(10 * 4 * 4, 0));
}

TEST_F(EkRenderVideoEffectTest, ToFrameReturnsAFailedIdentityCopysResult)
{
    // Host frames have no texture to copy.
    EkFillEffect* fill = effect<0xE0>();
    fill->identityIndex = 0;
    IEkVideoFrame* input = frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0);
    IEkVideoFrame* target = frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0);
    const SEkEffectOutputSpec spec{8, 8, {1, 1}, {1, 1}};
    EXPECT_EQ(EkRenderVideoEffectToFrame(fill, &input, 1, nullptr, nullptr, 1, &spec, target),
              EkErrNullPointer);
}

TEST_F(EkRenderVideoEffectTest, AHostOnlyManagerCannotUploadNorRenderAGpuEffect)
{
    IEkVideoFrame* input = frame({8, 8, 0, 0}, {1, 1}, {1, 1}, 0);
    {
        EkLogCapture log;
        IEkVideoFrame* uploaded = nullptr;
        EXPECT_EQ(EkUploadVideoFrameToGpu(input, m_manager, &uploaded), EkErrGpuResource);
        EXPECT_EQ(uploaded, nullptr);
        EXPECT_TRUE(log.contains("No GPU video frame allocator"));
    }
    // A GPU effect needs its host input uploaded.
    EkFillEffect* gpu = effect<0xE1>();
    const SEkEffectOutputSpec spec{8, 8, {1, 1}, {1, 1}};
    IEkVideoFrame* out = nullptr;
    EXPECT_EQ(EkRenderVideoEffect(gpu, &input, 1, nullptr, nullptr, 0, &spec, &out),
              EkErrGpuResource);
    EXPECT_EQ(out, nullptr);
}

TEST(EkIsExternalContextEffect, ExactlyTheFourNames)
{
    for (const char* name : {"ar scene", "face unity", "sense time", "custom gpu"})
        EXPECT_TRUE(EkIsExternalContextEffect(CEkByteArray(name))) << name;
    for (const char* name : {"ar scene ", "Face unity", "custom", "", "gpu_resizer"})
        EXPECT_FALSE(EkIsExternalContextEffect(CEkByteArray(name))) << name;
}

} // namespace
