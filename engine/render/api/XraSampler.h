#pragma once

#include "engine/render/api/XraResource.h"

#include <cstddef>

enum EXraSamplerFilter : int32_t { XraFilterNearest = 1, XraFilterLinear = 2 };
enum EXraMipmapMode : int32_t { XraMipmapNone = 0, XraMipmapNearest = 1, XraMipmapLinear = 2 };
enum EXraAddressMode : int32_t {
    XraAddressClampToEdge = 0,
    XraAddressRepeat = 1,
    XraAddressMirroredRepeat = 2,
};

// How a texture is sampled. All seven values take part in equality, the last
// one too, though no back end reads it.
struct SXraSamplerDesc {
    int32_t minFilter = XraFilterNearest;
    int32_t magFilter = XraFilterNearest;
    int32_t mipmapMode = XraMipmapNone;
    int32_t addressU = XraAddressClampToEdge;
    int32_t addressV = XraAddressClampToEdge;
    int32_t addressW = XraAddressClampToEdge;
    int32_t reserved = 0;

    bool operator==(const SXraSamplerDesc& other) const;
    bool operator!=(const SXraSamplerDesc& other) const { return !(*this == other); }
};

struct SXraSamplerDescHash {
    size_t operator()(const SXraSamplerDesc& desc) const;
};

class CXraSampler : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceSampler; }
    const SXraSamplerDesc& GetDesc() const { return m_desc; }

protected:
    CXraSampler(CXraContext* context, const SXraSamplerDesc& desc)
        : CXraResource(context), m_desc(desc)
    {
    }

private:
    const SXraSamplerDesc m_desc;
};
