// The halving chain against numpy: exact and odd halvings, a target under
// half the source, of its size and of one pixel, from either way up, in
// both formats; the target never keeps what it held before.
#include "engine/effects/color/EkHalvingChain.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "tests/engine/effects/color/EkLocalContrastReference.h"

namespace {

// One row of the table: a source size, the target size it is reduced to, and a label that ends up
// in failure messages.
struct SChainCase {
    int32_t width, height;
    int32_t targetWidth, targetHeight;
    const char* what;
};

// The sizes are picked for how the halvings run out. From 64 by 36 to 16 by 9 both sides halve
// exactly twice, while on the way to 8 by 4 the rows go 36, 18, 9 and then meet an odd count. From
// 40 by 4 the rows reach 1 after two halvings with 10 columns still left to reduce.
const SChainCase kChains[] = {
    {64, 36, 16, 9, "exact halvings"},
    {64, 36, 8, 4, "odd halvings"},
    {64, 36, 40, 24, "under twice the target"},
    {64, 36, 64, 36, "the same size"},
    {64, 36, 1, 1, "one pixel"},
    {40, 4, 1, 1, "rows running out first"},
    {1, 9, 1, 1, "one column"},
};

class EkHalvingChainTest : public EkLocalContrastEffectTest {};

TEST_F(EkHalvingChainTest, TargetHoldsTheAreaMeansOfNumpy)
{
    // The chain takes raw sampler pointers from the two wrappers below, so those wrappers have to
    // stay in scope for as long as the chain is run.
    SEkHalvingChain chain{m_manager, m_manager->GetCommonGpuPrograms(), nullptr, nullptr};
    const auto nearest = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    const auto linear = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    chain.nearest = nearest.Get();
    chain.linear = linear.Get();
    for (const SChainCase& item : kChains)
        for (const SEkTestFormat& format : kEkTestFormats) {
            // Reference and input frame both start from this one picture, so a difference in the
            // result comes from the chain and not from its source.
            const EkRgbaImage source =
                storedAs(EkTestSourcePicture(item.width, item.height, 0.25f), format);
            // Computed once per format, outside the orientation loop, because a bottom-up and a
            // top-down input must give the same picture.
            const EkRgbaImage reference =
                localContrastReference("halving", source, item.width, item.height,
                                       EkJson({{"width", item.targetWidth},
                                               {"height", item.targetHeight},
                                               {"eightBit", format.eightBit ? 1 : 0}}),
                                       size_t(item.targetWidth) * size_t(item.targetHeight));
            for (const bool bottomUp : {true, false}) {
                IEkVideoFrame* input =
                    gpuFrame(format.format, {item.width, item.height, 0, 0}, source, bottomUp);
                // What the target held before must not show through.
                IEkVideoFrame* target = gpuFrame(
                    format.format, {item.targetWidth, item.targetHeight, 0, 0},
                    EkRgbaImage(size_t(item.targetWidth) * size_t(item.targetHeight) * 4, 1.0f),
                    true);
                ASSERT_EQ(EkRunHalvingChain(chain, input, target), EkOk) << item.what;
                EkExpectCodesWithin(picture(target), reference, 2.0f, 2.0f, format.eightBit,
                                    std::string(item.what) + " " + format.name +
                                        (bottomUp ? " bottom-up" : " top-down"));
            }
        }
}

} // namespace
