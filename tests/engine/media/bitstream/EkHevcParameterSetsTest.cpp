/*
 * Feeds an HEVC parameter set parser with sequence parameter sets written bit by bit and checks
 * the transfer characteristics it finds. makeSps() writes the fields through BitWriter, escape()
 * adds the emulation-prevention bytes, and decoderConfiguration() or a plain start code wraps the
 * unit. transferOf() folds the parser's result and error code into one number. Most fields have no
 * length of their own, so a bit too many or too few ahead of the transfer field would shift it.
 */
#include "engine/media/bitstream/EkHevcParameterSets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Writes big-endian bit fields and Exp-Golomb codes.
class BitWriter {
public:
    // Highest bit first, at most 32 bits a call; longer fields are split by the caller.
    void bits(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit((value >> i) & 1u);
    }
    // Writes value + 1 in binary behind as many zeros as it has bits after its first. For 4 the
    // coded number is 5, binary 101, so the output is 00101; for 0 it is a single 1.
    void ue(uint32_t value)
    {
        // In 64 bits the largest 32-bit value does not wrap to 0 here.
        const uint64_t coded = uint64_t(value) + 1;
        int length = 0;
        while ((coded >> length) > 1)
            ++length;
        bits(0, length);
        for (int i = length; i >= 0; --i)
            bit(uint32_t(coded >> i) & 1u);
    }
    std::vector<uint8_t> finish()
    {
        // The stop bit is written even on a byte boundary, where it adds a byte 0x80; the last
        // byte is thus never zero.
        bit(1); // rbsp_stop_one_bit
        while (m_count % 8)
            bit(0);
        return m_bytes;
    }

private:
    // Expects 0 or 1. A new byte is begun whenever the count is a multiple of 8, and bits fill it
    // from the top.
    void bit(uint32_t b)
    {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= uint8_t(b << (7 - m_count % 8));
        ++m_count;
    }
    std::vector<uint8_t> m_bytes;
    size_t m_count = 0;
};

// The choices that switch optional parts of the SPS on or off. The default transfer 16 is PQ; 18
// is HLG.
struct SpsShape {
    uint32_t maxSubLayersMinus1 = 0;
    bool vui = true;
    int transfer = 16;
    bool scalingLists = false;
    bool predictedRefSet = false;
};

// An SPS (NAL header included) with the fields the parser walks.
std::vector<uint8_t> makeSps(const SpsShape& shape)
{
    BitWriter w;
    // 0x42 shifted right by one is 33, the unit type of an SPS.
    w.bits(0x4201, 16);
    w.bits(0, 4);
    w.bits(shape.maxSubLayersMinus1, 3);
    w.bits(1, 1);
    // profile_tier_level: general profile 1, level 93.
    w.bits(0, 2);
    w.bits(0, 1);
    w.bits(1, 5);
    w.bits(0x60000000, 32);
    // The next four writes are 4 + 32 + 11 + 1 = 48 bits of flags and reserved bits, ahead of the
    // level.
    w.bits(0, 4);
    w.bits(0, 32);
    w.bits(0, 11);
    w.bits(0, 1);
    w.bits(93, 8);
    for (uint32_t i = 0; i < shape.maxSubLayersMinus1; ++i)
        w.bits(0b11, 2);
    // With sub-layers present the pairs of flags are padded to eight: for 2 sub-layers, two pairs
    // of ones and six of zeros. Without sub-layers nothing is written.
    for (uint32_t i = shape.maxSubLayersMinus1; i < 8 && shape.maxSubLayersMinus1 > 0; ++i)
        w.bits(0, 2);
    // Each sub-layer has 32 + 32 + 24 = 88 bits of profile and 8 bits of level, because both of
    // its flags were set.
    for (uint32_t i = 0; i < shape.maxSubLayersMinus1; ++i) {
        w.bits(0, 32);
        w.bits(0, 32);
        w.bits(0, 24);
        w.bits(90, 8);
    }
    w.ue(0);  // sps_seq_parameter_set_id
    w.ue(1);  // chroma_format_idc
    w.ue(64); // width
    w.ue(48); // height
    w.bits(0, 1);
    w.ue(2); // bit_depth_luma_minus8
    w.ue(2);
    w.ue(4); // log2_max_pic_order_cnt_lsb_minus4
    w.bits(1, 1);
    // The flag just written announces values for every layer, so this runs maxSubLayersMinus1 + 1
    // times.
    for (uint32_t i = 0; i <= shape.maxSubLayersMinus1; ++i) {
        w.ue(4);
        w.ue(0);
        w.ue(0);
    }
    for (int i = 0; i < 6; ++i)
        w.ue(i % 2);
    w.bits(shape.scalingLists, 1);
    if (shape.scalingLists) {
        w.bits(1, 1);
        for (int size = 0; size < 4; ++size)
            for (int matrix = 0; matrix < (size == 3 ? 2 : 6); ++matrix) {
                // Even matrices are predicted and carry one number; odd ones spell out their
                // coefficients, so both paths are walked.
                w.bits(matrix % 2, 1);
                if (matrix % 2 == 0) {
                    w.ue(0);
                    continue;
                }
                if (size > 1)
                    w.ue(2);
                // The sizes 0 to 3 give 16, 64, 64 and 64 coefficients; above 64 the count is
                // capped.
                for (int c = 0; c < std::min(64, 1 << (4 + 2 * size)); ++c)
                    w.ue(c % 3);
            }
    }
    w.bits(0, 1); // amp
    w.bits(1, 1); // sao
    w.bits(0, 1); // pcm
    w.ue(shape.predictedRefSet ? 2 : 1);
    w.ue(2); // num_negative_pics
    w.ue(1); // num_positive_pics
    // One distance and one used flag for each of the 2 + 1 pictures. The first set has no
    // prediction flag, since no set precedes it.
    for (int i = 0; i < 3; ++i) {
        w.ue(0);
        w.bits(1, 1);
    }
    if (shape.predictedRefSet) {
        w.bits(1, 1); // inter_ref_pic_set_prediction_flag
        w.bits(0, 1);
        w.ue(0);
        // A predicted set has one entry more than the 3 pictures of the set it refers to, hence 0
        // to 3 inclusive. The second flag follows only when the first is 0.
        for (int j = 0; j <= 3; ++j) {
            w.bits(j % 2, 1);
            if (j % 2 == 0)
                w.bits(1, 1);
        }
    }
    w.bits(0, 1); // long_term_ref_pics_present_flag
    w.bits(1, 1);
    w.bits(1, 1);
    w.bits(shape.vui, 1);
    if (shape.vui) {
        w.bits(1, 1);
        // 255 is the value that makes an explicit width and height of 16 bits each follow.
        w.bits(255, 8);
        w.bits(4, 16);
        w.bits(3, 16);
        w.bits(0, 1);
        w.bits(1, 1);
        w.bits(5, 3);
        w.bits(0, 1);
        w.bits(1, 1);
        w.bits(9, 8);
        w.bits(uint32_t(shape.transfer), 8);
        w.bits(9, 8);
        w.bits(0, 1);
        w.bits(0, 3);
        w.bits(0, 1);
        w.bits(1, 1); // timing info
        w.bits(1, 32);
        w.bits(25, 32);
        w.bits(0, 1);
        w.bits(0, 1);
    }
    w.bits(0, 1); // sps_extension_present_flag
    return w.finish();
}

// Inserts emulation-prevention bytes, as an encoder writes the unit.
std::vector<uint8_t> escape(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out;
    int zeros = 0;
    for (uint8_t byte : raw) {
        // Two zeros before a byte of 3 or less could look like a start code: 00 00 01 becomes 00
        // 00 03 01. The count restarts, so long runs of zeros are split repeatedly.
        if (zeros == 2 && byte <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

// Builds 22 fixed bytes and a count, then one array for each unit: type, a count of 1, a 16-bit
// length and the bytes. Units must not be empty, as the type is taken from their first byte.
std::vector<uint8_t> decoderConfiguration(const std::vector<std::vector<uint8_t>>& units)
{
    std::vector<uint8_t> record(22, 0);
    record[0] = 1;
    record[21] = 0x0F; // lengthSizeMinusOne 3
    record.push_back(uint8_t(units.size()));
    for (const auto& unit : units) {
        record.push_back(0x80 | (unit[0] >> 1));
        record.push_back(0);
        record.push_back(1);
        record.push_back(uint8_t(unit.size() >> 8));
        record.push_back(uint8_t(unit.size()));
        record.insert(record.end(), unit.begin(), unit.end());
    }
    return record;
}

// Errors are moved below -1000 so that they cannot be mistaken for a transfer value: result -1
// becomes -1001.
int32_t transferOf(const std::vector<uint8_t>& data, int32_t initial = -7)
{
    int32_t transfer = initial;
    const int32_t result = EkGetHevcTransferCharacteristics(data.data(), data.size(), &transfer);
    return result == 0 ? transfer : result - 1000;
}

} // namespace

TEST(EkHevcParameterSetsTest, ReadsTheTransferOfEverySpsShape)
{
    const std::vector<uint8_t> vps = {0x40, 0x01, 0x0C, 0x01, 0xFF, 0xFF};
    SpsShape pq;
    EXPECT_EQ(transferOf(decoderConfiguration({vps, escape(makeSps(pq))})), 16);
    SpsShape hlg;
    hlg.transfer = 18;
    hlg.maxSubLayersMinus1 = 2;
    hlg.scalingLists = true;
    hlg.predictedRefSet = true;
    EXPECT_EQ(transferOf(decoderConfiguration({escape(makeSps(hlg))})), 18);
    SpsShape plain;
    plain.vui = false;
    SEkHevcSpsInfo info;
    std::memset(&info, 0, sizeof info);
    const std::vector<uint8_t> record = decoderConfiguration({vps, escape(makeSps(plain))});
    ASSERT_EQ(EkParseHevcExtradata(record.data(), record.size(), &info), 0);
    EXPECT_FALSE(info.vuiPresent);
    EXPECT_EQ(info.transferCharacteristics, 0);
    // 23 + 3 + 2 + 6 + 3 = 37, which is where the two length bytes of the SPS begin, not its
    // header.
    EXPECT_EQ(info.spsOffset, 23 + 3 + 2 + int32_t(vps.size()) + 3);
}

TEST(EkHevcParameterSetsTest, WalksAnnexBStreamsByStartCodes)
{
    SpsShape pq;
    // A four-byte start code opens the first unit and a three-byte one ends it, so both forms are
    // covered.
    std::vector<uint8_t> stream = {0, 0, 0, 1, 0x40, 0x01, 0x0C, 0x01, 0, 0, 1};
    const std::vector<uint8_t> sps = escape(makeSps(pq));
    stream.insert(stream.end(), sps.begin(), sps.end());
    EXPECT_EQ(transferOf(stream), 16);
    // A start code with nothing behind it.
    stream.insert(stream.end(), {0, 0, 1});
    // The empty unit fails the whole call, although the SPS before it is intact.
    EXPECT_LT(transferOf(stream), -1000);
}

TEST(EkHevcParameterSetsTest, EmulationPreventionBytesAreDroppedAndStartCodesEndUnits)
{
    const uint8_t escaped[] = {0x42, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00,
                               0x00, 0x07, 0x00, 0x00, 0x01, 0x99};
    uint8_t out[sizeof escaped];
    size_t length = 0;
    // The 03 after two zeros is dropped, the three zeros before 07 stay, and 00 00 01 ends the
    // unit, so 99 is not copied: 13 bytes in, 8 out.
    EkRemoveEmulationPrevention(escaped, sizeof escaped, out, &length);
    const uint8_t expected[] = {0x42, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07};
    ASSERT_EQ(length, sizeof expected);
    EXPECT_EQ(std::memcmp(out, expected, length), 0);
}

TEST(EkHevcParameterSetsTest, RefusesMalformedInputWithoutTouchingTheResult)
{
    SpsShape tooManyLayers;
    // 7 still fits the three-bit field but is one above the highest value HEVC allows.
    tooManyLayers.maxSubLayersMinus1 = 7;
    EXPECT_EQ(transferOf(decoderConfiguration({escape(makeSps(tooManyLayers))})), -1001);
    SpsShape pq;
    std::vector<uint8_t> record = decoderConfiguration({escape(makeSps(pq))});
    // Every truncation fails or parses an earlier unit, never reads past the end.
    for (size_t length = 0; length < record.size(); ++length) {
        std::vector<uint8_t> cut(record.begin(), record.begin() + long(length));
        int32_t transfer = -7;
        if (EkGetHevcTransferCharacteristics(cut.data(), cut.size(), &transfer) != 0) {
            // A failed call must leave the caller's initial value alone. Length 0 is among the
            // cuts, so empty input is covered too.
            EXPECT_EQ(transfer, -7) << length;
        }
    }
    EXPECT_EQ(transferOf({0x01, 0x02}), -1001);
}
