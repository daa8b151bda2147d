/*
 * Carries a tensor's shape, strides and host memory, and passes data copies on to its backend.
 * Creation runs in a fixed order: type, layout and extents first, then strides, then memory,
 * because the byte count follows from the first three. Sizes and strides both count extents
 * through countedExtent, so they agree on the NC4HW4 channel padding. ownsHost decides whether the
 * memory is freed with the tensor, and handleFree whether its elements are pointers to release.
 */
#include "engine/inference/runtime/XnTensor.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnAlignedMemory.h"
#include "engine/inference/runtime/XnBackend.h"

#include <algorithm>
#include <cstdlib>

bool XnIsChannelLast(CXnTensorLayout layout)
{
    return layout == CXnTensorLayout::NHWC || layout == CXnTensorLayout::NHWCAlt;
}

bool XnIsChannelFirst(CXnTensorLayout layout)
{
    return layout == CXnTensorLayout::NCHW || layout == CXnTensorLayout::NC4HW4;
}

CXnTensor::CXnTensor(int dimensions, CXnTensorLayout layout)
    : dimensions(std::clamp(dimensions, 0, kMaxDimensions)), layout(layout)
{
}

// Takes over shape and type only; the source's data is not copied, even when memory is allocated.
CXnTensor::CXnTensor(const CXnTensor* source, CXnTensorLayout layout, bool allocate)
    : type(source->type), dimensions(source->dimensions), layout(layout)
{
    const int n = dimensions;
    for (int i = 0; i < n; ++i)
        dim[i].extent = source->dim[i].extent;
    // Extents move only between the two groups. NCHW to NC4HW4 or NHWC to NHWCAlt keeps them in
    // place, as does a change to or from Unknown.
    const bool lastToFirst = XnIsChannelLast(source->layout) && XnIsChannelFirst(layout);
    const bool firstToLast = XnIsChannelFirst(source->layout) && XnIsChannelLast(layout);
    // {1, 224, 200, 3} becomes {1, 3, 224, 200}; the branch below turns it back.
    if (n > 3 && lastToFirst) {
        // [N, H, W, ..., C] -> [N, C, H, W, ...]
        dim[1].extent = source->dim[n - 1].extent;
        for (int i = 2; i < n; ++i)
            dim[i].extent = source->dim[i - 1].extent;
    }
    else if (n > 3 && firstToLast) {
        // [N, C, H, W, ...] -> [N, H, W, ..., C]
        for (int i = 1; i < n - 1; ++i)
            dim[i].extent = source->dim[i + 1].extent;
        dim[n - 1].extent = source->dim[1].extent;
    }
    ComputeStrides();
    if (allocate)
        AllocateHost();
}

CXnTensor::~CXnTensor()
{
    // The elements go before the array that holds them. They are released even when the array
    // itself is borrowed; ownsHost governs only the array. An elementSize of -1 makes the loop run
    // zero times.
    if (handleFree && host) {
        void** elements = static_cast<void**>(host);
        for (int64_t i = 0, n = elementSize(); i < n; ++i) {
            if (elements[i])
                handleFree(elements[i]);
        }
    }
    if (ownsHost)
        XnAlignedFree(host);
}

CXnTensor* CXnTensor::CreateWithShape(const std::vector<int32_t>& shape, CXnElementType type,
                                      CXnTensorLayout layout)
{
    if (shape.size() > size_t(kMaxDimensions)) {
        EkDebugLogError("Tensor: %d dimensions, at most %d!", int(shape.size()), kMaxDimensions);
        return nullptr;
    }
    CXnTensor* tensor = new CXnTensor(int(shape.size()), layout);
    tensor->type = type;
    for (size_t i = 0; i < shape.size(); ++i)
        tensor->dim[i].extent = shape[i];
    tensor->ComputeStrides();
    return tensor;
}

CXnTensor* CXnTensor::Create(const std::vector<int32_t>& shape, CXnElementType type, void* data,
                             CXnTensorLayout layout)
{
    CXnTensor* tensor = CreateWithShape(shape, type, layout);
    if (!tensor)
        return nullptr;
    // Borrowed data leaves ownsHost at 0, so the caller must keep it alive as long as the tensor
    // uses it and free it afterwards. Without data, a size of 0 yields a valid tensor with no
    // memory, while a size of -1 goes to AllocateHost and fails.
    if (data) {
        tensor->host = data;
    }
    else if (tensor->size() != 0 && !tensor->AllocateHost()) {
        // A tensor without the memory its shape needs would be written through.
        tensor->release();
        return nullptr;
    }
    return tensor;
}

CXnTensor* CXnTensor::CreateHostTensorFrom(const CXnTensor* source, bool copy)
{
    CXnTensor* tensor = CreateWithShape(source->shape(), source->type, source->layout);
    if (tensor && tensor->size() != 0 && !tensor->AllocateHost()) {
        tensor->release();
        return nullptr;
    }
    if (tensor && copy && source->backend)
        source->backend->OnCopyBuffer(source, tensor);
    return tensor;
}

bool CXnTensor::CopyFromHostTensor(const CXnTensor* hostTensor)
{
    // OnCopyBuffer takes the source first, then the destination; the two copy methods differ only
    // in that order.
    return backend && backend->OnCopyBuffer(hostTensor, this);
}

bool CXnTensor::CopyToHostTensor(CXnTensor* hostTensor) const
{
    return backend && backend->OnCopyBuffer(this, hostTensor);
}

void CXnTensor::CopyShape(const CXnTensor* source, CXnTensor* destination, bool copyLayout)
{
    // Strides are copied as they stand. They fit the destination only until an extent or the
    // layout changes; after that ComputeStrides has to run again.
    destination->dimensions = source->dimensions;
    for (int i = 0; i < kMaxDimensions; ++i)
        destination->dim[i] = source->dim[i];
    if (copyLayout)
        destination->layout = source->layout;
}

int64_t CXnTensor::countedExtent(int index) const
{
    const int64_t extent = dim[index].extent;
    // Rounds up to a multiple of 4: 5 channels count as (5 + 3) & ~3 = 8, while 8 stay 8. In 64
    // bits the added 3 cannot overflow.
    if (index == 1 && layout == CXnTensorLayout::NC4HW4)
        return (extent + 3) & ~int64_t(3);
    return extent;
}

int64_t CXnTensor::elementSize() const
{
    int64_t product = 1;
    for (int i = 0; i < dimensions; ++i) {
        // The sign is tested for each extent, because two negative ones would multiply to a
        // plausible positive count.
        if (dim[i].extent < 0 || __builtin_mul_overflow(product, countedExtent(i), &product))
            return -1;
    }
    return product;
}

int64_t CXnTensor::size() const
{
    int64_t bytes = elementSize();
    if (bytes < 0 || __builtin_mul_overflow(bytes, int64_t(type.bytes()), &bytes))
        return -1;
    return bytes;
}

std::vector<int32_t> CXnTensor::shape() const
{
    std::vector<int32_t> extents(static_cast<size_t>(dimensions));
    for (int i = 0; i < dimensions; ++i)
        extents[size_t(i)] = dim[i].extent;
    return extents;
}

int32_t CXnTensor::channel() const
{
    return XnIsChannelLast(layout) ? dim[3].extent : dim[1].extent;
}

int32_t CXnTensor::height() const
{
    return XnIsChannelLast(layout) ? dim[1].extent : dim[2].extent;
}

int32_t CXnTensor::width() const
{
    return XnIsChannelLast(layout) ? dim[2].extent : dim[3].extent;
}

void CXnTensor::ComputeStrides()
{
    // Strides wrap for tensors too large for 32-bit element indexes; such
    // tensors never get memory (their size is refused or runs out first).
    uint64_t product = 1;
    // Works from the last dimension inward, each stride being the product of the counted extents
    // after it. NC4HW4 {1, 5, 2, 3} gets strides 48, 6, 3, 1, where 48 is 6 times the padded
    // channel count 8.
    for (int i = dimensions - 1; i >= 0; --i) {
        dim[i].stride = int32_t(uint32_t(product));
        product *= uint64_t(countedExtent(i));
    }
}

bool CXnTensor::AllocateHost()
{
    if (host)
        return false;
    const int64_t bytes = size();
    if (bytes == 0)
        return false;
    // A size of -1 skips the allocation, leaves host null and ends in the same message as a
    // refused one. A size of 0 has already returned without a message.
    if (bytes > 0)
        host = XnAlignedAlloc(uint64_t(bytes), kXnMemoryAlignment);
    if (!host) {
        EkDebugLogError("Tensor: out of memory!");
        return false;
    }
    ownsHost = 1;
    return true;
}

void CXnTensor::ReleaseHandles()
{
    if (type.code != CXnElementType::Handle || !host || !handleFree)
        return;
    // The array stays allocated. Nulling each element lets the destructor walk the same array
    // later without freeing a handle twice.
    void** elements = static_cast<void**>(host);
    for (int64_t i = 0, n = elementSize(); i < n; ++i) {
        if (elements[i]) {
            handleFree(elements[i]);
            elements[i] = nullptr;
        }
    }
}

CXnTensorLayout XnLayoutFromDataFormat(int dataFormat)
{
    // These codes are not the numeric values of CXnTensorLayout: code 0 is NCHW, whose enum value
    // is 2. A cast could not replace the switch.
    switch (dataFormat) {
    case 0:
        return CXnTensorLayout::NCHW;
    case 1:
        return CXnTensorLayout::NHWC;
    case 2:
        return CXnTensorLayout::NC4HW4;
    case 3:
        return CXnTensorLayout::NHWCAlt;
    default:
        EkDebugLogError("Invalid DAZ data format %d!", dataFormat);
        return CXnTensorLayout::Unknown;
    }
}

void XnSetElementTypeFromDataType(CXnTensor* tensor, int dataType)
{
    // A reference, so each assignment below changes the tensor itself. Extents, strides and memory
    // are untouched, so the type has to be set before AllocateHost sizes the buffer.
    CXnElementType& type = tensor->type;
    switch (dataType) {
    case 1:
    case 2:
        type = {CXnElementType::Float, 32, 1};
        break;
    case 3:
    case 9:
    case 10:
    case 13:
        type = {CXnElementType::Int, 32, 1};
        break;
    case 4:
    case 12:
        type = {CXnElementType::UInt, 8, 1};
        break;
    case 5:
    case 15:
        type = {CXnElementType::Int, 16, 1};
        break;
    case 6:
    case 11:
        type = {CXnElementType::Int, 8, 1};
        break;
    case 14:
        type = {CXnElementType::Float, 16, 1};
        break;
    case 16:
    case 17:
        type = {CXnElementType::UInt, 16, 1};
        break;
    case 7:
        // One pointer per element, each released with free when the tensor goes.
        type = {CXnElementType::Handle, 64, 1};
        // Every non-null element must therefore be a pointer that free accepts, such as one from
        // malloc.
        tensor->handleFree = std::free;
        tensor->handleElements = 1;
        break;
    default:
        EkDebugLogError("Unsupported data type!");
        break;
    }
}
