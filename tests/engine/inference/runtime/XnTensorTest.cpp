/*
 * Checks the tensor class: sizes and strides by layout, reordering of extents, type and format
 * codes, host memory, elements that are handles, and the reference count beneath it. The geometry
 * tests take their expected numbers from Python: they build one script from a table of cases, run
 * it once, and read its rows back while walking the same table. Cases and rows therefore have to
 * stay in the same order, and each case has to read exactly the numbers printed for it. The
 * remaining tests use fixed expectations, and those that check messages clear the log capture
 * before each case.
 */
#include "engine/inference/runtime/XnTensor.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkRefusedAllocations.h"
#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Gives up the owner's reference instead of deleting directly. The tensors here start with a count
// of one, so this is what destroys them when no other reference was taken.
struct TensorReleased {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
using OwnedTensor = std::unique_ptr<CXnTensor, TensorReleased>;

// The names serve as layout arguments for the Python reference and as labels in failure traces.
// Unknown has no case of its own and comes out of the default branch.
const char* LayoutName(CXnTensorLayout layout)
{
    switch (layout) {
    case CXnTensorLayout::NHWC:
        return "NHWC";
    case CXnTensorLayout::NHWCAlt:
        return "NHWCAlt";
    case CXnTensorLayout::NCHW:
        return "NCHW";
    case CXnTensorLayout::NC4HW4:
        return "NC4HW4";
    default:
        return "Unknown";
    }
}

// Python accepts a comma before the closing bracket, so {2, 3} can be written as "[2,3,]" without
// special treatment of the last value. An empty shape gives "[]".
std::string PythonList(const std::vector<int32_t>& values)
{
    std::string text = "[";
    for (int32_t value : values)
        text += std::to_string(value) + ",";
    return text + "]";
}

// Runs `body` with numpy once per tuple (bound to `names`) and returns what it
// printed.
std::string ReferenceRows(const std::string& names, const std::vector<std::string>& tuples,
                          const std::string& body)
{
    // Builds a loop such as "for shape, layout, size in [([9,],'NC4HW4',4),]:" and appends `body`
    // after a line break. The body has to bring its own indentation, because it becomes the block
    // of that loop. One script for the whole table avoids starting Python once per case.
    std::string script = "for " + names + " in [";
    for (const std::string& tuple : tuples)
        script += "(" + tuple + "),";
    int status = 0;
    const std::string output = XnRunModelScript(script + "]:\n" + body, &status);
    EXPECT_EQ(status, 0);
    return output;
}

// Takes the next `count` numbers and leaves the stream at the one after them. A count of zero
// reads nothing, which is what a tensor without extents needs. If the output ends early, the
// remaining values stay 0.
std::vector<int32_t> ReadInts(std::istream& in, size_t count)
{
    std::vector<int32_t> values(count);
    for (int32_t& value : values)
        in >> value;
    return values;
}

// Collects the stride of each used dimension. Strides count elements, not bytes, as the {16, 4, 2,
// 1} expected below for a float tensor shows.
std::vector<int32_t> Strides(const CXnTensor& tensor)
{
    std::vector<int32_t> strides;
    for (int i = 0; i < tensor.dimensions; ++i)
        strides.push_back(tensor.dim[i].stride);
    return strides;
}

constexpr CXnElementType kTensorFloat32{CXnElementType::Float, 32, 1};
constexpr CXnElementType kTensorInt8{CXnElementType::Int, 8, 1};
constexpr CXnElementType kUInt16{CXnElementType::UInt, 16, 1};

struct GeometryCase {
    std::vector<int32_t> shape;
    CXnTensorLayout layout;
    CXnElementType type;
};

} // namespace

TEST(XnTensor, SizesCountsAndStridesFollowTheLayoutLikeNumpyArrays)
{
    // The table mixes channel counts that are not multiples of 4 with shapes of fewer and more
    // than four extents, a zero extent and no extents at all, because padding and the products
    // behind the sizes have their edge cases there.
    const std::vector<GeometryCase> cases = {
        {{1, 3, 2, 2}, CXnTensorLayout::NC4HW4, kTensorFloat32},
        {{2, 5, 3, 7}, CXnTensorLayout::NC4HW4, kTensorInt8},
        {{2, 6, 1, 2, 3, 1}, CXnTensorLayout::NC4HW4, kUInt16},
        {{1, 3, 5, 7}, CXnTensorLayout::NCHW, kTensorFloat32},
        {{1, 5, 7, 3}, CXnTensorLayout::NHWC, kUInt16},
        {{1, 5, 7, 3}, CXnTensorLayout::NHWCAlt, kTensorInt8},
        {{9}, CXnTensorLayout::NC4HW4, kTensorFloat32},
        {{4, 1}, CXnTensorLayout::NC4HW4, kTensorFloat32},
        {{2, 0, 3}, CXnTensorLayout::NCHW, kTensorFloat32},
        {{}, CXnTensorLayout::NCHW, kTensorFloat32},
        {{}, CXnTensorLayout::NC4HW4, kTensorInt8},
    };
    std::vector<std::string> tuples;
    for (const GeometryCase& c : cases)
        tuples.push_back(PythonList(c.shape) + ",'" + LayoutName(c.layout) + "'," +
                         std::to_string(c.type.bytes()));
    std::istringstream expected(
        ReferenceRows("shape, layout, size", tuples,
                      "    nbytes, count, strides = reference.geometry(shape, layout, size)\n"
                      "    print(nbytes, count, *strides)\n"));

    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(PythonList(c.shape) + " " + LayoutName(c.layout));
        OwnedTensor tensor(CXnTensor::CreateWithShape(c.shape, c.type, c.layout));
        ASSERT_TRUE(tensor);
        int64_t size = -1, count = -1;
        // A row starts with the size in bytes and the element count. The strides follow and are
        // read further down, one per extent, so a scalar's row ends after these two numbers.
        expected >> size >> count;
        EXPECT_EQ(tensor->size(), size);
        EXPECT_EQ(tensor->elementSize(), count);
        EXPECT_EQ(Strides(*tensor), ReadInts(expected, c.shape.size()));
        EXPECT_EQ(tensor->shape(), c.shape);
        // CreateWithShape only describes the tensor. Memory comes from a later AllocateHost.
        EXPECT_EQ(tensor->host, nullptr);
    }

    OwnedTensor packed(
        CXnTensor::CreateWithShape({1, 3, 2, 2}, kTensorFloat32, CXnTensorLayout::NC4HW4));
    // Worked by hand, independent of the Python reference: 3 channels are padded to 4, so there
    // are 4 x 2 x 2 = 16 elements of 4 bytes, 64 in all. The batch stride is the padded 16, the
    // channel stride 2 x 2 = 4.
    EXPECT_EQ(packed->size(), 64);
    EXPECT_EQ(packed->elementSize(), 16);
    EXPECT_EQ(Strides(*packed), (std::vector<int32_t>{16, 4, 2, 1}));
    OwnedTensor scalar(CXnTensor::CreateWithShape({}, kTensorFloat32, CXnTensorLayout::NCHW));
    // No extents means one element, the empty product, and not zero elements.
    EXPECT_EQ(scalar->elementSize(), 1);
    EXPECT_EQ(scalar->size(), 4);
}

TEST(XnTensor, ExtentsAreReorderedOnlyBetweenLayoutGroupsAndAboveThreeDimensions)
{
    struct Case {
        std::vector<int32_t> shape;
        CXnTensorLayout source, target;
    };
    // Rows one to five cross between the channel-first group (NCHW, NC4HW4) and the channel-last
    // group (NHWC, NHWCAlt), so {1, 3, 5, 7} in NCHW becomes {1, 5, 7, 3} in NHWC. The row with
    // three extents crosses too but keeps its order, and the two after it stay within one group.
    const std::vector<Case> cases = {
        {{1, 3, 5, 7}, CXnTensorLayout::NCHW, CXnTensorLayout::NHWC},
        {{1, 5, 7, 3}, CXnTensorLayout::NHWC, CXnTensorLayout::NC4HW4},
        {{2, 5, 7, 3}, CXnTensorLayout::NHWCAlt, CXnTensorLayout::NCHW},
        {{2, 6, 4, 5, 3}, CXnTensorLayout::NC4HW4, CXnTensorLayout::NHWCAlt},
        {{2, 4, 5, 3, 6, 7}, CXnTensorLayout::NHWC, CXnTensorLayout::NCHW},
        {{3, 5, 7}, CXnTensorLayout::NCHW, CXnTensorLayout::NHWC},
        {{1, 3, 5, 7}, CXnTensorLayout::NCHW, CXnTensorLayout::NC4HW4},
        {{1, 5, 7, 3}, CXnTensorLayout::NHWC, CXnTensorLayout::NHWCAlt},
        {{1, 5, 7, 3}, CXnTensorLayout::NHWC, CXnTensorLayout::Unknown},
    };
    std::vector<std::string> tuples;
    for (const Case& c : cases)
        tuples.push_back(PythonList(c.shape) + ",'" + LayoutName(c.source) + "','" +
                         LayoutName(c.target) + "'");
    // Each row prints the reordered extents and then the strides of those extents in the target
    // layout. Only element [2] of the geometry result, the strides, is printed.
    std::istringstream expected(
        ReferenceRows("shape, source, target", tuples,
                      "    extents = reference.reordered_extents(shape, source, target)\n"
                      "    print(*extents, *reference.geometry(extents, target, 2)[2])\n"));

    for (const Case& c : cases) {
        SCOPED_TRACE(PythonList(c.shape) + " " + LayoutName(c.source) + " to " +
                     LayoutName(c.target));
        OwnedTensor source(CXnTensor::CreateWithShape(c.shape, kUInt16, c.source));
        // Usage and use count get values other than the defaults, so that the checks below can
        // show the new tensor starts afresh instead of inheriting them.
        source->usage = CXnTensorUsage::Input;
        source->useCount = 3;
        OwnedTensor tensor(new CXnTensor(source.get(), c.target, false));
        // Extents have to be read before strides, as the row prints them in that order. Keeping
        // the reads in two statements fixes that order.
        EXPECT_EQ(tensor->shape(), ReadInts(expected, c.shape.size()));
        EXPECT_EQ(Strides(*tensor), ReadInts(expected, c.shape.size()));
        EXPECT_EQ(tensor->type, kUInt16);
        EXPECT_EQ(tensor->layout, c.target);
        EXPECT_EQ(tensor->usage, CXnTensorUsage::Normal);
        EXPECT_EQ(tensor->useCount, 0);
        EXPECT_EQ(tensor->host, nullptr);
    }

    OwnedTensor source(
        CXnTensor::CreateWithShape({1, 3, 5, 7}, kTensorFloat32, CXnTensorLayout::NCHW));
    // With true as the last argument the constructor also allocates. The memory is aligned to 64
    // bytes and belongs to the tensor, hence ownsHost is 1.
    OwnedTensor allocated(new CXnTensor(source.get(), CXnTensorLayout::NC4HW4, true));
    ASSERT_NE(allocated->host, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(allocated->host) % 64, 0u);
    EXPECT_EQ(allocated->ownsHost, 1);
}

TEST(XnTensor, ChannelHeightAndWidthAreReadByLayoutGroup)
{
    OwnedTensor last(
        CXnTensor::CreateWithShape({2, 5, 7, 3}, kTensorFloat32, CXnTensorLayout::NHWCAlt));
    // The same four answers are expected from two different extent orders: {2, 5, 7, 3} when
    // channels come last and {2, 3, 5, 7} when they come first. The batch is the first extent in
    // both.
    EXPECT_EQ((std::vector<int32_t>{last->batch(), last->channel(), last->height(), last->width()}),
              (std::vector<int32_t>{2, 3, 5, 7}));
    OwnedTensor first(
        CXnTensor::CreateWithShape({2, 3, 5, 7}, kTensorFloat32, CXnTensorLayout::NC4HW4));
    EXPECT_EQ(
        (std::vector<int32_t>{first->batch(), first->channel(), first->height(), first->width()}),
        (std::vector<int32_t>{2, 3, 5, 7}));
}

TEST(XnTensor, DataTypeCodesGiveElementTypesAndUnknownCodesLogAndChangeNothing)
{
    struct Case {
        int code;
        CXnElementType type; // as set on a float tensor
        bool logged;
    };
    const CXnElementType int32{CXnElementType::Int, 32, 1};
    const CXnElementType uint8{CXnElementType::UInt, 8, 1};
    const CXnElementType int16{CXnElementType::Int, 16, 1};
    const CXnElementType float16{CXnElementType::Float, 16, 1};
    const CXnElementType handle{CXnElementType::Handle, 64, 1};
    // Several codes share one type, such as 3, 9, 10 and 13 for 32-bit integers, so a type cannot
    // be turned back into its code. Codes 0, 8, 18 and -1 are the ones tested as unknown.
    const std::vector<Case> cases = {
        {0, kTensorFloat32, true},  {1, kTensorFloat32, false}, {2, kTensorFloat32, false},
        {3, int32, false},          {4, uint8, false},          {5, int16, false},
        {6, kTensorInt8, false},    {7, handle, false},         {8, kTensorFloat32, true},
        {9, int32, false},          {10, int32, false},         {11, kTensorInt8, false},
        {12, uint8, false},         {13, int32, false},         {14, float16, false},
        {15, int16, false},         {16, kUInt16, false},       {17, kUInt16, false},
        {18, kTensorFloat32, true}, {-1, kTensorFloat32, true},
    };
    EkLogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        capture.clear();
        // A new tensor for each code has the float type and no handle settings, so nothing carries
        // over from code 7 to the codes after it.
        OwnedTensor tensor(new CXnTensor(4, CXnTensorLayout::NCHW));
        XnSetElementTypeFromDataType(tensor.get(), c.code);
        EXPECT_EQ(tensor->type, c.type);
        // Code 7 does more than set the type: it marks the elements as handles and installs a
        // function to free them. The other codes must leave both unset.
        EXPECT_EQ(tensor->handleElements, c.code == 7 ? 1 : 0);
        EXPECT_EQ(tensor->handleFree != nullptr, c.code == 7);
        EXPECT_EQ(capture.messages(), c.logged
                                          ? std::vector<std::string>{"Unsupported data type!\r\n"}
                                          : std::vector<std::string>{});
    }
    // An unknown code keeps whatever type the tensor had.
    OwnedTensor bytes(CXnTensor::CreateWithShape({2}, kTensorInt8, CXnTensorLayout::NCHW));
    // The table cannot tell "type kept" from "type reset to float", since its tensors are float
    // already. An 8-bit tensor can.
    XnSetElementTypeFromDataType(bytes.get(), 8);
    EXPECT_EQ(bytes->type, kTensorInt8);
}

TEST(XnTensor, DataFormatCodesGiveLayoutsAndOthersLogAndGiveUnknown)
{
    // Four codes are valid, and those outside 0 to 3 give Unknown. The message names the refused
    // number, so -1 has to appear with its sign.
    const std::vector<std::pair<int, CXnTensorLayout>> cases = {
        {0, CXnTensorLayout::NCHW},     {1, CXnTensorLayout::NHWC},
        {2, CXnTensorLayout::NC4HW4},   {3, CXnTensorLayout::NHWCAlt},
        {4, CXnTensorLayout::Unknown},  {7, CXnTensorLayout::Unknown},
        {-1, CXnTensorLayout::Unknown},
    };
    EkLogCapture capture;
    for (const auto& [format, layout] : cases) {
        capture.clear();
        EXPECT_EQ(XnLayoutFromDataFormat(format), layout) << format;
        EXPECT_EQ(capture.messages(),
                  layout == CXnTensorLayout::Unknown
                      ? std::vector<std::string>{"Invalid DAZ data format " +
                                                 std::to_string(format) + "!\r\n"}
                      : std::vector<std::string>{})
            << format;
    }
}

TEST(XnTensor, AllocateHostRefusesTensorsWithMemoryOrWithoutElements)
{
    float outside[4] = {1, 2, 3, 4};
    OwnedTensor wrapped(CXnTensor::Create({4}, kTensorFloat32, outside, CXnTensorLayout::NCHW));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->host, outside);
    // Memory handed in by the caller stays the caller's: a later allocation is refused, the
    // pointer is unchanged and ownsHost remains 0, so the tensor will not free an array on the
    // stack.
    EXPECT_FALSE(wrapped->AllocateHost());
    EXPECT_EQ(wrapped->host, outside);
    EXPECT_EQ(wrapped->ownsHost, 0);

    OwnedTensor empty(CXnTensor::Create({2, 0, 3}, kTensorFloat32, nullptr, CXnTensorLayout::NCHW));
    // A shape with a zero extent still gives a valid tensor, only without memory. Callers
    // therefore have to check host as well as the returned pointer.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->AllocateHost());
    EXPECT_EQ(empty->host, nullptr);

    OwnedTensor owned(CXnTensor::Create({3, 5}, kTensorFloat32, nullptr, CXnTensorLayout::NCHW));
    ASSERT_TRUE(owned && owned->host);
    void* const host = owned->host;
    // A second allocation must not replace the first, since that would lose the old block and
    // leave pointers into it dangling.
    EXPECT_FALSE(owned->AllocateHost());
    EXPECT_EQ(owned->host, host);
    // Index 14 is the last of the 3 x 5 elements, so this write reaches the end of the block,
    // where a memory checker would notice one that is too small.
    static_cast<float*>(owned->host)[14] = 1.0f;
}

TEST(XnTensor, MakersGiveNullWhenTheMemoryCannotBeHad)
{
    struct Case {
        const char* what;
        std::vector<int32_t> shape;
    };
    // The first shape has 2^50 elements, or 2^52 bytes: the product fits 64 bits but cannot be
    // allocated. The second has 2^90 elements, so the product itself overflows and must not wrap
    // to a small size. The third multiplies to -24.
    const std::vector<Case> cases = {
        {"four petabytes", {1 << 20, 1 << 20, 1 << 10}},
        {"a size beyond 64 bits", {1 << 30, 1 << 30, 1 << 30}},
        {"a negative extent", {2, -3, 4}},
    };
    EkLogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.clear();
        EXPECT_EQ(CXnTensor::Create(c.shape, kTensorFloat32, nullptr, CXnTensorLayout::NCHW),
                  nullptr);
        EXPECT_EQ(capture.messages(), std::vector<std::string>{"Tensor: out of memory!\r\n"});

        OwnedTensor shaped(
            CXnTensor::CreateWithShape(c.shape, kTensorFloat32, CXnTensorLayout::NCHW));
        // Describing such a shape succeeds, and the failure comes only with the allocation. It
        // must leave the tensor as it was, without host memory and without ownership.
        EXPECT_FALSE(shaped->AllocateHost());
        EXPECT_EQ(shaped->host, nullptr);
        EXPECT_EQ(shaped->ownsHost, 0);
        EXPECT_EQ(CXnTensor::CreateHostTensorFrom(shaped.get(), false), nullptr);
    }
    // Seven extents are one too many. The geometry table above holds a shape with six that is
    // accepted.
    EXPECT_EQ(
        CXnTensor::Create({1, 1, 1, 1, 1, 1, 1}, kTensorFloat32, nullptr, CXnTensorLayout::NCHW),
        nullptr);

    OwnedTensor source(
        CXnTensor::CreateWithShape({1, 6, 2, 2}, kTensorInt8, CXnTensorLayout::NC4HW4));
    // The new tensor takes over shape, layout and type and has memory of its own. Its 32 bytes are
    // the 6 channels padded to 8, times 2 x 2 positions of one byte each.
    OwnedTensor host(CXnTensor::CreateHostTensorFrom(source.get(), false));
    ASSERT_TRUE(host && host->host);
    EXPECT_EQ(host->shape(), source->shape());
    EXPECT_EQ(host->layout, CXnTensorLayout::NC4HW4);
    EXPECT_EQ(host->type, kTensorInt8);
    EXPECT_EQ(host->size(), 32);
}

namespace {

// A multiset keeps repeated pointers, so an element freed twice is counted twice. The record is
// shared by the whole process and has to be cleared before each round.
std::multiset<void*>& FreedHandles()
{
    static std::multiset<void*> freed;
    return freed;
}

// Stands in for the standard free as a tensor's handleFree. It notes the pointer first and then
// really frees it, so that no memory leaks and memory checkers see the true calls.
void RecordAndFree(void* handle)
{
    FreedHandles().insert(handle);
    std::free(handle);
}

} // namespace

// Run under AddressSanitizer, a second free of any element is reported too.
TEST(XnTensor, HandleElementsAreFreedExactlyOnce)
{
    for (const bool releasedFirst : {false, true}) {
        SCOPED_TRACE(releasedFirst ? "ReleaseHandles, then destruction" : "destruction");
        FreedHandles().clear();
        OwnedTensor tensor(
            CXnTensor::CreateWithShape({2, 3}, kTensorFloat32, CXnTensorLayout::NCHW));
        // The type has to be set before allocating: handles take 8 bytes, so the six elements need
        // 48 bytes and not the 24 of the float type.
        XnSetElementTypeFromDataType(tensor.get(), 7);
        ASSERT_TRUE(tensor->AllocateHost());
        ASSERT_EQ(tensor->size(), 48);
        // Set after the type, because data type 7 installs its own free function and would
        // overwrite this one.
        tensor->handleFree = RecordAndFree;
        void** elements = static_cast<void**>(tensor->host);
        std::set<void*> handles;
        for (int i = 0; i < 6; ++i) {
            // Element 4 stays null and is left out of `handles`. If the tensor passed null to
            // handleFree, the record would hold an extra entry and the comparison would fail.
            elements[i] = i == 4 ? nullptr : std::malloc(16);
            if (elements[i])
                handles.insert(elements[i]);
        }
        if (releasedFirst) {
            tensor->ReleaseHandles();
            // Released elements are set to null while the block itself stays allocated. That is
            // what lets the destructor pass over them without freeing them again.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(elements[i], nullptr);
        }
        tensor.reset();
        // The six allocations were alive together, so their addresses differ and each may appear
        // once. In both rounds the record must match, whichever step did the freeing.
        EXPECT_EQ(FreedHandles(), std::multiset<void*>(handles.begin(), handles.end()));
    }

    // Data type 7 frees its elements with the standard free.
    OwnedTensor strings(CXnTensor::CreateWithShape({3}, kTensorFloat32, CXnTensorLayout::NCHW));
    XnSetElementTypeFromDataType(strings.get(), 7);
    ASSERT_TRUE(strings->AllocateHost());
    void** elements = static_cast<void**>(strings->host);
    for (int i = 0; i < 3; ++i)
        elements[i] = std::malloc(8);
    strings->ReleaseHandles();
    // The second call finds only null elements and has nothing left to free.
    strings->ReleaseHandles();
}

TEST(XnTensor, CopyShapeCopiesExtentsStridesAndOnlyOptionallyTheLayout)
{
    OwnedTensor source(
        CXnTensor::CreateWithShape({2, 6, 3, 1}, kTensorFloat32, CXnTensorLayout::NC4HW4));
    for (const bool copyLayout : {false, true}) {
        // The destination starts with a single dimension and another layout, so the dimension
        // count has to be copied along with the extents.
        OwnedTensor destination(new CXnTensor(1, CXnTensorLayout::NHWC));
        CXnTensor::CopyShape(source.get(), destination.get(), copyLayout);
        EXPECT_EQ(destination->shape(), source->shape());
        // Strides are copied, not worked out again for the destination's layout. The batch stride
        // here is 8 x 3 x 1 = 24 through the padding, where NHWC would give 18, so without the
        // layout a copy can hold strides that its own layout would not produce.
        EXPECT_EQ(Strides(*destination), Strides(*source));
        EXPECT_EQ(destination->layout,
                  copyLayout ? CXnTensorLayout::NC4HW4 : CXnTensorLayout::NHWC);
    }
}

TEST(XnRefCountedObjBase, CountStartsAtOneAndTheLastReleaseDeletes)
{
    // Reports its destruction through a flag outside the object, since the object can no longer be
    // asked once it is gone.
    struct Probe : CXnRefCountedObjBase {
        explicit Probe(bool* deleted) : deleted(deleted) {}
        ~Probe() override { *deleted = true; }
        bool* deleted;
    };
    bool deleted = false;
    auto* object = new Probe(&deleted);
    // Both calls return the count from before the change. The count goes 1, 2, 3 through the two
    // addRef calls and back down, so the release that returns 1 is the one that deletes.
    EXPECT_EQ(object->addRef(), 1);
    EXPECT_EQ(object->addRef(), 2);
    EXPECT_EQ(object->release(), 3);
    EXPECT_EQ(object->release(), 2);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->release(), 1);
    EXPECT_TRUE(deleted);
}
