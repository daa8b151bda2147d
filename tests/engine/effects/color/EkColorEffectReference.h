#pragma once

// Test pictures with transparent columns and the numpy references of the
// colour, tone and detail effects (EkColorEffectReference.py).
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"
#include "tests/support/EkTestFolders.h"

#include <fstream>
#include <sstream>

// One frame of an ffmpeg source ("testsrc2", "smptebars") as premultiplied
// RGBA floats, top row first, whose left, middle and right thirds have the
// alphas 1, 128/255 and 0.
inline EkRgbaImage EkBandedAlphaPicture(const std::string& source, int32_t width, int32_t height)
{
    // The sources draw even sizes only.
    const std::vector<EkRgbaImage> frames =
        EkFfmpegPictures("-f lavfi -i " + source + "=size=" + std::to_string(width + width % 2) +
                             "x" + std::to_string(height + height % 2) +
                             " -frames:v 1 -vf format=rgba,crop=" + std::to_string(width) + ":" +
                             std::to_string(height) + ":0:0",
                         width, height);
    if (frames.size() != 1)
        return {};
    EkRgbaImage pixels = frames[0];
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float alpha = x * 3 < width ? 1.0f : x * 3 < 2 * width ? 128.0f / 255.0f : 0.0f;
            float* pixel = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int32_t c = 0; c < 3; ++c)
                pixel[c] = std::round(pixel[c] * alpha * 255.0f) / 255.0f;
            pixel[3] = alpha;
        }
    return pixels;
}

// The picture the numpy script computes for the effect `kind` with the JSON
// parameters; `outputPixels` pixels (the input's count when 0).
inline EkRgbaImage EkNumpyPictureReference(const std::string& script, const std::string& kind,
                                           const EkRgbaImage& picture, int32_t width,
                                           int32_t height, const std::string& parameters,
                                           size_t outputPixels = 0)
{
    const std::string folder = EkTestFolder();
    const std::string input = folder + "/reference-in.f32";
    const std::string output = folder + "/reference-out.f32";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()),
               std::streamsize(picture.size() * sizeof(float)));
    int status = 0;
    const std::string log = EkRunPythonScript(
        script, {kind, input, output, std::to_string(width), std::to_string(height), parameters},
        &status);
    EXPECT_EQ(status, 0) << log;
    EkRgbaImage result((outputPixels ? outputPixels : picture.size() / 4) * 4);
    std::ifstream(output, std::ios::binary)
        .read(reinterpret_cast<char*>(result.data()),
              std::streamsize(result.size() * sizeof(float)));
    return result;
}

// The picture numpy computes for the colour effect `kind`.
inline EkRgbaImage EkColorEffectReference(const std::string& kind, const EkRgbaImage& picture,
                                          int32_t width, int32_t height,
                                          const std::string& parameters, size_t outputPixels = 0)
{
    return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                       "/EkColorEffectReference.py",
                                   kind, picture, width, height, parameters, outputPixels);
}

// Every channel within `largest` codes of 255 of the reference and 99.9 % of
// them within `mostly`; RGBA8 results are compared with the reference
// clamped to 0..1.
inline void EkExpectCodesWithin(const EkRgbaImage& actual, const EkRgbaImage& reference,
                                float largest, float mostly, bool clampReference,
                                const std::string& what)
{
    ASSERT_EQ(actual.size(), reference.size()) << what;
    std::vector<float> codes;
    size_t worst = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        const float expected = clampReference ? std::clamp(reference[i], 0.0f, 1.0f) : reference[i];
        ASSERT_TRUE(std::isfinite(actual[i])) << what << ", value " << i;
        codes.push_back(std::fabs(actual[i] - expected) * 255.0f);
        if (codes.back() > codes[worst])
            worst = i;
    }
    EXPECT_LE(codes[worst], largest + 1e-2f)
        << what << ": pixel " << worst / 4 << " channel " << worst % 4 << " is "
        << actual[worst] * 255.0f << ", numpy " << reference[worst] * 255.0f;
    std::vector<float> sorted = codes;
    const size_t rank = size_t(double(sorted.size() - 1) * 0.999);
    std::nth_element(sorted.begin(), sorted.begin() + long(rank), sorted.end());
    EXPECT_LE(sorted[rank], mostly + 1e-2f) << what << ": 99.9th percentile";
}

// The JSON text of name/value pairs.
inline std::string EkJson(std::initializer_list<std::pair<const char*, double>> values)
{
    std::ostringstream text;
    text << "{";
    const char* separator = "";
    for (const auto& [name, value] : values) {
        text << separator << '"' << name << "\": " << value;
        separator = ", ";
    }
    text << "}";
    return text.str();
}
