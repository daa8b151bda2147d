/*
 * Runs the copier on real pictures and gives tests two independent references to hold its output
 * against. A picture goes from EkCopierTestPicture into hostFrame, through copy into a GPU frame,
 * and out of readBack as floats. Expected values come either from EkCopierYuvSample followed by
 * EkCopierYuvToRgb, or from libswscale through EkSwscaleYuvToRgba. The fixture owns the GL context
 * and the rig, and the rig owns the frames, so tests use frames without releasing them.
 */
#pragma once

// "host_gpu_copier" on a render context of llvmpipe, with frames made from
// raw pictures that ffmpeg writes and read back as floats.
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierRig.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One frame of an ffmpeg source ("testsrc2", "smptehdbars") in a raw pixel
// format, rows packed tightly. The sources only make even sizes: odd ones
// are cropped from RGBA.
inline std::string EkCopierTestPicture(const std::string& source, const char* ffmpegFormat,
                                       int32_t width, int32_t height)
{
    // The source is asked for one pixel larger each way, then cut: 9x5 comes from a 10x6 source.
    // The crop runs in RGBA because that has no subsampled chroma to force even sizes; the target
    // format comes only after it.
    return EkReadCommandOutput(
        "ffmpeg -v error -f lavfi -i " + source + "=size=" + std::to_string(width + 1) + "x" +
        std::to_string(height + 1) + " -frames:v 1 -vf format=rgba,crop=" + std::to_string(width) +
        ":" + std::to_string(height) + ":0:0,format=" + ffmpegFormat + " -f rawvideo -");
}

// The host formats the copier takes as YUV, with ffmpeg's and libswscale's names.
struct SEkCopierYuvFormat {
    int32_t format;
    const char* ffmpegName;
    AVPixelFormat avFormat;
};
// The ten-bit entries name little-endian layouts, which EkCopierYuvSample reads as native 16-bit
// words, so it relies on a little-endian host.
constexpr SEkCopierYuvFormat kEkCopierYuvFormats[] = {
    {EK_PIXFMT_YUV420P, "yuv420p", AV_PIX_FMT_YUV420P},
    {EK_PIXFMT_YUYV422, "yuyv422", AV_PIX_FMT_YUYV422},
    {EK_PIXFMT_NV12, "nv12", AV_PIX_FMT_NV12},
    {EK_PIXFMT_NV21, "nv21", AV_PIX_FMT_NV21},
    {EK_PIXFMT_YUV420P10, "yuv420p10le", AV_PIX_FMT_YUV420P10LE},
    {EK_PIXFMT_YUV422P10, "yuv422p10le", AV_PIX_FMT_YUV422P10LE},
    {EK_PIXFMT_P010, "p010le", AV_PIX_FMT_P010LE},
};

// Y, U and V of one pixel as fractions of the largest code (255 or 1023).
inline std::array<double, 3> EkCopierYuvSample(const SEkImagePlanes& planes, int32_t format, int x,
                                               int y)
{
    // The index counts bytes from the row's start, and lineSizes is the row stride, which may be
    // larger than the visible row.
    const auto byte = [&](int plane, int row, int index) {
        return double(planes.planes[plane][ptrdiff_t(row) * planes.lineSizes[plane] + index]);
    };
    // Here the index counts 16-bit samples, hence the doubling. memcpy avoids reading a uint16_t
    // through a byte pointer that may be unaligned.
    const auto word = [&](int plane, int row, int index) {
        uint16_t value;
        std::memcpy(&value,
                    planes.planes[plane] + ptrdiff_t(row) * planes.lineSizes[plane] + 2 * index, 2);
        return double(value);
    };
    switch (format) {
    case EK_PIXFMT_YUYV422:
        // Two pixels share four bytes, Y0 U Y1 V. For x = 5 the group starts at byte 8, so luma is
        // byte 10, U byte 9 and V byte 11.
        return {byte(0, y, x / 2 * 4 + x % 2 * 2) / 255, byte(0, y, x / 2 * 4 + 1) / 255,
                byte(0, y, x / 2 * 4 + 3) / 255};
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21: {
        const bool vFirst = format == EK_PIXFMT_NV21;
        // Chroma pairs sit in one half-height plane. For x = 5 the pair starts at byte 4: NV12 has
        // U there and V at 5, NV21 the other way round.
        return {byte(0, y, x) / 255, byte(1, y / 2, x / 2 * 2 + (vFirst ? 1 : 0)) / 255,
                byte(1, y / 2, x / 2 * 2 + (vFirst ? 0 : 1)) / 255};
    }
    case EK_PIXFMT_YUV420P10:
    case EK_PIXFMT_YUV422P10: {
        // 4:2:2 halves chroma only across, so each luma row has its own chroma row; 4:2:0 shares
        // one between two rows.
        const int row = format == EK_PIXFMT_YUV422P10 ? y : y / 2;
        return {word(0, y, x) / 1023, word(1, row, x / 2) / 1023, word(2, row, x / 2) / 1023};
    }
    case EK_PIXFMT_P010:
        // P010 keeps its ten bits at the top of each word, so the shift brings 65472 down to 1023
        // before the division.
        return {double(int(word(0, y, x)) >> 6) / 1023,
                double(int(word(1, y / 2, x / 2 * 2)) >> 6) / 1023,
                double(int(word(1, y / 2, x / 2 * 2 + 1)) >> 6) / 1023};
    default:
        // What remains is YUV420P: three 8-bit planes with chroma halved both ways.
        return {byte(0, y, x) / 255, byte(1, y / 2, x / 2) / 255, byte(2, y / 2, x / 2) / 255};
    }
}

inline bool EkCopierIsTenBit(int32_t format)
{
    return format == EK_PIXFMT_YUV420P10 || format == EK_PIXFMT_YUV422P10 ||
           format == EK_PIXFMT_P010;
}

// R, G, B of Y, U, V fractions by the copier's colour matrices: matrix 0
// BT.709, 1 BT.601, 2 BT.2020.
inline std::array<double, 3> EkCopierYuvToRgb(const std::array<double, 3>& yuv, int32_t matrix,
                                              bool fullRange, bool tenBit)
{
    // a, vr, ug, vg, ub for BT.709, BT.601 and BT.2020, limited then full range.
    static const double kFactors[2][3][5] = {{{1.16438, 1.79274, 0.21325, 0.53291, 2.1124},
                                              {1.16438, 1.59603, 0.39176, 0.81297, 2.01723},
                                              {1.16438, 1.67867, 0.18733, 0.65042, 2.14177}},
                                             {{1.0, 1.581, 0.18806, 0.46997, 1.86291},
                                              {1.0, 1.40752, 0.34549, 0.71695, 1.77898},
                                              {1.0, 1.199, 0.189, 0.464, 2.158}}};
    // The matrix indexes the table directly and must be 0, 1 or 2.
    const double* f = kFactors[fullRange ? 1 : 0][matrix];
    // Offsets are fractions of the largest code, like the samples. Limited 8-bit white is code
    // 235: (235 - 16) / 255 times 1.16438 gives 1.
    const double lumaOffset = fullRange ? 0.0 : tenBit ? 64.0 / 1023 : 16.0 / 255;
    const double chromaOffset = tenBit ? 512.0 / 1023 : 128.0 / 255;
    const double y = yuv[0] - lumaOffset, u = yuv[1] - chromaOffset, v = yuv[2] - chromaOffset;
    // The sums are not clamped, so a YUV triple outside the RGB cube gives values below 0 or above
    // 1.
    return {f[0] * y + f[1] * v, f[0] * y - f[2] * u - f[3] * v, f[0] * y + f[4] * u};
}

// A test name's part for an engine GL context profile.
inline std::string EkCopierProfileName(int32_t profile)
{
    // Any profile other than ES 2 is named "Core".
    return profile == EkOpenGLES2Profile ? "ES" : "Core";
}

class EkHostGpuCopierFixture : public ::testing::Test {
protected:
    // Uses the core profile; a derived fixture can call setUpOn with another one instead.
    void SetUp() override { setUpOn(EkOpenGLCoreProfile); }
    // A failed assertion returns early and counts as a fatal failure of SetUp, so gtest skips the
    // test body and no test sees a null copier.
    void setUpOn(int32_t profile)
    {
        m_context = std::make_unique<XraOglTestContext>(profile);
        ASSERT_TRUE(*m_context);
        // The rig works on the context current on this thread, so the context has to be made
        // first. The pool size is 64 MiB.
        m_rig = std::make_unique<CEkHostGpuCopierRig>(64ull << 20);
        ASSERT_TRUE(*m_rig);
        m_copier = m_rig->copier;
        m_gpuAllocator = m_rig->gpuAllocator;
    }
    void TearDown() override
    {
        // The rig goes first, as its frames and copier hold GL resources that must be released
        // while the context still exists.
        m_rig.reset();
        m_context.reset();
    }

    EkResult copy(IEkVideoFrame* input, IEkVideoFrame* output)
    {
        return m_rig->copy(input, output);
    }

    // A null frame is reported as a failure but does not stop the test, so callers still check the
    // pointer before using it.
    IEkVideoFrame* frame(IEkVideoFrameAllocator* allocator, int32_t format, int32_t width,
                         int32_t height, int32_t rotation = 0)
    {
        IEkVideoFrame* made = m_rig->frame(allocator, format, width, height, rotation);
        EXPECT_NE(made, nullptr);
        return made;
    }
    IEkVideoFrame* gpuFrame(int32_t format, int32_t width, int32_t height)
    {
        return frame(m_gpuAllocator, format, width, height);
    }
    IEkVideoFrame* hostFrame(int32_t format, int32_t width, int32_t height)
    {
        return frame(m_rig->hostAllocator, format, width, height);
    }

    // A host frame holding `bytes`, laid out tightly as ffmpeg writes them.
    IEkVideoFrame* hostFrame(int32_t format, int32_t width, int32_t height, std::string& bytes)
    {
        IEkVideoFrame* made = hostFrame(format, width, height);
        if (!made)
            return nullptr;
        // The alignment of 1 means rows without padding, so a picture of another size or format
        // shows up here as a wrong byte count.
        EXPECT_EQ(bytes.size(), EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1));
        SEkImagePlanes source, destination;
        EkcGetImagePlanesLayout(&source, reinterpret_cast<uint8_t*>(bytes.data()), format,
                                uint32_t(width), uint32_t(height), 1);
        // The frame has its own line sizes, which may include padding, so the picture is copied
        // plane by plane and not as one block.
        made->GetHostPlanes(&destination);
        EkcCopyImage(&source, &destination, format, uint32_t(width), uint32_t(height));
        return made;
    }

    // A GPU frame holding RGBA floats, its rows stored bottom-up when asked.
    IEkVideoFrame* gpuFrame(int32_t format, int32_t width, int32_t height,
                            const EkRgbaImage& pixels, bool bottomUp)
    {
        IEkVideoFrame* made = gpuFrame(format, width, height);
        if (!made)
            return nullptr;
        auto* texture = static_cast<CXraOglTexture*>(made->GetTexture());
        // Pixels must hold width * height * 4 values, top row first and without padding.
        const size_t rowValues = size_t(width) * 4;
        std::vector<uint16_t> halves;
        std::vector<uint8_t> bytes;
        for (int32_t row = 0; row < height; ++row) {
            // With five rows stored bottom-up, texture row 0 takes picture row 4 and row 4 takes
            // picture row 0.
            const int32_t from = bottomUp ? height - 1 - row : row;
            for (size_t i = 0; i < rowValues; ++i) {
                const float value = pixels[size_t(from) * rowValues + i];
                halves.push_back(EkFloatToHalf(value));
                // Bytes are clamped before rounding, so 1.5 becomes 255 and 0.5 becomes 128. The
                // halves above keep values beyond 1.
                bytes.push_back(uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)));
            }
        }
        // Both buffers are filled, and the format picks one. Any format but RGBA16F is uploaded as
        // four bytes a pixel, so the row pitch for width 9 is 36 bytes instead of 72.
        const bool half = format == EK_PIXFMT_TEXTURE_RGBA16F;
        (*m_context)
            ->UploadTexture(texture,
                            half ? static_cast<const void*>(halves.data())
                                 : static_cast<const void*>(bytes.data()),
                            uint32_t(width) * (half ? 8 : 4), 0, 0, uint32_t(width),
                            uint32_t(height), 0, 0);
        // The orientation has to agree with the row order used above; otherwise the frame would
        // describe a flipped picture.
        texture->SetOrientation(bottomUp ? XraOrientationBottomUp : XraOrientationTopDown);
        return made;
    }

    // The GPU frame's pixels as floats, first texture row first.
    EkRgbaImage readBack(IEkVideoFrame* gpuFrame, int32_t width, int32_t height)
    {
        const size_t count = size_t(width * height * 4);
        EkRgbaImage pixels;
        CXraTexture* texture = gpuFrame->GetTexture();
        // Half floats are widened without clamping, so HDR values above 1 survive the read-back.
        if (gpuFrame->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F) {
            std::vector<uint16_t> halves(count);
            (*m_context)
                ->DownloadTexture(texture, halves.data(), uint32_t(width) * 8, 0, 0,
                                  uint32_t(width), uint32_t(height), 0, 0);
            for (uint16_t half : halves)
                pixels.push_back(EkHalfToFloat(half));
            return pixels;
        }
        // Other formats are read as four bytes a pixel and scaled so that 255 becomes 1.
        std::vector<uint8_t> bytes(count);
        (*m_context)
            ->DownloadTexture(texture, bytes.data(), uint32_t(width) * 4, 0, 0, uint32_t(width),
                              uint32_t(height), 0, 0);
        for (uint8_t byte : bytes)
            pixels.push_back(byte / 255.0f);
        return pixels;
    }

    // Declared before the rig so that it also outlives the rig when members are destroyed in
    // reverse order.
    std::unique_ptr<XraOglTestContext> m_context;
    std::unique_ptr<CEkHostGpuCopierRig> m_rig;
    // The copier and allocator are borrowed from the rig and dangle once TearDown has reset it.
    IEkVideoEffect* m_copier = nullptr;
    IEkVideoFrameAllocator* m_gpuAllocator = nullptr;
};

// libswscale's nearest-sample conversion of a tightly packed image, the YUV
// side with the matrix (0 BT.709, 1 BT.601, 2 BT.2020) and range given.
inline std::vector<uint8_t> EkSwscaleConvert(const uint8_t* source, AVPixelFormat sourceFormat,
                                             AVPixelFormat format, int width, int height,
                                             int32_t matrix, bool fullRange, size_t bytes)
{
    // The caller gives the output size in bytes, which must cover the whole packed image in the
    // target format.
    std::vector<uint8_t> result(bytes);
    // Source and target have the same size, so nothing is scaled; SWS_POINT takes the nearest
    // chroma sample instead of blending neighbours.
    SwsContext* context = sws_getContext(width, height, sourceFormat, width, height, format,
                                         SWS_POINT, nullptr, nullptr, nullptr);
    // An empty result tells the caller that libswscale could not make the conversion.
    if (!context)
        return {};
    const int* coefficients = sws_getCoefficients(matrix == 0   ? SWS_CS_ITU709
                                                  : matrix == 2 ? SWS_CS_BT2020
                                                                : SWS_CS_ITU601);
    const bool toRgb = format == AV_PIX_FMT_RGBA;
    // The RGB side is always full range, so the given range goes to the source when converting to
    // RGBA and to the target otherwise. Brightness 0 and contrast and saturation of 1 << 16, which
    // is 1.0 in 16.16 fixed point, leave the colours unadjusted.
    sws_setColorspaceDetails(context, coefficients, toRgb ? fullRange : 1, coefficients,
                             toRgb ? 1 : fullRange, 0, 1 << 16, 1 << 16);
    uint8_t* sourcePlanes[4] = {};
    int sourceLines[4] = {};
    av_image_fill_arrays(sourcePlanes, sourceLines, source, sourceFormat, width, height, 1);
    uint8_t* planes[4] = {};
    int lines[4] = {};
    av_image_fill_arrays(planes, lines, result.data(), format, width, height, 1);
    sws_scale(context, sourcePlanes, sourceLines, 0, height, planes, lines);
    sws_freeContext(context);
    return result;
}

// libswscale's RGBA of a YUV image whose chroma is first spread over its
// pixels as the copier samples it, so that only matrix and range are compared.
inline std::vector<uint8_t> EkSwscaleYuvToRgba(const SEkImagePlanes& planes, int32_t format,
                                               int width, int height, int32_t matrix,
                                               bool fullRange)
{
    const bool tenBit = EkCopierIsTenBit(format);
    const size_t count = size_t(width) * size_t(height);
    // Three full-size planes, one after another, as 4:4:4 needs; libswscale then has no chroma
    // left to place or interpolate.
    std::vector<uint16_t> full(3 * count);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<double, 3> yuv = EkCopierYuvSample(planes, format, x, y);
            // Multiplying by the largest code undoes the division in EkCopierYuvSample, and
            // rounding absorbs the floating-point error, so the original code comes back exactly.
            for (size_t plane = 0; plane < 3; ++plane)
                full[plane * count + size_t(y * width + x)] =
                    uint16_t(std::lround(yuv[plane] * (tenBit ? 1023 : 255)));
        }
    std::vector<uint8_t> bytes;
    // Ten-bit codes keep their two bytes each; 8-bit codes are narrowed to one byte, which loses
    // nothing as they do not exceed 255.
    if (tenBit) {
        bytes.resize(full.size() * 2);
        std::memcpy(bytes.data(), full.data(), bytes.size());
    }
    else {
        bytes.assign(full.begin(), full.end());
    }
    return EkSwscaleConvert(bytes.data(), tenBit ? AV_PIX_FMT_YUV444P10LE : AV_PIX_FMT_YUV444P,
                            AV_PIX_FMT_RGBA, width, height, matrix, fullRange, count * 4);
}
