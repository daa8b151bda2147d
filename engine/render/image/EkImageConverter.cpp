/*
 * Converts images between pixel formats by looking the pair up in a constant route table and
 * chaining one to three direct steps. Each intermediate image lives in a scratch buffer of the
 * caller's state, which is kept between calls and reused, so one state must not serve two
 * conversions at once. The state has to be initialised before the first conversion and released
 * after the last.
 */
#include "engine/render/image/EkImageConverter.h"

#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkScratchBuffer.h"

#include "engine/core/log/EkMessageLogger.h"

#include <array>
#include <map>
#include <utility>

namespace {

using SRoute = std::array<int32_t, 2>;
// The slots are filled from the front and the first EK_PIXFMT_NONE ends the route, so this one
// leaves the loop in EkcConvertImage without a single pass.
constexpr SRoute kDirect = {EK_PIXFMT_NONE, EK_PIXFMT_NONE};
constexpr SRoute kVia0 = {EK_PIXFMT_YUV420P, EK_PIXFMT_NONE};
constexpr SRoute kVia10 = {EK_PIXFMT_RGBA, EK_PIXFMT_NONE};
constexpr SRoute kVia0And10 = {EK_PIXFMT_YUV420P, EK_PIXFMT_RGBA};

// Every supported pair and its intermediate formats; equal formats always
// copy.
const std::map<std::pair<int32_t, int32_t>, SRoute> EkcConversionRoutes = [] {
    std::map<std::pair<int32_t, int32_t>, SRoute> routes;
    // This order gives the seven columns of every row passed to add; reordering it means
    // reordering all the rows too.
    const int32_t destinations[] = {EK_PIXFMT_YUV420P, EK_PIXFMT_NV12, EK_PIXFMT_NV21,
                                    EK_PIXFMT_RGB24,   EK_PIXFMT_ARGB, EK_PIXFMT_RGBA,
                                    EK_PIXFMT_BGRA};
    auto add = [&](int32_t source, const SRoute(&row)[7]) {
        for (int i = 0; i < 7; ++i)
            if (source != destinations[i])
                routes[{source, destinations[i]}] = row[i];
    };
    // Sources whose only direct step is to YUV420P.
    const SRoute throughYuv420p[] = {kDirect, kVia0, kVia0, kVia0, kVia0And10, kVia0, kVia0And10};
    add(EK_PIXFMT_YUV420P, {kDirect, kDirect, kDirect, kDirect, kVia10, kDirect, kVia10});
    add(EK_PIXFMT_YUYV422, {kDirect, kDirect, kDirect, kVia0, kVia0And10, kVia0, kVia0And10});
    // YUV422P to BGRA, for example, takes the last column: to YUV420P, then RGBA, then BGRA.
    for (int32_t source : {EK_PIXFMT_YUV422P, EK_PIXFMT_UYVY422, EK_PIXFMT_GRAY8})
        add(source, throughYuv420p);
    for (int32_t source : {EK_PIXFMT_NV12, EK_PIXFMT_NV21})
        add(source, {kDirect, kDirect, kDirect, kDirect, kVia10, kDirect, kVia10});
    add(EK_PIXFMT_RGBA, {kDirect, kDirect, kDirect, kDirect, kDirect, kDirect, kDirect});
    // BGRA has just these three destinations; any other, such as NV21, finds no route and the
    // conversion fails.
    routes[{EK_PIXFMT_BGRA, EK_PIXFMT_YUV420P}] = kVia10;
    routes[{EK_PIXFMT_BGRA, EK_PIXFMT_NV12}] = kVia10;
    routes[{EK_PIXFMT_BGRA, EK_PIXFMT_RGBA}] = kDirect;
    return routes;
}();

} // namespace

// Overwrites the state without freeing anything, so a state that already holds buffers must be
// released first or they leak.
void EkcInitImageConverter(SEkImageConverter* state)
{
    *state = SEkImageConverter();
}

void EkcReleaseScratchBuffers(SEkImageConverter* state)
{
    // The scaling and row buffers stay allocated, so a scaler sharing this state keeps its memory.
    for (int i = 0; i < 2; ++i)
        EkcFreeScratchBuffer(&state->conversionScratch[i], &state->conversionScratchSize[i]);
}

void EkcReleaseImageConverter(SEkImageConverter* state)
{
    EkcReleaseScratchBuffers(state);
    for (int i = 0; i < 2; ++i)
        EkcFreeScratchBuffer(&state->scalingScratch[i], &state->scalingScratchSize[i]);
    EkcFreeScratchBuffer(&state->rowScratch, &state->rowScratchSize);
}

bool EkcFindConversionRoute(int32_t sourceFormat, int32_t destinationFormat)
{
    return EkcConversionRoutes.count({sourceFormat, destinationFormat}) != 0;
}

bool EkcConvertImage(SEkImageConverter* state, const SEkImagePlanes* source, int32_t sourceFormat,
                     uint32_t width, uint32_t height, const SEkImagePlanes* destination,
                     int32_t destinationFormat, int matrix, int fullRange)
{
    // Comes before the route lookup because the table holds no equal pairs; it also comes before
    // the size check, so an empty image of equal formats returns true.
    if (sourceFormat == destinationFormat) {
        EkcCopyImage(source, destination, sourceFormat, width, height);
        return true;
    }
    const auto route = EkcConversionRoutes.find({sourceFormat, destinationFormat});
    if (route == EkcConversionRoutes.end()) {
        EkDebugLogError("Pixel format conversion from %d to %d is not supported!", sourceFormat,
                        destinationFormat);
        return false;
    }
    if (width == 0 || height == 0)
        return false;
    SEkImagePlanes intermediate[2];
    const SEkImagePlanes* current = source;
    int32_t currentFormat = sourceFormat;
    for (int step = 0; step < 2 && route->second[step] != EK_PIXFMT_NONE; ++step) {
        const int32_t format = route->second[step];
        // Each step has its own buffer, since the second step reads the first image while it
        // writes its own. The size must be computed with the same alignment of 64 as the layout
        // below, or the planes would run past the buffer.
        if (!EkcEnsureScratchBuffer(&state->conversionScratch[step],
                                    &state->conversionScratchSize[step],
                                    EkcGetImageBufferSize(format, width, height, 64)))
            return false;
        // The buffer pointer is read only after the call above, which may have replaced it while
        // growing.
        EkcSetupImagePlanes(&intermediate[step], state->conversionScratch[step], format, width,
                            height, 64);
        if (!EkcConvertImageDirect(state, current, currentFormat, width, height,
                                   &intermediate[step], format, matrix, fullRange))
            return false;
        current = &intermediate[step];
        currentFormat = format;
    }
    // Only this last step writes to the destination, so a failure in an earlier one leaves it
    // untouched. On a direct route current is still the source.
    return EkcConvertImageDirect(state, current, currentFormat, width, height, destination,
                                 destinationFormat, matrix, fullRange);
}
