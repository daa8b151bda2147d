/*
 * Checks the matrix multiply that reads its right operand from panels of sixteen channels. A numpy
 * script supplies the packed left tile, the right blocks, the bias and the expected product; the
 * right blocks are spread out with gaps, packed into panels and multiplied. The product is
 * compared with numpy within a tolerance, and for even block counts with the wide tile multiply
 * bit for bit. The packing itself is checked on numbers that encode their own position.
 */
#include "engine/inference/ops/kernels/XnPanelKernels.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/ops/kernels/XnTileKernels.h"

#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Marks gaps and tails that must not be written; it also fills the gaps between the right
// operand's blocks, where reading it would spoil the product.
constexpr float kUntouchedByPanel = -321.0f;
// B blocks lie apart with a gap; C blocks hold 12 columns and a gap.
constexpr uint64_t kBGap = 4, kPanelCStride = 12 * 4 + 8;

// One product: `columns` rows of the left matrix, a reduction of length `l`, and `blocks` output
// blocks of four channels. Four blocks share a panel, so 5 blocks need two panels, the second with
// one block in it.
struct PanelCase {
    uint64_t columns, l, blocks;
    int post; // 0: none, 1: clamp, 2: bias and clamp
};

// Partial panels (1, 2, 3, 5 blocks), partial tiles, and reductions of one
// chunk, of a chunk and a bit, and of several chunks.
const std::vector<PanelCase> kCases = {
    {12, 1, 4, 0},   {1, 9, 1, 1},    {5, 64, 3, 2},   {6, 257, 2, 0}, {7, 300, 5, 2},
    {12, 600, 8, 1}, {11, 256, 6, 2}, {12, 513, 4, 0}, {3, 100, 7, 1}, {12, 40, 16, 2},
};

// `a` is already packed as a tile, `spacedB` has kBGap marker floats behind each block, and
// `expected` is dense, without the gaps of the multiply's output.
struct Operands {
    PanelCase shape;
    std::vector<float> a, spacedB, bias, expected;
};

std::vector<Operands> MakeOperands()
{
    // One generator serves all cases in turn, so adding or moving a case changes the random
    // operands of those after it.
    std::string script = "rng = np.random.default_rng(21)\n"
                         "post = np.array([0, 1, -2.5, 3.5], dtype=np.float32)\n"
                         "for columns, l, blocks, mode in [";
    for (const PanelCase& c : kCases)
        script += "(" + std::to_string(c.columns) + "," + std::to_string(c.l) + "," +
                  std::to_string(c.blocks) + "," + std::to_string(c.post) + "),";
    script += R"(]:
    a = rng.standard_normal((columns, l)).astype(np.float32)
    b = rng.standard_normal((blocks, l, 4)).astype(np.float32)
    bias = rng.standard_normal((blocks, 4)).astype(np.float32)
    c = reference.tile_multiply(a, b, post if mode else None, bias if mode == 2 else None)
    emit(b''.join(x.tobytes() for x in [reference.tile_pack(a), b, bias, c]))
)";
    int status = 0;
    XnEmittedArrays arrays(XnRunModelScript(script, &status));
    EXPECT_EQ(status, 0);
    std::vector<Operands> operands;
    for (const PanelCase& c : kCases) {
        // After a failed script there is nothing to read. The list stays empty and the EXPECT
        // above has already recorded the failure.
        if (status != 0)
            break;
        // The reads follow the script's order of emission: packed a, b, bias, product. Members in
        // a braced list are initialised from left to right.
        Operands o{c, arrays.Next<float>(c.columns * c.l), {}, {}, {}};
        const std::vector<float> b = arrays.Next<float>(c.blocks * c.l * 4);
        o.spacedB.assign(c.blocks * (c.l * 4 + kBGap), kUntouchedByPanel);
        // Copies block y, which is l vectors of four floats or l * 16 bytes, from its dense place
        // to its spaced one.
        for (uint64_t y = 0; y < c.blocks; ++y)
            std::memcpy(&o.spacedB[y * (c.l * 4 + kBGap)], &b[y * c.l * 4], c.l * 16);
        o.bias = arrays.Next<float>(c.blocks * 4);
        o.expected = arrays.Next<float>(c.blocks * c.columns * 4);
        operands.push_back(std::move(o));
    }
    return operands;
}

// The panels, laid out in two calls (the first panel, then the rest) as
// the tasks of a product lay them out.
std::vector<float> Panels(const Operands& o)
{
    const PanelCase& c = o.shape;
    std::vector<float> panels(XnPanelFloats(c.l, c.blocks), kUntouchedByPanel);
    const uint64_t count = (c.blocks + 3) / 4;
    // Both calls get the same base pointers; the last two arguments select the panels, first
    // included and last excluded. With four blocks or fewer the second range is 1 to 1 and
    // therefore empty.
    PackPanelsB16(panels.data(), o.spacedB.data(), c.l, c.blocks, c.l * 4 + kBGap, 0, 1);
    PackPanelsB16(panels.data(), o.spacedB.data(), c.l, c.blocks, c.l * 4 + kBGap, 1, count);
    return panels;
}

// Must equal `post` in the script of MakeOperands, since the expected products were computed with
// those values.
const float kPost[4] = {0.0f, 1.0f, -2.5f, 3.5f};

std::vector<float> MultiplyPanels(const Operands& o)
{
    const PanelCase& c = o.shape;
    const std::vector<float> panels = Panels(o);
    // Eight floats behind the last block reveal a multiply that writes a full panel where only
    // part of one is in use.
    std::vector<float> out(c.blocks * kPanelCStride + 8, kUntouchedByPanel);
    MatMulTilePanels(out.data(), kPanelCStride, o.a.data(), c.columns, c.columns, panels.data(),
                     c.l, c.blocks, c.post ? kPost : nullptr,
                     c.post == 2 ? o.bias.data() : nullptr);
    return out;
}

} // namespace

TEST(XnPanelKernels, PanelsHoldSixteenChannelsPerRowWithZerosPastTheLastBlock)
{
    // Five blocks make a second panel with a single block in it, so both a full and a mostly empty
    // panel are seen.
    const PanelCase c{1, 3, 5, 0};
    Operands o{c, {}, std::vector<float>(c.blocks * (c.l * 4 + kBGap)), {}, {}};
    for (uint64_t y = 0; y < c.blocks; ++y)
        for (uint64_t k = 0; k < c.l; ++k)
            for (uint64_t j = 0; j < 4; ++j)
                o.spacedB[y * (c.l * 4 + kBGap) + 4 * k + j] = float(100 * y + 10 * k + j);
    // A float's value spells its source: 100 * block + 10 * row + lane. Panel 1, row 2, lane 3
    // comes from block 4 and must hold 423, at index (1 * 3 + 2) * 16 + 3 = 83.
    const std::vector<float> panels = Panels(o);
    ASSERT_EQ(panels.size(), 2u * 3u * 16u);
    for (uint64_t p = 0; p < 2; ++p)
        for (uint64_t k = 0; k < c.l; ++k)
            for (uint64_t lane = 0; lane < 16; ++lane) {
                const uint64_t y = 4 * p + lane / 4;
                // Lanes 4 to 15 of the second panel stand for blocks 5 to 7, which do not exist,
                // and must be zero rather than the marker the buffer began with.
                const float expected = y < c.blocks ? float(100 * y + 10 * k + lane % 4) : 0.0f;
                EXPECT_EQ(panels[(p * c.l + k) * 16 + lane], expected)
                    << "panel " << p << " row " << k << " lane " << lane;
            }
}

TEST(XnPanelKernels, ThePanelMultiplyStaysWithinRoundingOfTheStatedOrder)
{
    if (!XnWideKernelsActive())
        GTEST_SKIP() << "no AVX2 with FMA on this processor";
    for (const Operands& o : MakeOperands()) {
        const PanelCase& c = o.shape;
        SCOPED_TRACE(std::to_string(c.columns) + " columns, l " + std::to_string(c.l) +
                     ", blocks " + std::to_string(c.blocks) + ", post " + std::to_string(c.post));
        const std::vector<float> out = MultiplyPanels(o);
        // Grows with the square root of the reduction length: 2e-4 for l = 1 and about 1.7e-3 for
        // l = 256.
        const double tolerance = 1e-4 * (1 + std::sqrt(double(c.l)));
        for (uint64_t y = 0; y < c.blocks; ++y) {
            for (uint64_t i = 0; i < kPanelCStride; ++i) {
                const float value = out[y * kPanelCStride + i];
                // With 5 columns, floats 0 to 19 of a block are results and 20 to 55 must keep the
                // marker.
                if (i >= c.columns * 4)
                    ASSERT_EQ(value, kUntouchedByPanel) << "block " << y << " gap " << i;
                else
                    ASSERT_NEAR(value, o.expected[(y * c.columns) * 4 + i], tolerance)
                        << "block " << y << " value " << i;
            }
        }
        // Nothing past the last block is written, even in a partial panel.
        for (uint64_t i = c.blocks * kPanelCStride; i < out.size(); ++i)
            ASSERT_EQ(out[i], kUntouchedByPanel);
    }
}

// Where the wide tile multiply fuses every block (pairs and fours), the
// panels give its very bits: the chunks of the reduction pass their partial
// sums through C unchanged.
TEST(XnPanelKernels, ChunkedReductionsGiveTheWideTileMultiplysBits)
{
    if (!XnWideKernelsActive())
        GTEST_SKIP() << "no AVX2 with FMA on this processor";
    for (const Operands& o : MakeOperands()) {
        const PanelCase& c = o.shape;
        // Leaves the cases with 2, 4, 6, 8 and 16 blocks, which still cover all three post modes.
        if (c.blocks % 2 != 0)
            continue;
        SCOPED_TRACE(std::to_string(c.columns) + " columns, l " + std::to_string(c.l) +
                     ", blocks " + std::to_string(c.blocks));
        const std::vector<float> out = MultiplyPanels(o);
        std::vector<float> tiled(c.blocks * kPanelCStride + 8, kUntouchedByPanel);
        // The strides are in bytes here, whereas the panel multiply takes its C stride in floats:
        // 56 floats become 224 bytes and the gap of 4 floats becomes 16. The third entry counts
        // channels, not blocks.
        const uint64_t parameters[6] = {c.columns * 4,     c.l, c.blocks * 4,
                                        kPanelCStride * 4, 0,   kBGap * 4};
        const float* post = c.post ? kPost : nullptr;
        const float* bias = c.post == 2 ? o.bias.data() : nullptr;
        if (c.columns == 12)
            MatMulTileFull(tiled.data(), o.a.data(), o.spacedB.data(), parameters, post, bias);
        else
            MatMulTileRemain(tiled.data(), o.a.data(), o.spacedB.data(), c.columns, parameters,
                             post, bias);
        // Both buffers began with the same marker, so one comparison covers the results, the gaps
        // and the tail.
        ASSERT_EQ(std::memcmp(out.data(), tiled.data(), out.size() * sizeof(float)), 0);
    }
}
