/*
 * Builds the description of a single op in a flatbuffer, has a CPU backend create and plan its
 * execution over seeded random tensors, and then runs it on demand. Construction does all the
 * preparation, so a benchmark that times Run() leaves out planning and filling. The same object
 * also lends its input and output buffers to hand-written loops, which PlainShares splits over a
 * thread pool.
 */
#pragma once

// One op's execution on a CPU backend over random inputs, for the operator
// benchmarks, beside the plain work on a pool of the same size.
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

// Argument 0: one thread; otherwise every processor.
inline int Threads(int64_t argument)
{
    return argument ? int(std::thread::hardware_concurrency()) : 1;
}

// Deleter that gives an object up through its own release() in place of delete.
template <typename T>
struct XnOpReleased {
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using XnOpCounted = std::unique_ptr<T, XnOpReleased<T>>;

using ParamsWriter = std::function<std::pair<xn::XnOpParams, flatbuffers::Offset<void>>(
    flatbuffers::FlatBufferBuilder&)>;

// One op's execution on a CPU backend over random inputs, prepared once.
class OpRunner {
public:
    // An empty params function is allowed and leaves the op with type NONE and a null offset, for
    // ops without parameters.
    OpRunner(int threads, int32_t type, const ParamsWriter& params,
             const std::vector<std::vector<int32_t>>& inputShapes,
             const std::vector<int32_t>& outputShape,
             CXnTensorLayout layout = CXnTensorLayout::NCHW)
        : m_backend(new CXnCpuBackend(threads, 0, 1, 0))
    {
        XnRegisterCpuOps();
        std::pair<xn::XnOpParams, flatbuffers::Offset<void>> written{xn::XnOpParams_NONE, 0};
        if (params)
            written = params(m_builder);
        // The parameters had to be written before this call, since a flatbuffer table can only
        // refer to objects already finished.
        m_builder.Finish(xn::CreateOp(m_builder, 0, written.first, written.second, 0, 0, type));
        // One generator fills all inputs in turn, so they differ from one another yet repeat from
        // run to run.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> values(-1.0f, 1.0f);
        for (const auto& shape : inputShapes) {
            m_inputs.push_back(Acquire(shape, layout));
            float* data = static_cast<float*>(m_inputs.back()->host);
            std::generate(data, data + m_inputs.back()->elementSize(),
                          [&] { return values(random); });
        }
        m_outputs.push_back(Acquire(outputShape, layout));
        // Points into m_builder's buffer, which is why the builder is a member and is not written
        // to again.
        const auto* op = flatbuffers::GetRoot<xn::Op>(m_builder.GetBufferPointer());
        m_execution.reset(m_backend->OnCreate(raw(m_inputs), raw(m_outputs), op));
        const CXnBufferAllocator* dynamic = m_backend->GetAllocator(CXnStorageKind::Dynamic);
        // Read after the tensors got their buffers, so these are in both totals and cancel out;
        // the difference is what OnResize added.
        const uint64_t before = dynamic->Total();
        m_execution->OnResize(raw(m_inputs), raw(m_outputs), op);
        m_plannedBytes = dynamic->Total() - before;
    }
    // The execution goes first, then the tensors' buffers return to the backend while it is still
    // alive.
    ~OpRunner()
    {
        m_execution.reset();
        for (auto& tensor : m_inputs)
            m_backend->OnReleaseBuffer(tensor.get(), CXnStorageKind::Dynamic);
        for (auto& tensor : m_outputs)
            m_backend->OnReleaseBuffer(tensor.get(), CXnStorageKind::Dynamic);
    }

    void Run()
    {
        m_backend->OnExecuteBegin();
        m_execution->OnExecute(raw(m_inputs), raw(m_outputs));
        m_backend->OnExecuteEnd();
    }
    const float* input(int index) const { return static_cast<const float*>(m_inputs[index]->host); }
    float* output() { return static_cast<float*>(m_outputs[0]->host); }
    // The scratch and staging memory the op planned at resize, and the
    // bytes of its tensors.
    uint64_t plannedBytes() const { return m_plannedBytes; }
    int64_t tensorBytes() const
    {
        int64_t bytes = 0;
        for (const auto* tensors : {&m_inputs, &m_outputs})
            for (const auto& tensor : *tensors)
                bytes += tensor->size();
        return bytes;
    }

private:
    // The storage kind here must match the one the destructor passes to OnReleaseBuffer.
    XnOpCounted<CXnTensor> Acquire(const std::vector<int32_t>& shape, CXnTensorLayout layout)
    {
        XnOpCounted<CXnTensor> tensor(CXnTensor::CreateWithShape(shape, CXnElementType{}, layout));
        m_backend->OnAcquireBuffer(tensor.get(), CXnStorageKind::Dynamic);
        return tensor;
    }
    static std::vector<CXnTensor*> raw(const std::vector<XnOpCounted<CXnTensor>>& tensors)
    {
        std::vector<CXnTensor*> pointers;
        for (const auto& tensor : tensors)
            pointers.push_back(tensor.get());
        return pointers;
    }

    flatbuffers::FlatBufferBuilder m_builder;
    // Declared ahead of the tensors and the execution, so it is destroyed after them.
    XnOpCounted<CXnCpuBackend> m_backend;
    std::vector<XnOpCounted<CXnTensor>> m_inputs;
    std::vector<XnOpCounted<CXnTensor>> m_outputs;
    XnOpCounted<CXnExecution> m_execution;
    uint64_t m_plannedBytes = 0;
};

// The plain work on a pool: item range [begin, end) per contiguous share.
inline void PlainShares(CXnThreadPool* pool, int threads, int64_t items,
                        const std::function<void(int64_t, int64_t)>& work)
{
    // Shares are rounded up and cut off at the end. Ten items on 4 threads give [0, 3), [3, 6),
    // [6, 9) and [9, 10); five give [0, 2), [2, 4), [4, 5) and an empty [5, 5), so work must
    // accept an empty range. The thread count must be above zero.
    pool->Enqueue({[&](int32_t t) {
                       const int64_t share = (items + threads - 1) / threads;
                       work(std::min(items, t * share), std::min(items, (t + 1) * share));
                   },
                   threads});
}
