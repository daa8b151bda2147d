#include "engine/face/tracker/EkTensorConverters.h"

#include <cstring>

namespace {

// One row of four-byte pixels, channels taken at the byte offsets first,
// second and third; four pixels per step, then the tail one by one.
template <int First, int Second, int Third>
void pixelsToTensor(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                    float* destination, const float mean[3], const float scale[3])
{
    const float m0 = mean[0], m1 = mean[1], m2 = mean[2];
    const float s0 = scale[0], s1 = scale[1], s2 = scale[2];
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<intptr_t>(y) * lineSize;
        float* out = destination + static_cast<intptr_t>(y) * width * 3;
        int32_t x = 0;
        for (; x + 4 <= width; x += 4, in += 16, out += 12) {
            for (int k = 0; k < 4; ++k) {
                out[3 * k + 0] = (float(in[4 * k + First]) - m0) * s0;
                out[3 * k + 1] = (float(in[4 * k + Second]) - m1) * s1;
                out[3 * k + 2] = (float(in[4 * k + Third]) - m2) * s2;
            }
        }
        for (; x < width; ++x, in += 4, out += 3) {
            out[0] = (float(in[First]) - m0) * s0;
            out[1] = (float(in[Second]) - m1) * s1;
            out[2] = (float(in[Third]) - m2) * s2;
        }
    }
}

} // namespace

void EkPixelsToTensorRGBA(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3])
{
    pixelsToTensor<0, 1, 2>(source, lineSize, width, height, destination, mean, scale);
}

void EkPixelsToTensorARGB(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3])
{
    pixelsToTensor<1, 2, 3>(source, lineSize, width, height, destination, mean, scale);
}

void EkPixelsToTensorBGRA(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3])
{
    pixelsToTensor<2, 1, 0>(source, lineSize, width, height, destination, mean, scale);
}

void EkBytesToTensor(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                     float* destination, float mean, float scale)
{
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<intptr_t>(y) * lineSize;
        float* out = destination + static_cast<intptr_t>(y) * width;
        int32_t x = 0;
        for (; x + 16 <= width; x += 16)
            for (int k = 0; k < 16; ++k)
                out[x + k] = (float(in[x + k]) - mean) * scale;
        for (; x < width; ++x)
            out[x] = (float(in[x]) - mean) * scale;
    }
}

void EkCopyRowsPadded(uint8_t* destination, int32_t destinationRows, int32_t destinationLineSize,
                      const uint8_t* source, int32_t sourceWidth, int32_t sourceRows,
                      int32_t sourceLineSize, int32_t leftPadding, int32_t topPadding,
                      int32_t bytesPerPixel, uint8_t fill)
{
    const size_t left = size_t(leftPadding) * bytesPerPixel;
    const size_t content = size_t(sourceWidth) * bytesPerPixel;
    for (int32_t i = 0; i < destinationRows; ++i) {
        uint8_t* row = destination + static_cast<intptr_t>(i) * destinationLineSize;
        const int32_t sourceRow = i - topPadding;
        if (sourceRow < 0 || sourceRow >= sourceRows) {
            std::memset(row, fill, size_t(destinationLineSize));
            continue;
        }
        std::memset(row, fill, left);
        std::memcpy(row + left, source + static_cast<intptr_t>(sourceRow) * sourceLineSize, content);
        std::memset(row + left + content, fill, size_t(destinationLineSize) - left - content);
    }
}
