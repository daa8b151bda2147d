/*
 * Turns a LUT path into textures that the effect can sample. EkLoadLutTable branches on the
 * extension: an image is kept as it is and measured for its tile count, while a LUT file is
 * repacked into a strip plus a 256-texel shaper. The level helpers rely on the strictly rising
 * levels that CEkLutFileReader enforces. A failure on either path yields null, not a half-filled
 * table.
 */
#include "engine/effects/color/EkLutTable.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkLutFileReader.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/worker/EkTextureUploads.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kUniformTolerance = 1.0f / 512.0f;

std::unique_ptr<SEkLutTable> loadPngTable(const CEkString& path,
                                          IEkVideoEffectResourceManager* manager)
{
    auto table = std::make_unique<SEkLutTable>();
    table->table = CXraRef<CXraTexture>::Adopt(EkLoadImageFileToTexture(path, manager));
    if (!table->table)
        return nullptr;
    table->quads = EkLutPngQuads(table->table->GetSize());
    if (table->quads == 0) {
        return nullptr;
    }
    table->png = true;
    return table;
}

std::unique_ptr<SEkLutTable> loadFileTable(const CEkString& path, CXraContext* context)
{
    const CEkLutFileReader reader(path);
    // Curve files stop here, since the strip needs N^3 entries and curves hold N.
    if (!reader.isValid() || !reader.is3D())
        return nullptr;
    const uint32_t n = reader.size();
    const uint32_t width = n * n;
    std::vector<uint8_t> texels(size_t(width) * n * 4);
    const uint8_t* entry = reader.data();
    // Entries come blue fastest, then green, then red, so a straight copy already gives the strip.
    // With N = 33, red 1, green 2, blue 3 is entry 1089 + 66 + 3 = 1158, which lands in row 1 at x
    // = 69.
    for (size_t i = 0; i < size_t(width) * n; ++i, entry += 3) {
        std::copy_n(entry, 3, &texels[i * 4]);
        texels[i * 4 + 3] = 255;
    }
    auto table = std::make_unique<SEkLutTable>();
    table->size = n;
    table->uniformLevels = EkLutLevelsAreUniform(reader.levelValues(), n);
    table->table = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, SXraSize{int32_t(width), int32_t(n)}, 1, 0));
    table->shaper =
        CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatR8, SXraSize{256, 1}, 1, 0));
    const std::array<uint8_t, 256> shaper = EkLutShaperBytes(reader.levelValues(), n);
    if (!table->table || !table->shaper ||
        !context->UploadTexture(table->table.Get(), texels.data(), width * 4, 0, 0, width, n, 0,
                                0) ||
        !context->UploadTexture(table->shaper.Get(), shaper.data(), 256, 0, 0, 256, 1, 0, 0))
        return nullptr;
    return table;
}

} // namespace

bool EkLutLevelsAreUniform(const float* levels, uint32_t n)
{
    // One level cannot be near both 0 and 1, so N = 1 returns here. Levels 0, 0.25, 1 get past
    // this test, but their steps of 0.25 and 0.75 differ by 0.5 and fail the last one.
    if (std::fabs(levels[n - 1] - 1.0f) > kUniformTolerance ||
        std::fabs(levels[0]) > kUniformTolerance)
        return false;
    float smallest = 0.0f, largest = 0.0f;
    for (uint32_t k = 0; k + 1 < n; ++k) {
        const float step = levels[k + 1] - levels[k];
        smallest = k == 0 ? step : std::min(smallest, step);
        largest = k == 0 ? step : std::max(largest, step);
    }
    return largest - smallest <= kUniformTolerance;
}

std::array<uint8_t, 256> EkLutShaperBytes(const float* levels, uint32_t n)
{
    const auto centre = [n](uint32_t k) { return (float(k) + 0.5f) / float(n); };
    std::array<uint8_t, 256> bytes{};
    uint32_t k = 0;
    for (int j = 0; j < 256; ++j) {
        const float v = float(j) / 255.0f;
        // k never moves back, because both v and the levels rise. After the loop v is above
        // levels[k - 1], if there is one, and at or below levels[k], unless k has reached n.
        while (k < n && v > levels[k])
            ++k;
        float position;
        if (k == n)
            position = centre(n - 1);
        else if (k == 0 || std::fabs(v - levels[k]) <= 1e-5f)
            position = centre(k);
        else
            position = centre(k - 1) + (centre(k) - centre(k - 1)) * (v - levels[k - 1]) /
                                           (levels[k] - levels[k - 1]);
        // Levels 0, 0.25, 1 have the centres 1/6, 1/2 and 5/6. Byte 128 is v = 0.502, which gives
        // 0.5 + 0.333 x 0.252 / 0.75 = 0.612 and is stored as 156, since the cast truncates.
        bytes[size_t(j)] = uint8_t(255.0f * position);
    }
    return bytes;
}

int32_t EkLutPngQuads(const SXraSize& size)
{
    if (size.width != size.height)
        return 0;
    // Rounding absorbs an inexact cube root, and the integer product then decides: 512 gives 8,
    // while 100 rounds to 5 and is refused because 125 differs.
    const int32_t quads = int32_t(std::lround(std::cbrt(double(size.width))));
    return quads >= 2 && quads * quads * quads == size.width ? quads : 0;
}

std::unique_ptr<SEkLutTable> EkLoadLutTable(const CEkString& path,
                                            IEkVideoEffectResourceManager* manager)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (path.isEmpty() || !context)
        return nullptr;
    if (path.endsWith(CEkLatin1String(".png"), CaseInsensitive))
        return loadPngTable(path, manager);
    return loadFileTable(path, context);
}
