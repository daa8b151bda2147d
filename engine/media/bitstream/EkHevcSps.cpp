// Sequence parameter set fields up to the VUI colour description, following
// the H.265 syntax of seq_parameter_set_rbsp, profile_tier_level,
// st_ref_pic_set, scaling_list_data and vui_parameters.
#include "engine/media/bitstream/EkBitReader.h"
#include "engine/media/bitstream/EkHevcParameterSets.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxSubLayersMinus1 = 6;
constexpr uint32_t kMaxLog2PocLsbMinus4 = 16;

bool profileTierLevel(CEkBitReader& reader, uint32_t maxSubLayersMinus1)
{
    reader.skip(2 + 1 + 5 + 32 + 4 + 43 + 1);
    reader.skip(8); // general_level_idc
    if (!reader.ok() || reader.remaining() == 0)
        return false;
    if (maxSubLayersMinus1 == 0)
        return true;
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
        profilePresent[i] = reader.flag();
        levelPresent[i] = reader.flag();
    }
    for (uint32_t i = maxSubLayersMinus1; i < 8; ++i)
        reader.skip(2);
    for (uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
        if (profilePresent[i])
            reader.skip(88);
        if (levelPresent[i])
            reader.skip(8);
    }
    return reader.ok();
}

void scalingListData(CEkBitReader& reader)
{
    for (int sizeId = 0; sizeId < 4 && reader.ok(); ++sizeId) {
        const int matrices = sizeId == 3 ? 2 : 6;
        for (int matrixId = 0; matrixId < matrices && reader.ok(); ++matrixId) {
            if (!reader.flag()) {
                reader.skipUe(); // scaling_list_pred_matrix_id_delta
                continue;
            }
            const int coefficients = std::min(64, 1 << (4 + 2 * sizeId));
            if (sizeId > 1)
                reader.skipUe(); // scaling_list_dc_coef_minus8
            for (int i = 0; i < coefficients && reader.ok(); ++i)
                reader.skipUe(); // scaling_list_delta_coef
        }
    }
}

// One st_ref_pic_set; appends its delta POC count.
bool shortTermRefPicSet(CEkBitReader& reader, size_t index, std::vector<uint64_t>& deltaCounts)
{
    const bool predicted = index > 0 && reader.flag();
    uint64_t count = 0;
    if (predicted) {
        reader.skip(1);  // delta_rps_sign
        reader.skipUe(); // abs_delta_rps_minus1
        const uint64_t previous = deltaCounts[index - 1];
        for (uint64_t j = 0; j <= previous && reader.ok(); ++j) {
            const bool used = reader.flag();
            if (used || reader.flag())
                ++count;
        }
    }
    else {
        const uint64_t negative = reader.ue();
        const uint64_t positive = reader.ue();
        count = negative + positive;
        if (!reader.ok() || count * 2 > reader.remaining())
            return false;
        for (uint64_t j = 0; j < count && reader.ok(); ++j) {
            reader.skipUe(); // delta_poc_s*_minus1
            reader.skip(1);  // used_by_curr_pic_s*_flag
        }
    }
    deltaCounts.push_back(count);
    return reader.ok();
}

// The VUI as far as the timing information; true on success.
bool vuiParameters(CEkBitReader& reader, SEkHevcSpsInfo* info)
{
    if (reader.flag() && reader.bits(8) == 255) // aspect_ratio_info_present_flag, idc
        reader.skip(32);                        // sar_width, sar_height
    if (reader.flag())                          // overscan_info_present_flag
        reader.skip(1);
    if (reader.flag()) { // video_signal_type_present_flag
        reader.skip(3 + 1);
        if (reader.flag()) {
            info->colourDescriptionBitOffset = int32_t(reader.position());
            info->colourPrimaries = int32_t(reader.bits(8));
            info->transferCharacteristics = int32_t(reader.bits(8));
            info->matrixCoefficients = int32_t(reader.bits(8));
        }
    }
    if (!reader.ok() || reader.remaining() < 11)
        return false;
    if (reader.flag()) { // chroma_loc_info_present_flag
        reader.skipUe();
        reader.skipUe();
    }
    reader.skip(3); // neutral_chroma_indication, field_seq, frame_field_info_present
    if (reader.flag()) {
        for (int i = 0; i < 4; ++i)
            reader.skipUe(); // default display window offsets
    }
    if (!reader.flag()) // vui_timing_info_present_flag
        return reader.ok();
    reader.skip(64); // num_units_in_tick, time_scale
    if (reader.flag())
        reader.skipUe(); // vui_num_ticks_poc_diff_one_minus1
    reader.skip(1);      // vui_hrd_parameters_present_flag
    return reader.ok();
}

} // namespace

int32_t EkParseHevcSps(const uint8_t* data, size_t length, SEkHevcSpsInfo* info)
{
    if (!data || !info)
        return -1;
    CEkBitReader reader(data, length);
    reader.skip(16); // NAL unit header
    reader.skip(4);  // sps_video_parameter_set_id
    const uint32_t maxSubLayersMinus1 = reader.bits(3);
    if (maxSubLayersMinus1 > kMaxSubLayersMinus1)
        return -1;
    reader.skip(1); // sps_temporal_id_nesting_flag
    if (!profileTierLevel(reader, maxSubLayersMinus1))
        return -1;
    reader.skipUe(); // sps_seq_parameter_set_id
    if (reader.ue() == 3)
        reader.skip(1); // separate_colour_plane_flag
    reader.skipUe();    // pic_width_in_luma_samples
    reader.skipUe();    // pic_height_in_luma_samples
    if (reader.flag()) {
        for (int i = 0; i < 4; ++i)
            reader.skipUe(); // conformance window offsets
    }
    reader.skipUe(); // bit_depth_luma_minus8
    reader.skipUe(); // bit_depth_chroma_minus8
    const uint32_t log2PocLsbMinus4 = reader.ue();
    if (!reader.ok() || log2PocLsbMinus4 > kMaxLog2PocLsbMinus4)
        return -1;
    const bool orderingForAll = reader.flag();
    for (uint32_t i = orderingForAll ? 0 : maxSubLayersMinus1; i <= maxSubLayersMinus1; ++i)
        for (int k = 0; k < 3; ++k)
            reader.skipUe();
    for (int i = 0; i < 6; ++i)
        reader.skipUe();                // block sizes and transform hierarchy depths
    if (reader.flag() && reader.flag()) // scaling_list_enabled, sps_scaling_list_data_present
        scalingListData(reader);
    reader.skip(2);      // amp_enabled_flag, sample_adaptive_offset_enabled_flag
    if (reader.flag()) { // pcm_enabled_flag
        reader.skip(8);
        reader.skipUe();
        reader.skipUe();
        reader.skip(1);
    }
    const uint32_t shortTermSets = reader.ue();
    std::vector<uint64_t> deltaCounts;
    for (uint32_t i = 0; i < shortTermSets; ++i)
        if (!reader.ok() || !shortTermRefPicSet(reader, i, deltaCounts))
            return -1;
    if (reader.flag()) { // long_term_ref_pics_present_flag
        const uint32_t longTermPics = reader.ue();
        const int lsbBits = int(std::min<uint32_t>(log2PocLsbMinus4 + 4, 16));
        for (uint32_t i = 0; i < longTermPics && reader.ok(); ++i)
            reader.skip(uint64_t(lsbBits) + 1);
    }
    reader.skip(2); // sps_temporal_mvp_enabled_flag, strong_intra_smoothing_enabled_flag
    info->vuiFlagBitOffset = int32_t(reader.position());
    info->vuiPresent = reader.flag();
    if (!reader.ok())
        return -1;
    if (info->vuiPresent && !vuiParameters(reader, info))
        return -1;
    return 0;
}
