#pragma once

#include <cstdint>
#include <vector>

class CXnBackend;
class CXnTensor;

// Float scratch memory that an execution plans at resize from its backend's
// dynamic storage. Released (at the latest when the object goes) it returns
// to the plan for what is acquired after it, yet its address stays usable by
// the work recorded on it, as long as the op runs before anything else.
class XnPlannedBuffer {
public:
    XnPlannedBuffer(CXnBackend* backend, const std::vector<int32_t>& shape);
    XnPlannedBuffer(const XnPlannedBuffer&) = delete;
    XnPlannedBuffer& operator=(const XnPlannedBuffer&) = delete;
    ~XnPlannedBuffer();

    bool acquired() const { return m_data != nullptr; }
    float* data() const { return m_data; }
    // Gives the memory back to the plan; the address stays in data().
    void Release();

private:
    CXnBackend* m_backend;
    CXnTensor* m_tensor;
    float* m_data = nullptr;
    bool m_held = false;
};
