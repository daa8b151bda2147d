/*
 * Builds convolution test cases in python, runs them through the engine and judges the outputs
 * against numpy. A test's script is appended to the shared helpers, its emitted bytes are read
 * back as case records, and a case can then go through a session at several thread counts.
 * Tolerances scale with the bound of an output rather than with its value, so that sums cancelling
 * to nearly zero are not held to an impossible precision. The packed tensor helpers serve tests
 * that create executions directly.
 */
#pragma once

#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnSession.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Single-convolution models written by the python builder beside their numpy
// reference in float64: `conv_case(...)` makes the model Input (NCHW) ->
// packed -> Convolution (or ConvolutionDepthwise, its weights [C][1][kh][kw])
// -> NCHW "y" and emits it with the input, the
// reference and, per output, the bound sum |w * x| + |b| over the window.
// The reference windows sample x at o * stride - pad + tap * dilation, the
// pads being those the runtime settles (Same: half the total, truncated).
inline const char* kXnConvolutionCasePython = R"(
import math
SAME, VALID = 2, 1

def settled(extent, kernel, stride, dilation, before, after, mode):
    span = (kernel - 1) * dilation + 1
    if mode == SAME:
        out = (extent + stride - 1) // stride
        return out, int((stride * (out - 1) + span - extent) / 2)
    if mode == VALID:
        return (extent - span + stride) // stride, before
    return (extent + before + after - span) // stride + 1, before

def conv_reference(x, w, b, stride, dilation, pad, out, relu=False, relu6=False):
    x, w, b = x.astype(np.float64), w.astype(np.float64), b.astype(np.float64)
    n, ic, ih, iw = x.shape
    oc, _, ky, kx = w.shape
    y = np.zeros((n, oc) + tuple(out))
    bound = np.zeros_like(y)
    for r in range(ky):
        for q in range(kx):
            rows = np.arange(out[0]) * stride[0] - pad[0] + r * dilation[0]
            cols = np.arange(out[1]) * stride[1] - pad[1] + q * dilation[1]
            inside = ((rows >= 0) & (rows < ih))[:, None] & ((cols >= 0) & (cols < iw))[None, :]
            patch = x[:, :, np.clip(rows, 0, ih - 1)][:, :, :, np.clip(cols, 0, iw - 1)] * inside
            y += np.einsum('nchw,oc->nohw', patch, w[:, :, r, q])
            bound += np.einsum('nchw,oc->nohw', np.abs(patch), np.abs(w[:, :, r, q]))
    y += b.reshape(1, -1, 1, 1)
    bound += np.abs(b).reshape(1, -1, 1, 1)
    if relu6:
        y = np.clip(y, 0, 6)
    elif relu:
        y = np.maximum(y, 0)
    return y, bound

def depthwise_weights(w):
    """[C][1][kh][kw] as the equivalent dense [C][C][kh][kw]."""
    dense = np.zeros((w.shape[0], w.shape[0]) + w.shape[2:], dtype=w.dtype)
    for c in range(w.shape[0]):
        dense[c, c] = w[c, 0]
    return dense

def conv_model(x_shape, w, b, geometry, op_type=12):
    n, ic, ih, iw = x_shape
    ops = [
        op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*x_shape), data_format=0)),
        op(129, [0], [1], name='pack', params=Table('XnTensorConvertParams', destination_format=2)),
        op(op_type, [1], [2], name='conv', params=Table('XnConvolutionParams', geometry=geometry,
                                                   weights=f32(*w.ravel()), biases=f32(*b.ravel()))),
        op(129, [2], [3], name='unpack', params=Table('XnTensorConvertParams', destination_format=0)),
    ]
    return model_buffer(ops, ['x', 'x#packed', 'y#packed', 'y'], ['y'])

def emit_case(buffer, x, y, bound):
    emit(np.array([len(buffer)], dtype=np.int32).tobytes())
    emit(buffer)
    emit(np.array(list(x.shape) + list(y.shape), dtype=np.int32).tobytes())
    emit(x.astype(np.float32).tobytes())
    emit(y.astype(np.float64).tobytes())
    emit(bound.astype(np.float64).tobytes())

def conv_case(x_shape, oc, kernel=(1, 1), stride=(1, 1), dilation=(1, 1), pads=None,
              pad_mode=0, pad_fields=(0, 0), relu=False, relu6=False, seed=0, depthwise=False):
    """kernel, stride, dilation as (y, x); pads (top, left, bottom, right) or None."""
    rng = np.random.default_rng(seed)
    x = rng.standard_normal(x_shape).astype(np.float32)
    w = rng.standard_normal((oc, 1 if depthwise else x_shape[1]) + tuple(kernel)).astype(np.float32)
    b = rng.standard_normal(oc).astype(np.float32)
    top, left, bottom, right = pads if pads is not None else (pad_fields[1], pad_fields[0]) * 2
    oh, py = settled(x_shape[2], kernel[0], stride[0], dilation[0], top, bottom, pad_mode)
    ow, px = settled(x_shape[3], kernel[1], stride[1], dilation[1], left, right, pad_mode)
    fields = dict(kernel_x=kernel[1], kernel_y=kernel[0], stride_x=stride[1], stride_y=stride[0],
                  dilate_x=dilation[1], dilate_y=dilation[0], pad_mode=pad_mode,
                  pad_x=pad_fields[0], pad_y=pad_fields[1], output_count=oc,
                  input_count=x_shape[1], relu=relu, relu6=relu6)
    if pads is not None:
        fields['pads'] = i32(*pads)
    buffer = conv_model(x_shape, w, b, Table('XnConvolutionGeometry', **fields), 13 if depthwise else 12)
    y, bound = conv_reference(x, depthwise_weights(w) if depthwise else w, b, stride, dilation, (py, px), (oh, ow), relu, relu6)
    emit_case(buffer, x, y, bound)
)";

// One emitted case: the model, the NCHW input, the reference and its bound.
struct XnConvolutionCase {
    std::vector<uint8_t> model;
    std::vector<int32_t> inputShape;
    std::vector<int32_t> outputShape;
    std::vector<float> input;
    // Kept in float64 so that rounding in the reference is negligible beside the float32 error
    // under test.
    std::vector<double> reference;
    // Taken before any clamp. Where a window lies wholly outside the input and the bias is 0, the
    // bound is 0 and the output must match exactly.
    std::vector<double> bound;

    // In models from conv_model, op 2 is the convolution, after the input and the pack op. The
    // pointer leads into model, which must outlive it unchanged.
    const xn::Op* op() const { return XnGetModel(model.data())->ops()->Get(2); }
};

// An empty shape counts as 1, and a zero extent makes the count 0. Extents must not be negative,
// since the cast would turn them into huge values.
inline size_t XnCount(const std::vector<int32_t>& shape)
{
    size_t count = 1;
    for (const int32_t extent : shape)
        count *= size_t(extent);
    return count;
}

// Runs the script after the case helpers; every record it emits is a case.
inline std::vector<XnConvolutionCase> XnConvolutionCases(const std::string& script)
{
    int status = 0;
    XnEmittedArrays emitted(
        XnRunModelScript(std::string(kXnConvolutionCasePython) + script, &status));
    // ASSERT needs a function returning void, so a failed script is only recorded here and yields
    // an empty list. Callers therefore assert the number of cases before they index.
    EXPECT_EQ(status, 0);
    std::vector<XnConvolutionCase> cases;
    while (status == 0 && !emitted.AllRead()) {
        XnConvolutionCase c;
        // The reads must match emit_case in order and type: the length, the model, eight extents,
        // then x as float and the reference and bound as double. An input of 1 x 6 x 9 x 9 takes
        // 486 floats.
        c.model = emitted.Next<uint8_t>(size_t(emitted.Next<int32_t>(1)[0]));
        const std::vector<int32_t> shapes = emitted.Next<int32_t>(8);
        c.inputShape.assign(shapes.begin(), shapes.begin() + 4);
        c.outputShape.assign(shapes.begin() + 4, shapes.end());
        c.input = emitted.Next<float>(XnCount(c.inputShape));
        c.reference = emitted.Next<double>(XnCount(c.outputShape));
        c.bound = emitted.Next<double>(XnCount(c.outputShape));
        cases.push_back(std::move(c));
    }
    return cases;
}

// The models a script emits, each as an int32 length and the buffer.
inline std::vector<std::vector<uint8_t>> XnEmittedModels(const char* script)
{
    int status = 0;
    XnEmittedArrays emitted(XnRunModelScript(script, &status));
    EXPECT_EQ(status, 0);
    std::vector<std::vector<uint8_t>> models;
    // No shapes or arrays follow a buffer here, so scripts that use emit_case cannot be read this
    // way.
    while (status == 0 && !emitted.AllRead())
        models.push_back(emitted.Next<uint8_t>(size_t(emitted.Next<int32_t>(1)[0])));
    return models;
}

inline int XnMachineThreads()
{
    // hardware_concurrency may return 0 when the count is unknown; the floor turns that into 1.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// The case's model through the session API: the output "y", or nothing
// after a failure (its code in *code).
inline std::vector<float> XnRunConvolutionSession(const XnConvolutionCase& c, int threads,
                                                  const CXnBackendConfig* backendConfig = nullptr,
                                                  CXnErrorCode* code = nullptr)
{
    XnRegisterCpuOps();
    // The callbacks receive the address of this pair. Both the pair and c.model must outlive the
    // interpreter, which holds because locals are destroyed in reverse order. The last callback is
    // empty since the case keeps ownership of the bytes.
    std::pair<const void*, uint64_t> bytes{c.model.data(), c.model.size()};
    using Bytes = std::pair<const void*, uint64_t>;
    std::unique_ptr<CXnInterpreter, XnReleased> interpreter(CXnInterpreter::CreateFromBuffer(
        &bytes, [](void* h) { return static_cast<Bytes*>(h)->first; },
        [](void* h) { return static_cast<Bytes*>(h)->second; }, [](void*) {}));
    CXnScheduleConfig config;
    config.threadCount = threads;
    config.backendConfig = backendConfig;
    std::unique_ptr<CXnSession, XnReleased> session(interpreter ? interpreter->CreateSession(config)
                                                                : nullptr);
    CXnTensor* input = session ? session->GetInput("x") : nullptr;
    const CXnTensor* output = session ? session->GetOutput("y") : nullptr;
    // A null interpreter makes a null session and that makes null tensors, so all these failures
    // end here. The code is NotSupported whatever the cause; a test that needs the reason has to
    // read the log.
    if (!input || !output || !input->host || !output->host) {
        if (code)
            *code = CXnErrorCode::NotSupported;
        return {};
    }
    std::memcpy(input->host, c.input.data(), c.input.size() * sizeof(float));
    const CXnErrorCode result = session->Run();
    if (code)
        *code = result;
    if (result != CXnErrorCode::NoError)
        return {};
    const auto* values = static_cast<const float*>(output->host);
    // Copies the values out while the session is still alive; it is destroyed on return.
    return std::vector<float>(values, values + XnCount(c.outputShape));
}

// Every output within `factor` times its bound of the reference.
inline void XnExpectNearReference(const std::vector<float>& output, const XnConvolutionCase& c,
                                  const std::string& label, double factor = 1e-5)
{
    // An output left empty by a failed run stops here, before any indexing. ASSERT leaves only
    // this function, so the caller goes on to its next thread count.
    ASSERT_EQ(output.size(), c.reference.size()) << label;
    size_t misses = 0;
    for (size_t i = 0; i < output.size(); ++i) {
        // The negated comparison also counts NaN as a miss, which a plain greater-than would let
        // through. At the default factor a bound of 10 allows an error of 1e-4. Only the first
        // three misses are printed, but all are counted.
        if (!(std::abs(double(output[i]) - c.reference[i]) <= factor * c.bound[i]) && misses++ < 3)
            ADD_FAILURE() << label << ": output " << i << " is " << output[i] << ", numpy "
                          << c.reference[i] << " (bound " << c.bound[i] << ")";
    }
    EXPECT_EQ(misses, 0u) << label;
}

// The case at thread counts 1, 2 and the machine's: each near the
// reference, and the counts near each other (never compared bit for bit).
inline void XnExpectAtEveryThreadCount(const XnConvolutionCase& c, const std::string& label,
                                       const CXnBackendConfig* config = nullptr,
                                       double factor = 1e-5)
{
    std::vector<float> first;
    for (const int threads : {1, 2, XnMachineThreads()}) {
        const std::vector<float> output = XnRunConvolutionSession(c, threads, config);
        const std::string where = label + " at " + std::to_string(threads) + " threads";
        XnExpectNearReference(output, c, where, factor);
        // The first run that gives any output becomes the baseline, so a failure at 1 thread
        // passes the role to the next count.
        if (first.empty()) {
            first = output;
            continue;
        }
        // Two outputs that each lie within factor times the bound of the reference can be at most
        // twice that apart. The shorter length keeps the loop in range when a run has returned
        // nothing.
        for (size_t i = 0; i < std::min(first.size(), output.size()); ++i)
            ASSERT_LE(std::abs(double(first[i]) - output[i]), 2 * factor * c.bound[i]) << where;
    }
}

// Tensors in NC4HW4 with memory of their own, for executions made directly.
inline XnTensorPtr XnPackedTensor(const std::vector<int32_t>& nchw, const float* values = nullptr)
{
    XnTensorPtr tensor(CXnTensor::Create(nchw, CXnElementType{}, nullptr, CXnTensorLayout::NC4HW4));
    // Gives defined contents to a tensor made without values, and to the unused lanes of the last
    // block, 2 of 8 for 6 channels.
    std::memset(tensor->host, 0, size_t(tensor->size()));
    if (values) {
        const int area = nchw[2] * nchw[3];
        const int channels = nchw[1];
        // Batches are packed one at a time because the two sides advance by different amounts: for
        // 2 x 6 x 1 x 9 the values move on by 6 * 9 = 54 floats, while a packed batch needs 8 * 9
        // = 72 with its empty lanes.
        for (int n = 0; n < nchw[0]; ++n)
            PackC4(static_cast<float*>(tensor->host) + size_t(n) * tensor->dim[0].stride,
                   values + size_t(n) * channels * area, area, channels);
    }
    return tensor;
}

inline std::vector<float> XnUnpackedValues(const CXnTensor* tensor)
{
    // This is the logical shape, so a 6-channel tensor gives 6 channels of values and the padding
    // lanes of the packed memory are dropped.
    const std::vector<int32_t> nchw = tensor->shape();
    const int area = nchw[2] * nchw[3];
    std::vector<float> values(XnCount(nchw));
    for (int n = 0; n < nchw[0]; ++n)
        UnpackC4(values.data() + size_t(n) * nchw[1] * area,
                 static_cast<const float*>(tensor->host) + size_t(n) * tensor->dim[0].stride, area,
                 nchw[1]);
    return values;
}

using XnBackendPtr = std::unique_ptr<CXnCpuBackend, XnReleased>;
using XnExecutionPtr = std::unique_ptr<CXnExecution, XnReleased>;
