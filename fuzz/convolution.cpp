// Feeds arbitrary convolution parameters to the convolution ops through a
// session: geometry fields (zero and negative ones included), pad modes, pad
// lists of any length, ReLU flags, weight and bias counts that may not fit
// the geometry, and the input's extents. Model buffers come from downloaded
// packages, so whatever the factory accepts must plan and run without
// reading or writing outside its tensors.
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnSession.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Reads the input's bytes in order; zeros once they run out.
class ByteReader {
public:
    // Borrows the input, which must outlive the reader.
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Running dry is not an error, so an input of any length, even none, still describes a
    // complete model.
    uint8_t Next() { return m_offset < m_size ? m_data[m_offset++] : 0; }
    // Both ends are included and one byte is used per value. In(-1, 7) has 9 outcomes: byte 20
    // gives 20 % 9 = 2 and so 1. An exhausted input gives the low end.
    int32_t In(int32_t low, int32_t high) { return low + Next() % (high - low + 1); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// Builds a serialized model of four ops around one convolution and reports the input shape it
// chose. The order of the reads is the input format: moving one changes what existing inputs mean.
std::vector<uint8_t> ConvolutionModel(ByteReader& bytes, std::vector<int32_t>* inputShape)
{
    const int32_t batch = bytes.In(1, 3), channels = bytes.In(1, 9);
    const int32_t height = bytes.In(1, 20), width = bytes.In(1, 20);
    *inputShape = {batch, channels, height, width};
    const int32_t kernelX = bytes.In(-1, 7), kernelY = bytes.In(-1, 7);
    const int32_t strideX = bytes.In(-1, 4), strideY = bytes.In(-1, 4);
    const int32_t dilateX = bytes.In(-1, 4), dilateY = bytes.In(-1, 4);
    const int32_t padX = bytes.In(-8, 8), padY = bytes.In(-8, 8);
    const auto padMode = xn::XnPadMode(bytes.In(0, 3));
    const int32_t group = bytes.In(0, 2), outputs = bytes.In(-1, 9);
    // Bits 1 and 2 go straight into the geometry, 4 adds the pad list, 8 and 16 shift the weight
    // and bias counts, 32 states the input channels, 64 leaves out the weights and 128 the biases.
    const uint8_t flags = bytes.Next();
    // The list is read even when its flag is off, so that flag does not shift the bytes that
    // follow.
    std::vector<int32_t> pads(size_t(bytes.In(0, 5)));
    for (int32_t& pad : pads)
        pad = bytes.In(-6, 9);
    // Counts that fit the geometry most of the time, and off by a few otherwise.
    const int64_t fitting =
        int64_t(std::max(outputs, 0)) * channels * std::max(kernelX, 0) * std::max(kernelY, 0);
    // 4 outputs, 3 channels and a 3 by 3 kernel fit 108 weights; a shift of -2 leaves 106. The
    // clamp matters because the count becomes a vector size, where a negative value would turn
    // huge.
    const int64_t weightCount = std::max<int64_t>(0, fitting + (flags & 8 ? bytes.In(-2, 2) : 0));
    const int64_t biasCount = std::max(0, outputs + (flags & 16 ? bytes.In(-2, 2) : 0));
    std::vector<float> weights(static_cast<size_t>(weightCount));
    std::vector<float> biases(static_cast<size_t>(biasCount));
    // Signed bytes give weights from -2 to just under 2, and biases from -8 to just under 8.
    for (float& value : weights)
        value = float(int8_t(bytes.Next())) / 64;
    for (float& value : biases)
        value = float(int8_t(bytes.Next())) / 16;

    flatbuffers::FlatBufferBuilder builder;
    // Vectors are finished before the table that refers to them is started, as FlatBuffers does
    // not allow nesting them. An offset of 0 leaves the field out.
    const auto geometry = xn::CreateXnConvolutionGeometry(
        builder, padX, padY, kernelX, kernelY, strideX, strideY, dilateX, dilateY, padMode, group,
        outputs, flags & 32 ? channels : 0, flags & 1, flags & 2,
        flags & 4 ? builder.CreateVector(pads) : 0);
    const auto params = xn::CreateXnConvolutionParams(
        builder, geometry, flags & 64 ? 0 : builder.CreateVector(weights),
        flags & 128 ? 0 : builder.CreateVector(biases));
    const auto indexes = [&](std::initializer_list<int32_t> list) {
        return builder.CreateVector(std::vector<int32_t>(list));
    };
    const auto convert = [&](int32_t from, int32_t to, xn::XnDataFormat format) {
        return xn::CreateOp(builder, indexes({from}), xn::XnOpParams_XnTensorConvertParams,
                            xn::CreateXnTensorConvertParams(builder, 0, format).Union(),
                            builder.CreateString("convert"), indexes({to}), 129);
    };
    // The tensors form a chain: 0 is the input, 1 its NC4HW4 form, 2 the convolution's result and
    // 3 that result back in NCHW.
    const std::vector<flatbuffers::Offset<xn::Op>> ops{
        xn::CreateOp(builder, 0, xn::XnOpParams_XnInputParams,
                     xn::CreateXnInputParams(builder, builder.CreateVector(*inputShape), 1,
                                             xn::XnDataFormat_NCHW)
                         .Union(),
                     builder.CreateString("x"), indexes({0}), 34),
        convert(0, 1, xn::XnDataFormat_NC4HW4),
        xn::CreateOp(builder, indexes({1}), xn::XnOpParams_XnConvolutionParams, params.Union(),
                     builder.CreateString("conv"), indexes({2}), 12),
        convert(2, 3, xn::XnDataFormat_NCHW)};
    const auto opList = builder.CreateVector(ops);
    // Listed by tensor index, so the order must match the indexes used by the ops: "x" is 0 and
    // "y" is 3.
    const auto names = builder.CreateVectorOfStrings({"x", "packed", "conv", "y"});
    const auto outputNames = builder.CreateVectorOfStrings({"y"});
    builder.Finish(xn::CreateXnModel(builder, 0, 0, 0, opList, outputNames, 0, 0, names));
    // Copied out because the builder's memory goes away when this function returns.
    return std::vector<uint8_t>(builder.GetBufferPointer(),
                                builder.GetBufferPointer() + builder.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Has to precede the session, which needs the ops to be registered.
    XnRegisterCpuOps();
    ByteReader bytes(data, size);
    const int32_t threads = bytes.In(1, 3);
    std::vector<int32_t> inputShape;
    const std::vector<uint8_t> model = ConvolutionModel(bytes, &inputShape);
    using Bytes = std::pair<const void*, uint64_t>;
    // Pairs the model's address with its size for the callbacks below. The last callback frees
    // nothing, since the vector owns the bytes and outlives the interpreter.
    Bytes buffer{model.data(), model.size()};
    CXnInterpreter* interpreter = CXnInterpreter::CreateFromBuffer(
        &buffer, [](void* h) { return static_cast<Bytes*>(h)->first; },
        [](void* h) { return static_cast<Bytes*>(h)->second; }, [](void*) {});
    // Refusing the model is a valid outcome, as is getting no session further down.
    if (!interpreter)
        return 0;
    CXnScheduleConfig config;
    config.threadCount = threads;
    if (CXnSession* session = interpreter->CreateSession(config)) {
        CXnTensor* input = session->GetInput("x");
        // The input is filled only if the tensor exists and has host memory.
        if (input && input->host) {
            auto* values = static_cast<float*>(input->host);
            // The size is in bytes, so dividing by 4 gives the number of floats. Whatever is left
            // of the input becomes values from -4 to just under 4, then zeros.
            for (int64_t i = 0, n = input->size() / 4; i < n; ++i)
                values[i] = float(int8_t(bytes.Next())) / 32;
        }
        session->Run();
        // The session goes first, before the interpreter that created it.
        session->release();
    }
    interpreter->release();
    return 0;
}
