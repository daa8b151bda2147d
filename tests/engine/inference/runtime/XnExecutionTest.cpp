/*
 * Pins down what CXnExecution does when a subclass supplies only OnExecute, and the numbers and
 * names of error codes and backend types. The lifetime part works with a backend that sets a flag
 * in its destructor: the test drops its own reference first and the execution's last, and the flag
 * tells when the backend really went. Both classes here do as little as the interfaces allow.
 */
#include "engine/inference/runtime/XnExecution.h"

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A device that only counts how long it lives; executions hold it.
class IdleBackend : public CXnBackend {
public:
    // The flag is written from the destructor, so it must outlive the last reference to the
    // backend.
    explicit IdleBackend(bool* destroyed) : CXnBackend(XnBackendCPU), m_destroyed(destroyed) {}

    CXnExecution* OnCreate(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                           const xn::Op*) override
    {
        // Creates nothing; the test builds its execution directly on this backend.
        return nullptr;
    }
    void OnResizeBegin() override {}
    void OnResizeEnd() override {}
    void OnExecuteBegin() override {}
    void OnExecuteEnd() override {}
    bool Probe() override { return true; }
    bool OnAcquireBuffer(CXnTensor*, CXnStorageKind) override { return false; }
    bool OnReleaseBuffer(CXnTensor*, CXnStorageKind) override { return false; }
    bool OnTrimBuffers() override { return true; }
    bool OnResetBuffers() override { return true; }
    bool OnCopyBuffer(const CXnTensor*, CXnTensor*) override { return false; }
    CXnBufferAllocator* GetAllocator(CXnStorageKind) override { return nullptr; }

protected:
    // Protected, so a test cannot delete the object directly and has to go through release().
    ~IdleBackend() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Overrides only the run: doubles its input into its output.
class Doubling : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    // Touches only the first element of the first tensors, so both need host memory for at least
    // one float.
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        *static_cast<float*>(outputs[0]->host) = 2 * *static_cast<float*>(inputs[0]->host);
        return CXnErrorCode::NoError;
    }
};

} // namespace

TEST(XnExecution, TheBaseResizesAndReleasesWithSuccessAndHoldsItsBackend)
{
    bool destroyed = false;
    CXnBackend* backend = new IdleBackend(&destroyed);
    // Takes a reference of its own on the backend, next to the one the test holds from new.
    CXnExecution* execution = new Doubling(backend);
    EXPECT_EQ(execution->backend(), backend);
    EXPECT_EQ(execution->valid, 1);
    backend->release(); // the execution's reference keeps it
    EXPECT_FALSE(destroyed);

    const CXnElementType float32{CXnElementType::Float, 32, 1};
    CXnTensor* input = CXnTensor::Create({1}, float32, nullptr, CXnTensorLayout::NCHW);
    CXnTensor* output = CXnTensor::Create({1}, float32, nullptr, CXnTensorLayout::NCHW);
    *static_cast<float*>(input->host) = 1.5f;
    // Neither this nor OnReleaseCache is overridden, so the base's own success is what is checked.
    // The op is null, which the base accepts.
    EXPECT_EQ(execution->OnResize({input}, {output}, nullptr), CXnErrorCode::NoError);
    EXPECT_EQ(execution->OnExecute({input}, {output}), CXnErrorCode::NoError);
    EXPECT_EQ(*static_cast<float*>(output->host), 3.0f);
    EXPECT_EQ(execution->OnReleaseCache(), CXnErrorCode::NoError);
    input->release();
    output->release();

    // Drops the last reference to the execution and with it the last one to the backend, so the
    // flag must be set on return.
    execution->release();
    EXPECT_TRUE(destroyed);
}

TEST(XnExecution, ErrorCodesAndBackendNamesKeepTheirValues)
{
    // The values are not contiguous: InvalidInput is 10, after 5.
    const std::vector<std::pair<CXnErrorCode, int>> codes = {
        {CXnErrorCode::NoError, 0},       {CXnErrorCode::OutOfMemory, 1},
        {CXnErrorCode::NotSupported, 2},  {CXnErrorCode::ComputeSizeError, 3},
        {CXnErrorCode::NoExecution, 4},   {CXnErrorCode::InvalidValue, 5},
        {CXnErrorCode::InvalidInput, 10},
    };
    for (const auto& [code, value] : codes)
        EXPECT_EQ(int(code), value);
    // Numbers on either side of the known range, 8 and -1, give an empty name.
    const std::vector<std::pair<int, std::string>> names = {
        {0, "CPU"},    {1, "AUTO"},   {2, "METAL"}, {3, "MPS"}, {4, "OPENCL"},
        {5, "OPENGL"}, {6, "VULKAN"}, {7, "NN"},    {8, ""},    {-1, ""},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(XnBackendTypeName(type), name) << type;
}
