#pragma once

#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnTensor.h"

// The first steps of every conversion: a byte copy when there is nothing to
// convert (one dimension or less, or one layout; *copied set), InvalidValue
// for an Unknown layout ("Unknown data format!").
CXnErrorCode XnCopyWhenSameLayout(const CXnTensor* source, CXnTensor* destination, bool* copied);

// What a conversion reads from its source tensor.
struct XnConversionGeometry {
    int batch;
    int area;
    int channels;
    int width; // bytes per element
};
XnConversionGeometry XnConversionGeometryOf(const CXnTensor* source);

// Converts the source tensor's data into the destination's layout on the
// calling thread, batch by batch; the source gives the geometry (batch,
// channels, area, element width). Tensors of at most one dimension, or of
// one layout, are copied byte for byte. Unknown layouts give InvalidValue
// ("Unknown data format!"), pairs and widths without a conversion
// NotSupported or InvalidValue ("Error in CPUTensorConvert").
CXnErrorCode CPUTensorConvert(const CXnTensor* source, CXnTensor* destination);

// Converts `batch` batches of `area` positions by `channels` channels of
// `width`-byte elements between two layouts: NC4HW4 to and from NCHW and
// NHWC for 4-byte and 1-byte elements (InvalidValue for other widths), NCHW
// to and from NHWC for 4-byte elements (NotSupported otherwise); any other
// pair is NotSupported.
CXnErrorCode XnConvertLayoutBatches(const void* source, void* destination,
                                    CXnTensorLayout sourceLayout, CXnTensorLayout destinationLayout,
                                    int batch, int area, int channels, int width);

// 4-byte elements: destination[(b * area + p) * channels + c] =
// source[(b * channels + c) * area + p], and the inverse.
void XnTransposeNCHWToNHWC(const float* source, float* destination, int batches, int channels,
                           int area);
void XnTransposeNHWCToNCHW(const float* source, float* destination, int batches, int channels,
                           int area);
