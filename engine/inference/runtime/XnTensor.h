#pragma once

#include "engine/inference/runtime/XnRefCountedObjBase.h"

#include <cstdint>
#include <vector>

class CXnBackend;

// Element type of a tensor: a code, the bits of one element and a lane count
// that is carried along but never multiplies a size.
struct CXnElementType {
    enum Code : uint8_t { Int = 0, UInt = 1, Float = 2, Handle = 3 };

    uint8_t code = Float;
    uint8_t bits = 32;
    uint16_t lanes = 1;

    int bytes() const { return (bits + 7) / 8; }
    bool operator==(const CXnElementType& other) const
    {
        return code == other.code && bits == other.bits && lanes == other.lanes;
    }
    bool operator!=(const CXnElementType& other) const { return !(*this == other); }
};

// Order of the extents. NHWC and NHWCAlt form the channel-last group, NCHW and
// NC4HW4 the channel-first group; Unknown belongs to neither. NC4HW4 keeps
// the channels in interleaved blocks of 4, its channel extent counted rounded
// up to a multiple of 4.
enum class CXnTensorLayout : uint8_t { NHWC = 0, NHWCAlt = 1, NCHW = 2, NC4HW4 = 3, Unknown = 4 };

// The role of a tensor in a session.
enum class CXnTensorUsage : uint8_t {
    Normal = 0,
    Input = 1,
    Output = 2,
    Constant = 3,
    Trainable = 4
};

// The most bytes one tensor of a session may hold: 1 GiB. Model buffers come
// from downloaded packages and may declare any extents; the engine's models
// need a few megabytes per tensor, so a backend refuses a larger buffer (the
// op's preparation fails with OutOfMemory) instead of asking the system.
constexpr int64_t kXnMaxSessionTensorBytes = int64_t(1) << 30;

bool XnIsChannelLast(CXnTensorLayout layout);
bool XnIsChannelFirst(CXnTensorLayout layout);

// An array of up to six dimensions in host memory. The fields are the
// runtime's shared record: sessions, backends and operators read and set
// them directly.
class CXnTensor : public CXnRefCountedObjBase {
public:
    static constexpr int kMaxDimensions = 6;

    struct Dimension {
        int32_t extent = 0;
        int32_t stride = 0; // in elements
    };

    // Float 32-bit, all extents 0, no memory. The count is held to 0..6.
    CXnTensor(int dimensions, CXnTensorLayout layout);
    // The source's element type and extents in `layout`, reordered when the
    // layout group changes and the source has more than 3 dimensions;
    // memory only when `allocate` (AllocateHost).
    CXnTensor(const CXnTensor* source, CXnTensorLayout layout, bool allocate);

    // A tensor over `data` when given, else with memory of its own; null when
    // the memory cannot be had or the shape has more than 6 extents.
    static CXnTensor* Create(const std::vector<int32_t>& shape, CXnElementType type, void* data,
                             CXnTensorLayout layout);
    // The same without any memory.
    static CXnTensor* CreateWithShape(const std::vector<int32_t>& shape, CXnElementType type,
                                      CXnTensorLayout layout);
    // A host tensor of the source's shape, type and layout with memory of its
    // own, holding the source's data when `copy` and the source lives on a
    // backend; null when the memory cannot be had.
    static CXnTensor* CreateHostTensorFrom(const CXnTensor* source, bool copy);
    static void CopyShape(const CXnTensor* source, CXnTensor* destination, bool copyLayout);

    // Byte size and element count: the product of the extents (the NC4HW4
    // channel extent rounded up to 4); one element for 0 dimensions. -1 when
    // an extent is negative or the product does not fit 63 bits.
    int64_t size() const;
    int64_t elementSize() const;
    std::vector<int32_t> shape() const;

    // Read by layout group: channel last keeps channel at 3, height at 1 and
    // width at 2; otherwise channel, height and width are 1, 2 and 3.
    int32_t batch() const { return dim[0].extent; }
    int32_t channel() const;
    int32_t height() const;
    int32_t width() const;

    void ComputeStrides();
    // Memory of `size` bytes aligned to 64, owned by the tensor. False when
    // the tensor has memory already, when the size is not positive, or when
    // the system refuses ("Tensor: out of memory!").
    bool AllocateHost();
    // Frees every handle element and sets it to null.
    void ReleaseHandles();
    // Copies a host tensor's data in, or this tensor's data out to a host
    // tensor, through the backend, converting the layout. False without a
    // backend or when the copy failed.
    bool CopyFromHostTensor(const CXnTensor* hostTensor);
    bool CopyToHostTensor(CXnTensor* hostTensor) const;

    Dimension dim[kMaxDimensions];
    uint64_t device = 0;
    void* host = nullptr;
    CXnElementType type;
    int32_t dimensions = 0;
    CXnTensorLayout layout = CXnTensorLayout::NHWC;
    uint8_t handleElements = 0;
    CXnTensorUsage usage = CXnTensorUsage::Normal;
    uint8_t ownsHost = 0;
    int32_t useCount = 0;
    void (*handleFree)(void*) = nullptr;
    CXnBackend* backend = nullptr; // not counted: the backend outlives its tensors

protected:
    ~CXnTensor() override;

private:
    // The extent of dimension `index` as products count it.
    int64_t countedExtent(int index) const;
};

// The model's data format code as a layout: 0 NCHW, 1 NHWC, 2 NC4HW4,
// 3 NHWCAlt; anything else logs and gives Unknown.
CXnTensorLayout XnLayoutFromDataFormat(int dataFormat);
// Sets the tensor's element type from the model's data type code; an
// unsupported code logs and leaves the type as it was.
void XnSetElementTypeFromDataType(CXnTensor* tensor, int dataType);
