/*
 * Checks the conversions between planar or channel-last data and the packed layout of four
 * channels per block, in both directions, against numpy's packing. One script emits three arrays
 * for each combination of channel count and area; the test then runs the packing and unpacking
 * functions on them. Each destination carries a guard band, so a write past the end shows up. A
 * separate test covers the strided copy of single vectors.
 */
#include "engine/inference/ops/kernels/XnPackKernels.h"

#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr float kUntouchedByPack = -12345.0f;

struct Case {
    int channels;
    int area;
};

// One to nine channels give every remainder modulo four and up to three blocks, and each count is
// paired with three odd areas.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int channels = 1; channels <= 9; ++channels) {
        for (int area : {1, 3, 17})
            cases.push_back({channels, area});
    }
    return cases;
}

// Per case: the planar values, their channel-last order and their NC4HW4
// packing, all from numpy.
struct Reference {
    std::vector<float> planar, channelLast, packed;
};

// Runs a single script for all cases and cuts its output into one Reference per case. The loops
// here and in the script walk the cases in the same order, so entry n belongs to case n.
std::vector<Reference> References(const std::vector<Case>& cases)
{
    std::string script = "rng = np.random.default_rng(29)\nfor c, a in [";
    for (const Case& c : cases)
        script += "(" + std::to_string(c.channels) + "," + std::to_string(c.area) + "),";
    script += "]:\n"
              "    planar = rng.standard_normal((1, c, a)).astype(np.float32)\n"
              "    emit(planar.tobytes() + reference.nhwc_from_nchw(planar).tobytes()\n"
              "         + reference.nc4hw4_pack(planar).tobytes())\n";
    int status = 0;
    XnEmittedArrays arrays(XnRunModelScript(script, &status));
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(status, 0);
    std::vector<Reference> references;
    for (const Case& c : cases) {
        const size_t plain = size_t(c.channels * c.area);
        // Channels are rounded up to a multiple of four: 5 channels with area 3 take 8 * 3 = 24
        // floats packed, against 15 plain ones.
        const size_t packed = size_t((c.channels + 3) / 4 * 4 * c.area);
        Reference reference;
        reference.planar = arrays.Next<float>(plain);
        reference.channelLast = arrays.Next<float>(plain);
        reference.packed = arrays.Next<float>(packed);
        references.push_back(std::move(reference));
    }
    EXPECT_TRUE(arrays.AllRead());
    return references;
}

// A destination with room for `count` values and a guard band behind them.
std::vector<float> Destination(size_t count)
{
    return std::vector<float>(count + 8, kUntouchedByPack);
}

// Compares the written part bit for bit and then the guard band. `dst` is longer than `expected`
// by design, so the sizes are not compared.
void ExpectWritten(const std::vector<float>& dst, const std::vector<float>& expected)
{
    ASSERT_EQ(std::memcmp(dst.data(), expected.data(), expected.size() * 4), 0);
    for (size_t i = expected.size(); i < dst.size(); ++i)
        ASSERT_EQ(dst[i], kUntouchedByPack) << "written past the end at " << i;
}

} // namespace

TEST(XnPackKernels, PackingRoundTripsLikeNumpyWithZeroPaddingLanes)
{
    const std::vector<Case> cases = Cases();
    const std::vector<Reference> references = References(cases);
    ASSERT_EQ(references.size(), cases.size());
    for (size_t n = 0; n < cases.size(); ++n) {
        const auto [channels, area] = cases[n];
        const Reference& r = references[n];
        SCOPED_TRACE(std::to_string(channels) + " channels, area " + std::to_string(area));

        using Pack = void (*)(float*, const float*, int, int);
        const std::vector<std::pair<Pack, const std::vector<float>*>> packs = {
            {PackC4, &r.planar},
            {PackC4FromChannelLast, &r.channelLast},
            {PackC4FromChannelLastPlain, &r.channelLast},
        };
        for (const auto& [pack, source] : packs) {
            std::vector<float> packed = Destination(r.packed.size());
            // The reference has zeros in the padding lanes. Starting from NaN, a lane that a
            // packer leaves unwritten cannot pass for one it has zeroed.
            std::fill(packed.begin(), packed.begin() + long(r.packed.size()),
                      std::numeric_limits<float>::quiet_NaN());
            pack(packed.data(), source->data(), area, channels);
            ExpectWritten(packed, r.packed);
        }
        // The flag names the source layout: 1 for planar, 0 for channel-last. This function takes
        // the channel count before the area, while the others here take the area first; both are
        // ints, so the compiler would not notice a swap.
        for (const unsigned char planar : {1, 0}) {
            std::vector<float> packed = Destination(r.packed.size());
            PackC4ByLayout(packed.data(), planar ? r.planar.data() : r.channelLast.data(), channels,
                           area, planar);
            ExpectWritten(packed, r.packed);
        }

        // Unpacking has to drop the padding lanes. With 5 channels and area 3 it writes 15 floats
        // out of 24, and the guard band right behind them catches a padding lane copied along.
        std::vector<float> planar = Destination(r.planar.size());
        UnpackC4(planar.data(), r.packed.data(), area, channels);
        ExpectWritten(planar, r.planar);
        std::vector<float> channelLast = Destination(r.channelLast.size());
        UnpackC4ToChannelLast(channelLast.data(), r.packed.data(), area, channels);
        ExpectWritten(channelLast, r.channelLast);
    }
}

TEST(XnPackKernels, StridedBlockCopiesMoveWholeVectors)
{
    std::vector<float> src(40);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = float(i);
    std::vector<float> dst(30, kUntouchedByPack);
    // The source comes first here, unlike in the pack functions. Vector k moves from float 12 * k
    // to float 8 * k, so dst[8] to dst[11] receive 12 to 15.
    CopyC4BlocksStrided(src.data(), dst.data(), 12, 8, 3);
    for (int k = 0; k < 3; ++k) {
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(dst[size_t(8 * k + lane)], float(12 * k + lane));
        // Vectors 0 and 1 are each followed by a gap of four floats before the next one starts.
        if (k < 2) {
            for (int gap = 4; gap < 8; ++gap)
                EXPECT_EQ(dst[size_t(8 * k + gap)], kUntouchedByPack);
        }
    }
}
