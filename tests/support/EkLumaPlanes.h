#pragma once

// 8-bit luma planes of renders and their PSNR, for comparing what the
// engine draws with what ffmpeg decodes.

#include <QImage>

#include <cmath>
#include <cstdint>
#include <string>

// Luma PSNR of two 8-bit planes of one size; 0 for planes that differ in
// size or are empty.
inline double EkLumaPsnr(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        squares += d * d;
    }
    const double mse = squares / double(a.size());
    return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The BT.709 luma the writer packs an opaque render into: the render's levels
// go to the file unscaled, as the source's came into the render.
inline std::string EkBt709Luma(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::string plane;
    plane.reserve(size_t(rgba.width()) * size_t(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y) {
        const uint8_t* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const uint8_t* p = row + 4 * x;
            const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            plane.push_back(char(uint8_t(std::lround(luma))));
        }
    }
    return plane;
}
