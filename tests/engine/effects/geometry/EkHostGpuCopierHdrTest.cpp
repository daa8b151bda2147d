// "host_gpu_copier" uploads PQ and HLG frames into the HDR working space,
// tone-mapped into RGBA8 and kept above 1 in RGBA16F: checked against a
// float reference of the transfers, with and without "hdr-info".
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/frames/EkVideoFrameHdrInfo.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierFixture.h"

#include <optional>

namespace {

// The values these tests store in "color-transfer-characteristic".
constexpr int32_t kPq = 1, kHlg = 2;

// A filmic shoulder: 0 maps to about 0, and bright values are compressed more and more. It does
// not reach 1 by itself, so hdrReference divides by its value at the peak.
double hableCurve(double x)
{
    return (x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.5) + 0.06) - 0.06666667;
}

// HLG signal to scene light, both from 0 to 1. The square and exponential parts meet at 0.5, where
// each gives 1/12, and a signal of 1 gives 1.
double hlgEotf(double c)
{
    return c <= 0.5 ? c * c / 3 : (std::exp((c - 0.5599107) / 0.17883277) + 0.28466892) / 12;
}

// PQ signal to absolute luminance in cd/m2: 0 gives 0 and 1 gives 10000. The clamp keeps the base
// of the power from going negative, which would give NaN.
double pqEotf(double c)
{
    const double t = std::pow(std::clamp(c, 0.0, 1.0), 1 / 78.84375);
    const double x = std::max(t - 0.8359375, 0.0) / std::max(18.8515625 - 18.6875 * t, 1e-11);
    return std::max(std::pow(x, 1 / 0.1593017578125) * 10000, 0.0);
}

// A decoded PQ or HLG signal in the working space (BT.709, gamma 2.4, 1 =
// 100 cd/m2), tone-mapped for SDR targets from the transfer's peak.
std::array<double, 3> hdrReference(const std::array<double, 3>& signal, int32_t transfer,
                                   double masteringLuminance, bool toneMap)
{
    // PQ is absolute, so dividing by 100 is enough to reach working units; HLG is still relative
    // here and gets its scale below.
    std::array<double, 3> linear;
    for (size_t i = 0; i < 3; ++i)
        linear[i] = transfer == kHlg ? hlgEotf(signal[i]) : pqEotf(signal[i]) / 100;
    if (transfer == kHlg) {
        // The luma of all three channels must be taken before any is scaled. With a system gamma
        // of 1.2 on a 1000 cd/m2 display, white has luma 1 and ends at 10 working units.
        const double luma = 0.2627 * linear[0] + 0.678 * linear[1] + 0.0593 * linear[2];
        for (double& c : linear)
            c *= std::pow(luma, 0.2) * 1000 / 100;
    }
    // BT.2020 to BT.709 primaries. Each row sums to about 1, so greys stay grey, while saturated
    // colours can turn negative.
    const double toBt709[3][3] = {
        {1.6605, -0.5876, -0.0728}, {-0.1246, 1.1329, -0.0083}, {-0.0182, -0.1006, 1.1187}};
    // HLG has a fixed peak of 10 and ignores the mastering luminance; for PQ, 4000 cd/m2 gives 40.
    const double peak = transfer == kHlg ? 10 : masteringLuminance / 100;
    std::array<double, 3> result;
    for (size_t row = 0; row < 3; ++row) {
        double c =
            toBt709[row][0] * linear[0] + toBt709[row][1] * linear[1] + toBt709[row][2] * linear[2];
        // Tone mapping works on each channel in linear light, before the gamma, and puts the peak
        // at exactly 1.
        if (toneMap)
            c = hableCurve(c) / hableCurve(peak);
        // Negative channels, colours outside BT.709, become 0; a fractional power of them would be
        // NaN.
        result[row] = c > 0 ? std::pow(c, 1 / 2.4) : 0;
    }
    return result;
}

// One step of a half float at the value's magnitude.
double halfStep(double value)
{
    // A half has 11 significant bits and frexp puts the mantissa in [0.5, 1), so the step is
    // 2^(exponent - 11): 10 is 0.625 * 2^4, giving 2^-7. The floor of 2^-14 is the smallest normal
    // half, below which the step stays at 2^-24.
    int exponent = 0;
    std::frexp(std::max(std::abs(value), 1.0 / 16384), &exponent);
    return std::ldexp(1.0, exponent - 11);
}

using EkHostGpuCopierHdrTest = EkHostGpuCopierFixture;

TEST_F(EkHostGpuCopierHdrTest, PqAndHlgFramesMatchTheTransfers)
{
    const int32_t formats[] = {EK_PIXFMT_YUV420P, EK_PIXFMT_NV12, EK_PIXFMT_YUV420P10,
                               EK_PIXFMT_YUV422P10, EK_PIXFMT_P010};
    // Absent; both luminances used; a mastering value below 100 (1000 instead).
    const std::optional<std::array<float, 2>> infos[] = {
        std::nullopt, std::array<float, 2>{4000, 600}, std::array<float, 2>{50, 50}};
    // Odd sizes leave the last column and row with chroma samples of their own: 9x5 luma has 5x3
    // chroma.
    const int32_t width = 9, height = 5;
    for (const SEkCopierYuvFormat& yuv : kEkCopierYuvFormats) {
        if (std::find(std::begin(formats), std::end(formats), yuv.format) == std::end(formats))
            continue;
        std::string bytes = EkCopierTestPicture("smptehdbars", yuv.ffmpegName, width, height);
        IEkVideoFrame* input = hostFrame(yuv.format, width, height, bytes);
        ASSERT_NE(input, nullptr);
        // The 0 means limited range and has to match the false given to EkCopierYuvToRgb below.
        EkSetVideoFrameYuvColorInfo(input, EkYuvColorMatrixBt2020, 0);
        SEkImagePlanes planes;
        // These planes point into the input frame, which the copies only read, so one layout
        // serves every combination.
        input->GetHostPlanes(&planes);
        for (int32_t transfer : {kPq, kHlg})
            for (const auto& info : infos)
                for (int32_t target : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
                    SCOPED_TRACE(std::string(yuv.ffmpegName) + " transfer " +
                                 std::to_string(transfer) + " target " + std::to_string(target) +
                                 " info " + (info ? std::to_string((*info)[0]) : "none"));
                    input->SetAttribute("color-transfer-characteristic", transfer);
                    // The input is reused, so the info of the previous round is cleared first;
                    // otherwise the case without info would still carry it.
                    input->SetAttribute("hdr-info", CEkVariant());
                    if (info) {
                        // The frame keeps the values, not the record they came
                        // from: the record is gone before the upload.
                        auto record = std::make_unique<std::array<float, 2>>(*info);
                        EkSetVideoFrameHdrInfo(input, record->data());
                        record->fill(-1.0f);
                        record.reset();
                    }
                    IEkVideoFrame* output = gpuFrame(target, width, height);
                    ASSERT_EQ(copy(input, output), EkOk);
                    const EkRgbaImage actual = readBack(output, width, height);
                    // Only the first value enters the reference: 4000 is used as it is, while 50
                    // and absent info both give 1000. For HLG the reference is the same in all
                    // three cases.
                    const double mastering = info && (*info)[0] >= 100 ? (*info)[0] : 1000;
                    const bool toneMap = target == EK_PIXFMT_TEXTURE_RGBA8;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) {
                            const std::array<double, 3> expected = hdrReference(
                                EkCopierYuvToRgb(EkCopierYuvSample(planes, yuv.format, x, y),
                                                 EkYuvColorMatrixBt2020, false,
                                                 EkCopierIsTenBit(yuv.format)),
                                transfer, mastering, toneMap);
                            // Only colour is compared, not alpha. For half floats the 2e-3 limit
                            // holds up to 4; from there the step is 1/256 and takes over.
                            for (size_t c = 0; c < 3; ++c) {
                                const float value = actual[size_t((y * width + x) * 4) + c];
                                // RGBA8 within one code; half floats within 2e-3,
                                // or one step where their steps are coarser.
                                const double tolerance =
                                    toneMap ? 1 / 255.0 + 1e-4
                                            : std::max(2e-3, halfStep(expected[c]));
                                ASSERT_NEAR(value,
                                            toneMap ? std::clamp(expected[c], 0.0, 1.0)
                                                    : expected[c],
                                            tolerance)
                                    << "pixel " << x << "," << y << " channel " << c;
                            }
                        }
                }
    }
}

} // namespace

namespace {

// A luma ramp from black to white as YUV420P10 codes; chroma is neutral in
// the dark half and mildly coloured in the bright half, where it stays
// inside the BT.709 gamut that the working space keeps.
std::string tenBitRamp(int32_t width, int32_t height)
{
    const int32_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const auto luma = [&](int32_t x, int32_t y) {
        // Codes run over the limited range in reading order. With 16x6 the last index is 95, so 95
        // * 876 / 95 + 64 gives 940. The picture needs more than one pixel, or the divisor is 0.
        return 64 + (y * width + x) * 876 / (width * height - 1);
    };
    std::vector<uint16_t> codes;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            codes.push_back(uint16_t(luma(x, y)));
    // The U plane is written first, then V with the opposite sign. Bright columns cycle through
    // 504, 512 and 520 in U, and 520, 512 and 504 in V.
    for (int32_t sign : {1, -1})
        for (int32_t y = 0; y < chromaHeight; ++y)
            for (int32_t x = 0; x < chromaWidth; ++x)
                codes.push_back(
                    uint16_t(512 + (luma(2 * x, 2 * y) > 500 ? sign * (x % 3 - 1) * 8 : 0)));
    // The length is passed explicitly because the codes contain zero bytes that would end a C
    // string.
    return std::string(reinterpret_cast<const char*>(codes.data()), codes.size() * 2);
}

TEST_F(EkHostGpuCopierHdrTest, HdrFramesRoundTripThroughHalfFloat)
{
    const int32_t width = 16, height = 6;
    std::string bytes = tenBitRamp(width, height);
    IEkVideoFrame* input = hostFrame(EK_PIXFMT_YUV420P10, width, height, bytes);
    ASSERT_NE(input, nullptr);
    for (int32_t transfer : {kPq, kHlg}) {
        SCOPED_TRACE("transfer " + std::to_string(transfer));
        EkSetVideoFrameYuvColorInfo(input, EkYuvColorMatrixBt2020, 0);
        input->SetAttribute("color-transfer-characteristic", transfer);
        // The middle frame must be RGBA16F: RGBA8 would be tone-mapped and cut at 1, and the way
        // back could not restore the codes.
        IEkVideoFrame* working = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, width, height);
        ASSERT_EQ(copy(input, working), EkOk);
        IEkVideoFrame* output = hostFrame(EK_PIXFMT_YUV420P10, width, height);
        // The output gets the input's matrix, range and transfer before the copy, so that both
        // sides describe the same encoding and their codes can be compared.
        EkSetVideoFrameYuvColorInfo(output, EkYuvColorMatrixBt2020, 0);
        output->SetAttribute("color-transfer-characteristic", transfer);
        ASSERT_EQ(copy(working, output), EkOk);
        SEkImagePlanes sent, received;
        input->GetHostPlanes(&sent);
        output->GetHostPlanes(&received);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto before = EkCopierYuvSample(sent, EK_PIXFMT_YUV420P10, x, y);
                const auto after = EkCopierYuvSample(received, EK_PIXFMT_YUV420P10, x, y);
                // Scaled back to ten-bit codes, so each component may drift by two codes over both
                // conversions.
                for (size_t c = 0; c < 3; ++c)
                    ASSERT_NEAR(after[c] * 1023, before[c] * 1023, 2)
                        << "pixel " << x << "," << y << " component " << c;
            }
    }
}

} // namespace
