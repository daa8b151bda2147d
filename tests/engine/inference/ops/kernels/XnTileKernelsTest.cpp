/*
 * Checks the packing of the left matrix into tiles of twelve columns and the multiply of such
 * tiles with blocks of four channels. A numpy script supplies sources, packed tiles and products
 * for many sizes, and one shared routine walks them for both code paths: bit for bit when the
 * baseline kernels are forced, within a tolerance when the wide ones run. A last test packs the
 * same matrix from rows and from blocks and expects equal tiles.
 */
#include "engine/inference/ops/kernels/XnTileKernels.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kUntouchedByTile = -321.0f;

// The script receives the number, not the name: nonzero turns on the clamp and 2 adds the bias, so
// the order of the enumerators matters.
enum class Post { None, Clamp, ClampWithBias };

struct TileCase {
    uint64_t columns, l, h;
    Post post;
};

// Spreads reduction lengths, heights and post modes over all column counts from 1 to 12 without
// testing every combination. Two larger cases add several tiles in a row: 29 columns are two full
// tiles and a rest of 5, and 24 columns leave no rest.
std::vector<TileCase> TileCases()
{
    const uint64_t ls[] = {1, 2, 3, 4, 5, 9, 100};
    const uint64_t hs[] = {4, 7, 13};
    std::vector<TileCase> cases;
    int n = 0;
    for (uint64_t columns = 1; columns <= 12; ++columns) {
        // `n` runs on across the column counts. Since each has three variants, n % 3 equals the
        // variant and every column count meets heights 4, 7 and 13. The post mode runs 0, 1, 2, 0
        // as n % 4 goes from 0 to 3.
        for (int variant = 0; variant < 3; ++variant, ++n)
            cases.push_back({columns, ls[n % 7], hs[n % 3], Post(n % 4 % 3)});
    }
    cases.push_back({29, 9, 7, Post::ClampWithBias});
    cases.push_back({24, 100, 13, Post::None});
    return cases;
}

// numpy packs and multiplies in float32 in the kernels' order of summation.
// The exact path must match it bit for bit, the wide path within rounding;
// both stay close to float64.
void ExpectTilesLikeNumpy(bool exactPath)
{
    const std::vector<TileCase> cases = TileCases();
    std::string script = "rng = np.random.default_rng(12)\n"
                         "post = np.array([0, 1, -2.5, 3.5], dtype=np.float32)\n"
                         "for columns, l, h, mode in [";
    for (const TileCase& c : cases)
        script += "(" + std::to_string(c.columns) + "," + std::to_string(c.l) + "," +
                  std::to_string(c.h) + "," + std::to_string(int(c.post)) + "),";
    script += R"(]:
    blocks = (h + 3) // 4
    a = rng.standard_normal((columns, l)).astype(np.float32)
    b = rng.standard_normal((blocks, l, 4)).astype(np.float32)
    bias = rng.standard_normal((blocks, 4)).astype(np.float32)
    c = reference.tile_multiply(a, b, post if mode else None, bias if mode == 2 else None)
    exact = np.einsum('xk,ykj->yxj', a.astype(np.float64), b.astype(np.float64))
    emit(b''.join(x.tobytes() for x in [reference.tile_source(a, columns + 2),
         reference.tile_pack(a), b, bias, c, exact.astype(np.float32)]))
)";
    int status = 0;
    XnEmittedArrays arrays(XnRunModelScript(script, &status));
    ASSERT_EQ(status, 0);
    const float post[4] = {0.0f, 1.0f, -2.5f, 3.5f};

    for (const TileCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, l " + std::to_string(c.l) + ", h " +
                     std::to_string(c.h) + ", post " + std::to_string(int(c.post)));
        // The height is rounded up to whole blocks: 4, 7 and 13 give 1, 2 and 4. All four lanes of
        // the last block are compared, also for heights that are not multiples of four.
        const uint64_t blocks = (c.h + 3) / 4;
        // Two columns of slack per source block, so a packer that steps by the column count
        // instead of the stride picks up the wrong floats.
        const uint64_t stride = c.columns + 2;
        // These six reads mirror the list in the script's emit call. Changing one side alone
        // shifts all later arrays.
        const std::vector<float> source = arrays.Next<float>((c.l + 3) / 4 * stride * 4);
        const std::vector<float> packedExpected = arrays.Next<float>(c.columns * c.l);
        const std::vector<float> b = arrays.Next<float>(blocks * c.l * 4);
        const std::vector<float> bias = arrays.Next<float>(blocks * 4);
        const std::vector<float> expected = arrays.Next<float>(blocks * c.columns * 4);
        const std::vector<float> exact = arrays.Next<float>(blocks * c.columns * 4);

        std::vector<float> packed(c.columns * c.l + 4, kUntouchedByTile);
        PackTileE12(packed.data(), source.data(), c.columns, c.l, stride);
        // Stops here when packing is wrong, so that the multiply below is not blamed for bad
        // input.
        ASSERT_EQ(std::memcmp(packed.data(), packedExpected.data(), packedExpected.size() * 4), 0);
        EXPECT_EQ(packed.back(), kUntouchedByTile);

        // B blocks and C blocks lie apart by strides with gaps; the byte strides
        // carry 2 and 3 bytes that must be rounded away.
        const uint64_t bGap = 4, cStride = 12 * 4 + 8;
        std::vector<float> spacedB(blocks * (c.l * 4 + bGap), kUntouchedByTile);
        // A block has l vectors of four floats, hence l * 16 bytes; the four marker floats behind
        // it are left alone.
        for (uint64_t y = 0; y < blocks; ++y)
            std::memcpy(&spacedB[y * (c.l * 4 + bGap)], &b[y * c.l * 4], c.l * 16);
        const float* postArgument = c.post == Post::None ? nullptr : post;
        const float* biasArgument = c.post == Post::ClampWithBias ? bias.data() : nullptr;

        // Number of columns in full tiles: 24 of 29, which leaves 5 for the last tile.
        const uint64_t full = c.columns / 12 * 12;
        for (uint64_t first = 0; first < c.columns; first += 12) {
            const uint64_t count = std::min<uint64_t>(12, c.columns - first);
            const uint64_t rest = c.columns - full;
            // Entry 0 is the size of the remaining columns in bytes, 5 * 4 = 20 for 29 columns.
            // The odd strides 227 and 18 have to act as 224 and 16.
            const uint64_t parameters[6] = {rest * 4, c.l, c.h, cStride * 4 + 3, 0, bGap * 4 + 2};
            std::vector<float> out(blocks * cStride, kUntouchedByTile);
            // A full tile occupies 12 * l floats in the packed buffer, so the tile for column
            // `first` starts at first * l. A partial tile is the last one, where `first` equals
            // `full`.
            if (count == 12)
                MatMulTileFull(out.data(), packed.data() + first * c.l, spacedB.data(), parameters,
                               postArgument, biasArgument);
            else
                MatMulTileRemain(out.data(), packed.data() + full * c.l, spacedB.data(), count,
                                 parameters, postArgument, biasArgument);
            for (uint64_t y = 0; y < blocks; ++y) {
                for (uint64_t i = 0; i < cStride; ++i) {
                    const float value = out[y * cStride + i];
                    // A partial tile may write only its own columns: with 5 of them, floats 20 to
                    // 55 of each block keep the marker.
                    if (i >= count * 4) {
                        ASSERT_EQ(value, kUntouchedByTile);
                        continue;
                    }
                    // The numpy product has no gaps and holds all columns side by side. For 29
                    // columns, block 1, first 24 and i = 3 this is (29 + 24) * 4 + 3 = 215.
                    const uint64_t at = (y * c.columns + first) * 4 + i;
                    const double tolerance = 1e-4 * (1 + std::sqrt(double(c.l)));
                    if (exactPath) {
                        ASSERT_EQ(std::memcmp(&value, &expected[at], 4), 0)
                            << "block " << y << " value " << i << ": " << value << " vs "
                            << expected[at];
                    }
                    else {
                        ASSERT_NEAR(value, expected[at], tolerance) << "block " << y;
                    }
                    // The float64 product has neither bias nor clamp, so it can be compared only
                    // where the kernel applied neither.
                    if (c.post == Post::None) {
                        EXPECT_NEAR(value, exact[at], tolerance);
                    }
                }
            }
        }
    }
}

} // namespace

TEST(XnTileKernels, TheExactPathMultipliesInTheStatedOrderBitForBit)
{
    XnForceBaselineKernels(true);
    ExpectTilesLikeNumpy(true);
    // The forcing is global and outlives the test. This line is reached even after a failed
    // comparison, so later tests get the wide path back.
    XnForceBaselineKernels(false);
}

TEST(XnTileKernels, TheWidePathStaysWithinRoundingOfTheExactOne)
{
    if (!XnWideKernelsActive())
        GTEST_SKIP() << "no AVX2 with FMA on this processor";
    ExpectTilesLikeNumpy(false);
}

TEST(XnTileKernels, TilesFromRowsEqualTilesFromPackedBlocks)
{
    // The same left matrix, once as rows (with a gap after each) and once in
    // blocks of 4 k, packs into the same tiles: whole and partial tiles, and
    // reductions that end inside a vector of 4.
    const uint64_t shapes[][2] = {{1, 1}, {5, 3}, {12, 4}, {12, 7}, {29, 9}, {24, 100}, {36, 2}};
    for (const auto& shape : shapes) {
        const uint64_t columns = shape[0], l = shape[1];
        SCOPED_TRACE(std::to_string(columns) + " columns, l " + std::to_string(l));
        // The slack differs between the layouts: three floats behind each row, two columns behind
        // each run of blocks.
        const uint64_t rowStride = l + 3, blockStride = columns + 2;
        std::vector<float> rows(columns * rowStride, kUntouchedByTile);
        std::vector<float> blocks((l + 3) / 4 * blockStride * 4, 0.0f);
        for (uint64_t x = 0; x < columns; ++x) {
            for (uint64_t k = 0; k < l; ++k) {
                // Unique for every position, because k stays below 1000, so a misplaced element
                // cannot go unnoticed.
                const float value = float(x * 1000 + k);
                rows[x * rowStride + k] = value;
                // For 12 columns, x = 2 and k = 6 the value 2006 goes to ((1 * 14) + 2) * 4 + 2 =
                // 66. Lanes past l stay zero here, while the row gaps hold the marker, so padding
                // copied into the tiles would make the two results differ.
                blocks[((k / 4) * blockStride + x) * 4 + k % 4] = value;
            }
        }
        std::vector<float> fromRows(columns * l + 1, kUntouchedByTile);
        std::vector<float> fromBlocks(columns * l + 1, kUntouchedByTile);
        PackTileE12FromRows(fromRows.data(), rows.data(), columns, l, rowStride);
        PackTileE12(fromBlocks.data(), blocks.data(), columns, l, blockStride);
        // Covers every packed float and the one extra marker float at the end of both buffers.
        EXPECT_EQ(fromRows, fromBlocks);
        EXPECT_EQ(fromRows.back(), kUntouchedByTile);
    }
}
