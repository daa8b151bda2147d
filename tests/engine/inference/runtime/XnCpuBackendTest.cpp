/*
 * Runs the CPU backend through thread setup, buffer handling, creation of executions and tensor
 * conversion, and checks results together with the exact log lines. Creators are registered for
 * the whole process and the first one for a type stays, so tests that add one use separate op
 * types to remain independent of their order. Executions and buffers come from a backend that is
 * declared before them and so outlives them. Tensors made with CreateWithShape have no memory
 * until the backend gives them some, while Create supplies it at once.
 */
#include "engine/inference/runtime/XnCpuBackend.h"

#include "engine/inference/runtime/XnCpuTensorConverter.h"
#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"
#include "engine/inference/runtime/XnTensorConvert.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using TensorPtr = XnTensorPtr;
using BackendPtr = std::unique_ptr<CXnCpuBackend, XnReleased>;
using ExecutionPtr = std::unique_ptr<CXnExecution, XnReleased>;

// Four bytes an element, which the byte counts below rely on: shape {64} takes 256 bytes.
constexpr CXnElementType kFloat32{CXnElementType::Float, 32, 1};
// An op type slot without a name, free for the test's own creators.
constexpr int32_t kTestOpType = 300;

// The tests pass 1 in flags for sleeping workers and 4 for the check on infinite values.
BackendPtr Backend(int threads, uint32_t flags = 0)
{
    return BackendPtr(new CXnCpuBackend(threads, 0, 0, flags));
}

// Makes a copying execution unless told to refuse.
class CopyingCreator : public CXnCpuBackend::Creator {
public:
    explicit CopyingCreator(bool refuse) : m_refuse(refuse) {}
    CXnExecution* OnCreate(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                           const xn::Op*, CXnBackend* backend) const override
    {
        // Null is how a creator refuses; the backend then logs the op and returns null itself.
        return m_refuse ? nullptr : new XnCopyingExecution(backend);
    }

private:
    bool m_refuse;
};

} // namespace

TEST(XnCpuBackend, ThreadCountsAreHeldToOneToThirtyTwoAndWorkIsSplitInFours)
{
    for (const auto& [asked, kept] :
         {std::pair<int, int>{0, 1}, {-3, 1}, {1, 1}, {4, 4}, {100, 32}}) {
        BackendPtr backend = Backend(asked, 1); // sleeping workers: nothing spins
        EXPECT_EQ(backend->ThreadCount(), kept) << asked;
        EXPECT_EQ(backend->ThreadPool()->ThreadCount(), kept) << asked;
    }
    BackendPtr four = Backend(4, 1);
    // Each entry is n, step, parts for four threads. 100 / 4 = 25 is rounded up to a multiple of
    // four, 28, which makes 4 parts. 17 / 4 gives 4 and thus 5 parts, so there can be more parts
    // than threads. Below four items the step is 0 and one part takes everything.
    const std::vector<std::tuple<int, int, int>> splits = {{100, 28, 4}, {3, 0, 1},  {16, 4, 4},
                                                           {0, 0, 1},    {17, 4, 5}, {64, 16, 4}};
    for (const auto& [n, step, parts] : splits)
        EXPECT_EQ(four->SplitWork(n), std::make_pair(step, parts)) << n;
}

TEST(XnCpuBackend, BuffersComeFromTheAllocatorOfTheirKind)
{
    BackendPtr backend = Backend(1);
    EkLogCapture capture;
    // A zero dimension leaves no bytes to hand out. That and a null tensor are refused quietly,
    // without a log line.
    TensorPtr empty(CXnTensor::CreateWithShape({2, 0}, kFloat32, CXnTensorLayout::NCHW));
    EXPECT_FALSE(backend->OnAcquireBuffer(empty.get(), CXnStorageKind::Dynamic));
    EXPECT_FALSE(backend->OnAcquireBuffer(nullptr, CXnStorageKind::Dynamic));
    EXPECT_TRUE(capture.messages().empty());

    // Handle memory starts zeroed: nothing to free by mistake.
    TensorPtr handles(CXnTensor::CreateWithShape({7}, kFloat32, CXnTensorLayout::NCHW));
    // Has to come before the acquire, so that the buffer is made for pointers and not for the
    // floats the tensor was created with.
    XnSetElementTypeFromDataType(handles.get(), 7);
    ASSERT_TRUE(backend->OnAcquireBuffer(handles.get(), CXnStorageKind::Dynamic));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<void**>(handles->host)[i], nullptr);
    EXPECT_TRUE(backend->OnReleaseBuffer(handles.get(), CXnStorageKind::Dynamic));
    // The memory is back with the allocator, so the tensor must not go on pointing to it.
    handles->host = nullptr;

    // Dynamic memory is reused once released; Separate memory never before a reset.
    TensorPtr a(CXnTensor::CreateWithShape({64}, kFloat32, CXnTensorLayout::NCHW));
    TensorPtr b(CXnTensor::CreateWithShape({64}, kFloat32, CXnTensorLayout::NCHW));
    ASSERT_TRUE(backend->OnAcquireBuffer(a.get(), CXnStorageKind::Separate));
    void* separate = a->host;
    // Release succeeds for Separate memory too, but the address is held back, as the next acquire
    // shows.
    EXPECT_TRUE(backend->OnReleaseBuffer(a.get(), CXnStorageKind::Separate));
    ASSERT_TRUE(backend->OnAcquireBuffer(b.get(), CXnStorageKind::Dynamic));
    EXPECT_NE(b->host, separate);
    std::memset(separate, 1, 256); // still assigned
    void* dynamic = b->host;
    EXPECT_TRUE(backend->OnReleaseBuffer(b.get(), CXnStorageKind::Dynamic));
    // Same size as the buffer just released, so the free list gives back the same address, now to
    // another tensor. The acquire overwrites a->host; the Separate buffer stays with the backend.
    ASSERT_TRUE(backend->OnAcquireBuffer(a.get(), CXnStorageKind::Dynamic));
    EXPECT_EQ(a->host, dynamic);

    ASSERT_TRUE(backend->OnAcquireBuffer(b.get(), CXnStorageKind::Static));
    // Static memory has an allocator of its own: it counts one buffer although a still holds a
    // Dynamic one.
    EXPECT_EQ(backend->GetAllocator(CXnStorageKind::Static)->UsedCount(), 1u);
    EXPECT_TRUE(backend->OnReleaseBuffer(b.get(), CXnStorageKind::Static));
    // Trimming gives up free memory only, here the Static buffer released just before.
    EXPECT_TRUE(backend->OnTrimBuffers());
    EXPECT_TRUE(backend->GetAllocator(CXnStorageKind::Static)->FreeEntries().empty());
    EXPECT_TRUE(backend->OnResetBuffers());
    // The buffer of a was never released; the reset takes it back all the same, so a->host is
    // invalid from here on.
    EXPECT_EQ(backend->GetAllocator(CXnStorageKind::Dynamic)->UsedCount(), 0u);
    EXPECT_FALSE(backend->OnReleaseBuffer(empty.get(), CXnStorageKind::Dynamic));
}

// A buffer beyond the session limit is refused with a line, for every kind,
// before the allocator is asked.
TEST(XnCpuBackend, BuffersBeyondTheSessionLimitAreRefused)
{
    BackendPtr backend = Backend(1);
    // One element over the limit: 1073741824 / 4 + 1 = 268435457 floats, or 1073741828 bytes.
    // CreateWithShape reserves nothing, so the test itself needs no such memory.
    TensorPtr huge(CXnTensor::CreateWithShape({int32_t(kXnMaxSessionTensorBytes / 4) + 1}, kFloat32,
                                              CXnTensorLayout::NCHW));
    for (CXnStorageKind kind :
         {CXnStorageKind::Static, CXnStorageKind::Dynamic, CXnStorageKind::Separate}) {
        // A new capture for each kind, so that both lines are proved to come every time.
        EkLogCapture capture;
        EXPECT_FALSE(backend->OnAcquireBuffer(huge.get(), kind));
        EXPECT_EQ(huge->host, nullptr);
        EXPECT_EQ(
            capture.messages(),
            (std::vector<std::string>{
                "Tensor of 1073741828 bytes passes the session limit of 1073741824 bytes!\r\n",
                "Alloc buffer failed for cpu backend!\r\n"}));
    }
    EXPECT_EQ(backend->GetAllocator(CXnStorageKind::Dynamic)->UsedCount(), 0u);
}

TEST(XnCpuBackend, OpsWithoutACreatorOrRefusedByItAreNamedInTheLog)
{
    // Registered before the capture starts, so the only line seen is the one for the duplicate
    // below.
    CXnCpuBackend::AddCreator(kTestOpType, new CopyingCreator(true));
    EkLogCapture capture;
    CXnCpuBackend::AddCreator(kTestOpType, new CopyingCreator(false));
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"Error: 300 type has been added!\r\n"});

    BackendPtr backend = Backend(1);
    // An op type without a creator and a creator that returns null give different lines. The
    // brackets stay empty for a type without a name, be it 300 or 999.
    const struct {
        int32_t type;
        const char* name;
        const char* log;
    } cases[] = {
        {12, "conv1", "Don't support op type [Convolution], conv1\r\n"},
        {999, "far", "Don't support op type [], far\r\n"},
        {kTestOpType, "refused",
         "The Creator Don't support type [], refused\r\n"}, // the first creator stays
    };
    for (const auto& c : cases) {
        capture.clear();
        XnOpBuffer op(c.type, c.name);
        EXPECT_EQ(backend->OnCreate({}, {}, op.op()), nullptr);
        EXPECT_EQ(capture.messages(), std::vector<std::string>{c.log});
    }
    EXPECT_STREQ(XnOpTypeName(129), "ConvertTensor");
    EXPECT_STREQ(XnOpTypeName(518), "EltwiseInt8");
    EXPECT_STREQ(XnOpTypeName(519), "");
}

TEST(XnCpuBackend, TheNanCheckStopsRunsOnInfiniteValues)
{
    // Type 300 may already belong to the refusing creator of another test in this process, and a
    // later creator would not replace it.
    CXnCpuBackend::AddCreator(kTestOpType + 1, new CopyingCreator(false));
    BackendPtr backend = Backend(1, 4);
    XnOpBuffer op(kTestOpType + 1, "copy");
    TensorPtr input(CXnTensor::Create({5}, kFloat32, nullptr, CXnTensorLayout::NCHW));
    TensorPtr output(CXnTensor::Create({5}, kFloat32, nullptr, CXnTensorLayout::NCHW));
    ExecutionPtr execution(backend->OnCreate({input.get()}, {output.get()}, op.op()));
    ASSERT_TRUE(execution);
    EXPECT_EQ(execution->backend(), backend.get());
    EXPECT_EQ(execution->OnResize({input.get()}, {output.get()}, op.op()), CXnErrorCode::NoError);

    auto* in = static_cast<float*>(input->host);
    auto* out = static_cast<float*>(output->host);
    for (int i = 0; i < 5; ++i)
        in[i] = out[i] = float(i);
    in[3] = std::numeric_limits<float>::infinity();
    // A value the input never holds, so that any write by the stopped run would show.
    std::fill(out, out + 5, -1.0f);
    EXPECT_EQ(execution->OnExecute({input.get()}, {output.get()}), CXnErrorCode::InvalidValue);
    // The output is untouched: the check ends the run before the copy.
    EXPECT_EQ(std::vector<float>(out, out + 5), std::vector<float>(5, -1.0f));
    in[3] = 3.0f;
    // The error does not stick; the same execution runs again once its input is finite.
    EXPECT_EQ(execution->OnExecute({input.get()}, {output.get()}), CXnErrorCode::NoError);
    EXPECT_EQ(out[3], 3.0f);
}

TEST(XnCpuBackend, BackendsAreMadeByTypeThroughTheRegistry)
{
    EkLogCapture capture;
    const CXnBackendConfig config{0, 0, 0, 1};
    CXnBackend* backend = XnCreateBackend({XnBackendCPU, 3, &config});
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->type, 0u);
    // The cast is valid because the type was just seen to be the CPU one.
    EXPECT_EQ(static_cast<CXnCpuBackend*>(backend)->ThreadCount(), 3);
    // The pointer is raw here, so the reference must be given back by hand.
    backend->release();
    // No creator is registered for this type, which yields null and a line with the type number.
    EXPECT_EQ(XnCreateBackend({XnBackendOpenCL, 1, nullptr}), nullptr);
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"Failed to get backend creator! type=4\r\n"});
}

// The converter is entered for op type 129 whatever the linker kept: this
// test binary links the runtime as a static library.
TEST(XnCpuTensorConverter, BatchesSpreadOverThePoolEqualTheSingleThreadedConversion)
{
    BackendPtr backend = Backend(4, 1);
    XnOpBuffer op(kXnConvertTensorOpType, "convert");
    struct Case {
        std::vector<int32_t> from;
        CXnTensorLayout source, target;
        std::vector<int32_t> to;
    };
    // With four threads, batch counts of 6, 2 and 5 cover uneven shares and fewer batches than
    // threads. The target shape is written in the order of its layout: {2, 6, 1, 3} becomes {2, 1,
    // 3, 6} in NHWC, while NC4HW4 keeps the channel second.
    const std::vector<Case> cases = {
        {{6, 5, 3, 2}, CXnTensorLayout::NCHW, CXnTensorLayout::NC4HW4, {6, 5, 3, 2}},
        {{2, 6, 1, 3}, CXnTensorLayout::NC4HW4, CXnTensorLayout::NHWC, {2, 1, 3, 6}},
        {{5, 4, 2, 3}, CXnTensorLayout::NHWC, CXnTensorLayout::NC4HW4, {5, 3, 4, 2}},
    };
    for (const Case& c : cases) {
        TensorPtr source(CXnTensor::Create(c.from, kFloat32, nullptr, c.source));
        // size() is in bytes. The values all differ, so an element that lands in the wrong place
        // is noticed.
        for (int64_t i = 0, n = source->size() / 4; i < n; ++i)
            static_cast<float*>(source->host)[i] = float(i) * 0.5f;
        TensorPtr pooled(CXnTensor::Create(c.to, kFloat32, nullptr, c.target));
        TensorPtr single(CXnTensor::Create(c.to, kFloat32, nullptr, c.target));
        // Both outputs start as zeros because the whole buffers are compared below. Six channels
        // fill one block of four and half of another, and padding left unwritten would otherwise
        // hold chance bytes.
        std::memset(pooled->host, 0, size_t(pooled->size()));
        std::memset(single->host, 0, size_t(single->size()));
        ExecutionPtr converter(backend->OnCreate({source.get()}, {pooled.get()}, op.op()));
        ASSERT_TRUE(converter);
        EXPECT_EQ(converter->OnExecute({source.get()}, {pooled.get()}), CXnErrorCode::NoError);
        ASSERT_EQ(CPUTensorConvert(source.get(), single.get()), CXnErrorCode::NoError);
        EXPECT_EQ(std::memcmp(pooled->host, single->host, size_t(single->size())), 0);
    }

    // A pair without a conversion fails the run instead of passing a partial output.
    EkLogCapture capture;
    TensorPtr shorts(CXnTensor::Create({2, 3, 2, 2}, {CXnElementType::Int, 16, 1}, nullptr,
                                       CXnTensorLayout::NCHW));
    TensorPtr target(CXnTensor::Create({2, 2, 2, 3}, {CXnElementType::Int, 16, 1}, nullptr,
                                       CXnTensorLayout::NHWC));
    ExecutionPtr converter(backend->OnCreate({shorts.get()}, {target.get()}, op.op()));
    // The execution is created even for this pair; the failure appears only when it runs.
    EXPECT_EQ(converter->OnExecute({shorts.get()}, {target.get()}), CXnErrorCode::NotSupported);
    EXPECT_TRUE(capture.contains("Error for convert\r\n"));
}

TEST(XnCpuTensorConverter, HostCopiesReportWhetherTheConversionHappened)
{
    BackendPtr backend = Backend(1);
    float values[6] = {1, 2, 3, 4, 5, 6};
    TensorPtr host(CXnTensor::Create({1, 6, 1, 1}, kFloat32, values, CXnTensorLayout::NCHW));
    TensorPtr session(CXnTensor::CreateWithShape({1, 6, 1, 1}, kFloat32, CXnTensorLayout::NC4HW4));
    EXPECT_FALSE(session->CopyFromHostTensor(host.get())); // no backend yet
    ASSERT_TRUE(backend->OnAcquireBuffer(session.get(), CXnStorageKind::Dynamic));
    // The copy calls go through the tensor's backend, so a buffer alone is not enough. The test
    // sets the field itself.
    session->backend = backend.get();
    ASSERT_TRUE(session->CopyFromHostTensor(host.get()));
    // Six channels take two blocks of four: 1 2 3 4, then 5 6 0 0.
    EXPECT_EQ(static_cast<float*>(session->host)[4], 5.0f); // channel 4: block 1, lane 0
    EXPECT_EQ(static_cast<float*>(session->host)[7], 0.0f); // padding

    TensorPtr back(CXnTensor::CreateHostTensorFrom(session.get(), true));
    ASSERT_TRUE(back);
    // 32 bytes are eight floats, so the padding is compared as well as the six values.
    EXPECT_EQ(std::memcmp(back->host, session->host, 32), 0);
    TensorPtr planar(CXnTensor::Create({1, 6, 1, 1}, kFloat32, nullptr, CXnTensorLayout::NCHW));
    ASSERT_TRUE(session->CopyToHostTensor(planar.get()));
    EXPECT_EQ(std::memcmp(planar->host, values, sizeof values), 0);

    // A failed conversion is reported, not taken for a copy.
    EkLogCapture capture;
    TensorPtr unknown(CXnTensor::Create({1, 6, 1, 1}, kFloat32, nullptr, CXnTensorLayout::Unknown));
    EXPECT_FALSE(session->CopyFromHostTensor(unknown.get()));
    EXPECT_FALSE(session->CopyToHostTensor(unknown.get()));
    EXPECT_TRUE(capture.contains("CXnCpuTensorConverter::Convert() failed!\r\n"));
    // Layout and shape would do, but there is no memory to copy into.
    TensorPtr bare(CXnTensor::CreateWithShape({1, 6, 1, 1}, kFloat32, CXnTensorLayout::NCHW));
    EXPECT_FALSE(session->CopyToHostTensor(bare.get()));
    // Takes back the buffer of session, which was not released; session->host must not be read
    // afterwards.
    backend->OnResetBuffers();
}
