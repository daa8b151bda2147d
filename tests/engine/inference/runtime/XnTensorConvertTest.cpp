/*
 * Checks CPUTensorConvert between memory layouts, both for the bytes it writes and for the error
 * codes and log lines it gives when it refuses. Expected bytes come from a numpy script that emits
 * one batch in three layouts. Holding turns each into a tensor, the conversion runs into a
 * prefilled destination, and Bytes reads the result back for an exact comparison. Hand-made
 * tensors then cover the distance between batches, refused pairs and widths, plain copies and a
 * source without memory.
 */
#include "engine/inference/runtime/XnTensorConvert.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Tensors are reference counted and created with a count of one, so the smart pointer gives up its
// reference through release(), which deletes the object when that was the last one.
struct Released {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
using TensorPtr = std::unique_ptr<CXnTensor, Released>;

constexpr CXnElementType kFloat32{CXnElementType::Float, 32, 1};
constexpr CXnElementType kInt8{CXnElementType::Int, 8, 1};
constexpr CXnElementType kInt16{CXnElementType::Int, 16, 1};

// A tensor of `shape` given in NCHW order, laid out in `layout`, holding `bytes`.
TensorPtr Holding(std::vector<int32_t> shape, CXnElementType type, CXnTensorLayout layout,
                  const std::string& bytes)
{
    // Create takes extents in the order of the layout itself, so for channel-last layouts the
    // channel moves to the end: {2, 6, 3, 5} becomes {2, 3, 5, 6}. Shapes of three or fewer
    // extents stay as they are.
    if (XnIsChannelLast(layout) && shape.size() > 3)
        shape = {shape[0], shape[2], shape[3], shape[1]};
    TensorPtr tensor(CXnTensor::Create(shape, type, nullptr, layout));
    EXPECT_EQ(size_t(tensor->size()), bytes.size());
    std::memcpy(tensor->host, bytes.data(), bytes.size());
    return tensor;
}

std::string Bytes(const CXnTensor& tensor)
{
    // The length is passed explicitly because tensor data may contain zero bytes. It covers size()
    // in full, so the padding lanes of NC4HW4 are compared as well.
    return std::string(static_cast<const char*>(tensor.host), size_t(tensor.size()));
}

} // namespace

// numpy lays out the same random batches in the three layouts; every
// conversion between them must give numpy's bytes, for floats and bytes
// (whose only conversions are the packings).
TEST(XnTensorConvert, ConversionsBetweenTheThreeLayoutsEqualNumpyTransposes)
{
    const std::vector<CXnTensorLayout> layouts = {CXnTensorLayout::NCHW, CXnTensorLayout::NC4HW4,
                                                  CXnTensorLayout::NHWC};
    for (const CXnElementType type : {kFloat32, kInt8}) {
        for (const int channels : {3, 5, 6}) {
            for (const int batches : {1, 2, 3}) {
                const std::vector<int32_t> shape = {batches, channels, 3, 5};
                SCOPED_TRACE(std::to_string(type.bits) + " bits, " + std::to_string(channels) +
                             " channels, " + std::to_string(batches) + " batches");
                int status = 0;
                const std::string dtype = type.bits == 32 ? "np.float32" : "np.int8";
                // The seed differs for each shape (5 channels and 2 batches give 52), so a failing
                // case can be repeated. The script emits three records in the order of `layouts`,
                // each a 4-byte little-endian length followed by the data. For one float batch of
                // 3 channels the lengths are 180, 240 and 180, since NC4HW4 pads 3 channels to 4.
                const std::string bytes = XnRunModelScript(
                    "rng = np.random.default_rng(" + std::to_string(channels * 10 + batches) +
                        ")\n"
                        "a = (rng.standard_normal((" +
                        std::to_string(batches) + "," + std::to_string(channels) +
                        ",3,5)) * 40).astype(" + dtype +
                        ")\n"
                        "for layout in (a.reshape(-1), reference.nc4hw4_pack(a), "
                        "reference.nhwc_from_nchw(a)):\n"
                        "    emit(len(layout.tobytes()).to_bytes(4, 'little') + "
                        "layout.tobytes())\n",
                    &status);
                ASSERT_EQ(status, 0);
                std::vector<std::string> memory;
                // Splits the output back into its records. The loop condition keeps the length
                // prefix from being read past the end, and the count of three asserted below
                // catches output that was cut short before a record.
                for (size_t offset = 0; offset + 4 <= bytes.size();) {
                    uint32_t length = 0;
                    std::memcpy(&length, bytes.data() + offset, 4);
                    memory.push_back(bytes.substr(offset + 4, length));
                    offset += 4 + length;
                }
                ASSERT_EQ(memory.size(), 3u);
                // Index 0 is NCHW, 1 is NC4HW4 and 2 is NHWC, as in `layouts`. Equal indices are
                // included, so a conversion to the same layout must work as a copy.
                for (size_t from = 0; from < 3; ++from) {
                    for (size_t to = 0; to < 3; ++to) {
                        TensorPtr source = Holding(shape, type, layouts[from], memory[from]);
                        // The destination starts out filled with 0x7f, so an element or padding
                        // lane the conversion forgets to write shows up as a difference.
                        TensorPtr destination = Holding(shape, type, layouts[to],
                                                        std::string(memory[to].size(), '\x7f'));
                        // Bytes move between NCHW and NHWC through NC4HW4 only.
                        const bool transpose = from != 1 && to != 1 && from != to;
                        // Only the pairs 0 to 2 and 2 to 0 count as transposes. For bytes they
                        // must be refused, while the same pairs succeed for floats.
                        if (type.bits == 8 && transpose) {
                            EXPECT_EQ(CPUTensorConvert(source.get(), destination.get()),
                                      CXnErrorCode::NotSupported);
                            continue;
                        }
                        EXPECT_EQ(CPUTensorConvert(source.get(), destination.get()),
                                  CXnErrorCode::NoError);
                        EXPECT_EQ(Bytes(*destination), memory[to]) << from << " to " << to;
                    }
                }
            }
        }
    }
}

TEST(XnTensorConvert, BatchesFollowEachOtherAtTheirLayoutsDistance)
{
    // [2, 6, 1, 3] in NC4HW4: a batch is 8 x 3 = 24 elements there, 18 in NHWC.
    std::vector<float> packed(48);
    // Each element holds its own index, so a value in the output tells which packed position it
    // was read from. The index is batch * 24 + block * 12 + position * 4 + lane. The source tensor
    // uses this vector as its memory, so the vector has to outlive it.
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = float(i);
    TensorPtr source(
        CXnTensor::Create({2, 6, 1, 3}, kFloat32, packed.data(), CXnTensorLayout::NC4HW4));
    TensorPtr destination(
        CXnTensor::Create({2, 1, 3, 6}, kFloat32, nullptr, CXnTensorLayout::NHWC));
    ASSERT_EQ(CPUTensorConvert(source.get(), destination.get()), CXnErrorCode::NoError);
    const float* out = static_cast<const float*>(destination->host);
    EXPECT_EQ(out[18], 24.0f);                  // batch 1, position 0, channel 0
    EXPECT_EQ(out[18 + 5], float(24 + 12 + 1)); // channel 5: block 1, lane 1
}

TEST(XnTensorConvert, UnsupportedPairsAndWidthsAreRefusedWithTheirCodes)
{
    // One refused conversion: the code it returns and the single log line it writes. The shape is
    // given to both tensors unchanged.
    struct Case {
        const char* what;
        std::vector<int32_t> shape;
        CXnElementType type;
        CXnTensorLayout from, to;
        CXnErrorCode code;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"16-bit packing",
         {1, 3, 2, 2},
         kInt16,
         CXnTensorLayout::NCHW,
         CXnTensorLayout::NC4HW4,
         CXnErrorCode::InvalidValue,
         "Error in CPUTensorConvert\r\n"},
        {"16-bit transpose",
         {1, 3, 2, 2},
         kInt16,
         CXnTensorLayout::NCHW,
         CXnTensorLayout::NHWC,
         CXnErrorCode::NotSupported,
         "Error in CPUTensorConvert\r\n"},
        {"byte transpose",
         {1, 3, 2, 2},
         kInt8,
         CXnTensorLayout::NHWC,
         CXnTensorLayout::NCHW,
         CXnErrorCode::NotSupported,
         "Error in CPUTensorConvert\r\n"},
        {"to NHWCAlt",
         {1, 3, 2, 2},
         kFloat32,
         CXnTensorLayout::NCHW,
         CXnTensorLayout::NHWCAlt,
         CXnErrorCode::NotSupported,
         "Error in CPUTensorConvert\r\n"},
        {"from NHWCAlt",
         {1, 2, 2, 3},
         kFloat32,
         CXnTensorLayout::NHWCAlt,
         CXnTensorLayout::NC4HW4,
         CXnErrorCode::NotSupported,
         "Error in CPUTensorConvert\r\n"},
        {"to Unknown",
         {1, 3, 2, 2},
         kFloat32,
         CXnTensorLayout::NCHW,
         CXnTensorLayout::Unknown,
         CXnErrorCode::InvalidValue,
         "Unknown data format!\r\n"},
        {"from Unknown",
         {1, 3, 2, 2},
         kFloat32,
         CXnTensorLayout::Unknown,
         CXnTensorLayout::NHWC,
         CXnErrorCode::InvalidValue,
         "Unknown data format!\r\n"},
    };
    EkLogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.clear();
        TensorPtr source(CXnTensor::Create(c.shape, c.type, nullptr, c.from));
        // Source and destination get different contents, ones against zeros, so the last check of
        // the loop proves that a refused conversion left the destination untouched.
        std::memset(source->host, 1, size_t(source->size()));
        TensorPtr destination(CXnTensor::Create(c.shape, c.type, nullptr, c.to));
        std::memset(destination->host, 0, size_t(destination->size()));
        EXPECT_EQ(CPUTensorConvert(source.get(), destination.get()), c.code);
        // Exactly one message is expected. The capture was cleared before the tensors were
        // created, so a message from their creation would fail here too.
        EXPECT_EQ(capture.messages(), std::vector<std::string>{c.log});
        EXPECT_EQ(Bytes(*destination), std::string(size_t(destination->size()), '\0'));
    }

    // One dimension, or one layout: a plain copy whatever the layouts say.
    float values[3] = {1, 2, 3};
    TensorPtr line(CXnTensor::Create({3}, kFloat32, values, CXnTensorLayout::NHWCAlt));
    TensorPtr copy(CXnTensor::Create({3}, kFloat32, nullptr, CXnTensorLayout::Unknown));
    // NHWCAlt and Unknown are both refused in the table above, yet here they succeed because a
    // single extent leaves nothing to reorder.
    EXPECT_EQ(CPUTensorConvert(line.get(), copy.get()), CXnErrorCode::NoError);
    EXPECT_EQ(std::memcmp(copy->host, values, 12), 0);

    // Without memory nothing is read or written.
    TensorPtr empty(CXnTensor::CreateWithShape({1, 3, 2, 2}, kFloat32, CXnTensorLayout::NCHW));
    TensorPtr target(CXnTensor::Create({1, 3, 2, 2}, kFloat32, nullptr, CXnTensorLayout::NC4HW4));
    // The target does have memory, so the InvalidInput comes from the source, whose host is null
    // after CreateWithShape.
    EXPECT_EQ(CPUTensorConvert(empty.get(), target.get()), CXnErrorCode::InvalidInput);
}
