// Host effects render in row bands on the resource manager's parallel runner.
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "tests/engine/effects/framework/EkRowMapHostEffect.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct SBand {
    uint32_t first;
    uint32_t end;
};

SBand bandOf(uint32_t rows, uint32_t index, uint32_t count)
{
    SBand band{};
    EkSplitRowsForThread(rows, index, count, &band.first, &band.end);
    return band;
}

TEST(EkSplitRowsForThread, BandsCoverEveryRowOnceStartingOnEvenRows)
{
    for (uint32_t count = 1; count <= 16; ++count) {
        for (uint32_t rows = 0; rows <= 2200; ++rows) {
            uint32_t next = 0;
            for (uint32_t index = 0; index < count; ++index) {
                const SBand band = bandOf(rows, index, count);
                if (band.first >= band.end)
                    continue;
                ASSERT_EQ(band.first, next) << rows << " rows, band " << index << " of " << count;
                ASSERT_EQ(band.first % 2, 0u) << rows << " rows, band " << index;
                next = band.end;
            }
            ASSERT_EQ(next, rows) << rows << " rows over " << count;
        }
    }
}

TEST(EkSplitRowsForThread, Samples)
{
    const uint32_t starts[8] = {0, 134, 270, 404, 540, 674, 810, 944};
    for (uint32_t index = 0; index < 8; ++index)
        EXPECT_EQ(bandOf(1080, index, 8).first, starts[index]);
    EXPECT_EQ(bandOf(1080, 7, 8).end, 1080u);

    const std::pair<SBand, SBand> sevenOverTwo = {bandOf(7, 0, 2), bandOf(7, 1, 2)};
    EXPECT_EQ(sevenOverTwo.first.first, 0u);
    EXPECT_EQ(sevenOverTwo.first.end, 2u);
    EXPECT_EQ(sevenOverTwo.second.first, 2u);
    EXPECT_EQ(sevenOverTwo.second.end, 7u);

    for (uint32_t index = 0; index < 3; ++index) {
        const SBand empty = bandOf(1, index, 4);
        EXPECT_GE(empty.first, empty.end) << index;
    }
    EXPECT_EQ(bandOf(1, 3, 4).first, 0u);
    EXPECT_EQ(bandOf(1, 3, 4).end, 1u);

    const SBand none = bandOf(0, 0, 3);
    EXPECT_EQ(none.first, 0u);
    EXPECT_EQ(none.end, 0u);
}

// Inverts its band; bands listed in `failing` fail with their own code
// instead, after writing nothing.
class EkTestHostEffect : public EkRowMapHostEffect {
public:
    std::vector<std::pair<int32_t, EkResult>> failing;
    int32_t preparedThreadCount = 0;
    std::atomic<int> bandsRun{0};
    int finishes = 0;

protected:
    uint8_t mapByte(uint8_t value, uint32_t row) const override
    {
        return uint8_t(255 - value + row % 7);
    }
    EkResult PrepareRender(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                           IEkEffectContext*, int32_t, int32_t threadCount) override
    {
        preparedThreadCount = threadCount;
        return EkOk;
    }
    EkResult RenderEffectInThread(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext* context,
                                  int32_t renderMode, int32_t threadIndex,
                                  int32_t threadCount) override
    {
        ++bandsRun;
        for (const auto& [band, code] : failing)
            if (band == threadIndex)
                return code;
        return EkRowMapHostEffect::RenderEffectInThread(inputs, count, output, settings, context,
                                                        renderMode, threadIndex, threadCount);
    }
    void finishRender(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                      IEkEffectContext*, int32_t) override
    {
        ++finishes;
    }
};

class EkBaseHostVideoEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_allocator, nullptr, true, &m_manager), EkOk);
        IEkVideoEffect* made = nullptr;
        ASSERT_EQ((EkCreateBuiltinVideoEffect<EkTestHostEffect, EkTestEffectDesc<0x00>>(
                      "test host", m_manager, true, &made)),
                  EkOk);
        m_effect = static_cast<EkTestHostEffect*>(made);
        m_input = frame();
        m_output = frame();
        SEkImagePlanes planes;
        m_input->GetHostPlanes(&planes);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth * 4; ++x)
                planes.planes[0][y * planes.lineSizes[0] + x] = uint8_t(x * 7 + y * 13);
    }
    void TearDown() override
    {
        for (IEkVideoFrame* frame : {m_input, m_output})
            if (frame)
                frame->Release();
        if (m_effect)
            static_cast<IEkVideoEffect*>(m_effect)->Release();
        if (m_manager) {
            m_manager->Shutdown();
            m_manager->Release();
        }
        if (m_allocator)
            m_allocator->Release();
    }

    IEkVideoFrame* frame()
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(
            m_allocator->AllocateVideoFrame(10, {kWidth, kHeight, 0, 0}, {1, 1}, {1, 1}, 0, &made),
            EkOk);
        return made;
    }
    std::vector<uint8_t> pixels(IEkVideoFrame* frame)
    {
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        std::vector<uint8_t> bytes;
        for (int32_t y = 0; y < kHeight; ++y)
            bytes.insert(bytes.end(), planes.planes[0] + y * planes.lineSizes[0],
                         planes.planes[0] + y * planes.lineSizes[0] + kWidth * 4);
        return bytes;
    }
    EkResult render() { return m_effect->Render(&m_input, 1, m_output, nullptr, nullptr, 0); }

    static constexpr int32_t kWidth = 96;
    static constexpr int32_t kHeight = 61;
    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    EkTestHostEffect* m_effect = nullptr;
    IEkVideoFrame* m_input = nullptr;
    IEkVideoFrame* m_output = nullptr;
};

TEST_F(EkBaseHostVideoEffectTest, AllThreadsGiveWhatOneThreadGives)
{
    ASSERT_EQ(render(), EkOk);
    const int32_t threads = m_manager->GetParallelRunner()->threadCount();
    EXPECT_EQ(m_effect->preparedThreadCount, threads);
    EXPECT_EQ(m_effect->bandsRun, threads);
    EXPECT_EQ(m_effect->finishes, 1);
    const std::vector<uint8_t> banded = pixels(m_output);

    IEkVideoFrame* single = frame();
    ASSERT_EQ(m_effect->renderOnOneThread(m_input, single), EkOk);
    EXPECT_EQ(banded, pixels(single));
    single->Release();
}

TEST_F(EkBaseHostVideoEffectTest, AFailingBandFailsTheRenderWithTheFirstFailingCode)
{
    const int32_t threads = m_manager->GetParallelRunner()->threadCount();
    if (threads < 3)
        GTEST_SKIP() << "needs three processors to fail two bands of several";
    const EkResult firstCode = EkErrInvalidSlice;
    m_effect->failing = {{2, EkErrOutOfRange}, {1, firstCode}};
    EkLogCapture log;
    EXPECT_EQ(render(), firstCode);
    EXPECT_TRUE(log.contains("RenderEffectInThread() failed for video effect test host"));
    // Every band ran; the render stopped before finishing.
    EXPECT_EQ(m_effect->bandsRun, threads);
    EXPECT_EQ(m_effect->finishes, 0);

    m_effect->failing.clear();
    EXPECT_EQ(render(), EkOk);
    EXPECT_EQ(m_effect->finishes, 1);
}

TEST_F(EkBaseHostVideoEffectTest, WithoutARunnerTheRenderFails)
{
    // The manager gives no runner to another thread's render.
    EkLogCapture log;
    EkResult result = EkOk;
    std::thread([&] { result = render(); }).join();
    EXPECT_EQ(result, EkErrOutOfMemory);
    EXPECT_TRUE(log.contains("Failed to get parallel runner object for video effect test host"));
}

} // namespace
