#include "engine/inference/runtime/XnTensorConvert.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"

#include <cstdint>
#include <cstring>

namespace {

using Layout = CXnTensorLayout;

// One batch of a 4-byte and of a 1-byte packing.
struct BatchKernels {
    void (*floats)(float*, const float*, int, int);
    void (*bytes)(uint8_t*, const uint8_t*, int, int);
};

// The packing between a plain layout and NC4HW4, or none.
const BatchKernels* PackingBetween(Layout from, Layout to)
{
    static const BatchKernels pack = {PackC4, PackC4Bytes};
    static const BatchKernels unpack = {UnpackC4, UnpackC4Bytes};
    static const BatchKernels packLast = {PackC4FromChannelLast, PackC4FromChannelLastBytes};
    static const BatchKernels unpackLast = {UnpackC4ToChannelLast, UnpackC4ToChannelLastBytes};
    if (from == Layout::NCHW && to == Layout::NC4HW4)
        return &pack;
    if (from == Layout::NC4HW4 && to == Layout::NCHW)
        return &unpack;
    if (from == Layout::NHWC && to == Layout::NC4HW4)
        return &packLast;
    if (from == Layout::NC4HW4 && to == Layout::NHWC)
        return &unpackLast;
    return nullptr;
}

long BatchElements(Layout layout, int area, int channels)
{
    const long counted = layout == Layout::NC4HW4 ? (channels + 3) / 4 * 4 : channels;
    return counted * area;
}

} // namespace

void XnTransposeNCHWToNHWC(const float* source, float* destination, int batches, int channels,
                           int area)
{
    for (long b = 0; b < batches; ++b) {
        const float* planes = source + b * channels * area;
        float* pixels = destination + b * channels * area;
        for (long p = 0; p < area; ++p) {
            for (long c = 0; c < channels; ++c)
                pixels[p * channels + c] = planes[c * area + p];
        }
    }
}

void XnTransposeNHWCToNCHW(const float* source, float* destination, int batches, int channels,
                           int area)
{
    for (long b = 0; b < batches; ++b) {
        const float* pixels = source + b * channels * area;
        float* planes = destination + b * channels * area;
        for (long c = 0; c < channels; ++c) {
            for (long p = 0; p < area; ++p)
                planes[c * area + p] = pixels[p * channels + c];
        }
    }
}

CXnErrorCode XnConvertLayoutBatches(const void* source, void* destination, Layout sourceLayout,
                                    Layout destinationLayout, int batch, int area, int channels,
                                    int width)
{
    if (const BatchKernels* kernels = PackingBetween(sourceLayout, destinationLayout)) {
        if (width != 4 && width != 1)
            return CXnErrorCode::InvalidValue;
        const long sourceStep = BatchElements(sourceLayout, area, channels) * width;
        const long destinationStep = BatchElements(destinationLayout, area, channels) * width;
        const auto* from = static_cast<const uint8_t*>(source);
        auto* to = static_cast<uint8_t*>(destination);
        for (long b = 0; b < batch; ++b, from += sourceStep, to += destinationStep) {
            if (width == 4)
                kernels->floats(reinterpret_cast<float*>(to), reinterpret_cast<const float*>(from),
                                area, channels);
            else
                kernels->bytes(to, from, area, channels);
        }
        return CXnErrorCode::NoError;
    }
    const bool toChannelLast = sourceLayout == Layout::NCHW && destinationLayout == Layout::NHWC;
    const bool toPlanar = sourceLayout == Layout::NHWC && destinationLayout == Layout::NCHW;
    if ((toChannelLast || toPlanar) && width == 4) {
        const auto* from = static_cast<const float*>(source);
        auto* to = static_cast<float*>(destination);
        if (toChannelLast)
            XnTransposeNCHWToNHWC(from, to, batch, channels, area);
        else
            XnTransposeNHWCToNCHW(from, to, batch, channels, area);
        return CXnErrorCode::NoError;
    }
    return CXnErrorCode::NotSupported;
}

CXnErrorCode XnCopyWhenSameLayout(const CXnTensor* source, CXnTensor* destination, bool* copied)
{
    *copied = source->dimensions <= 1 || source->layout == destination->layout;
    if (*copied) {
        const int64_t bytes = source->size();
        if (bytes > 0)
            std::memcpy(destination->host, source->host, size_t(bytes));
        return CXnErrorCode::NoError;
    }
    if (source->layout == Layout::Unknown || destination->layout == Layout::Unknown) {
        EkDebugLogError("Unknown data format!");
        return CXnErrorCode::InvalidValue;
    }
    return CXnErrorCode::NoError;
}

XnConversionGeometry XnConversionGeometryOf(const CXnTensor* source)
{
    const int n = source->dimensions;
    const bool channelLast = XnIsChannelLast(source->layout);
    int area = 1;
    for (int i = channelLast ? 1 : 2, end = channelLast ? n - 1 : n; i < end; ++i)
        area *= source->dim[i].extent;
    return {source->dim[0].extent, area,
            channelLast ? source->dim[n - 1].extent : source->dim[1].extent, source->type.bytes()};
}

CXnErrorCode CPUTensorConvert(const CXnTensor* source, CXnTensor* destination)
{
    // Without memory on both sides there is nothing to convert.
    if (!source->host || !destination->host)
        return CXnErrorCode::InvalidInput;
    bool copied = false;
    const CXnErrorCode checked = XnCopyWhenSameLayout(source, destination, &copied);
    if (copied || checked != CXnErrorCode::NoError)
        return checked;
    const XnConversionGeometry g = XnConversionGeometryOf(source);
    const CXnErrorCode result =
        XnConvertLayoutBatches(source->host, destination->host, source->layout, destination->layout,
                               g.batch, g.area, g.channels, g.width);
    if (result != CXnErrorCode::NoError)
        EkDebugLogError("Error in CPUTensorConvert");
    return result;
}
