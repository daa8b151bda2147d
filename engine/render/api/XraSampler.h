/*
 * Describes samplers and provides the equality and hash by which a cache finds them, along with
 * the base class of the back ends' sampler objects. Equality and hash both cover the whole
 * description, so equal descriptions hash alike.
 */
#pragma once

#include "engine/render/api/XraResource.h"

#include <cstddef>
#include <cstring>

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

    bool operator==(const SXraSamplerDesc& other) const
    {
        // Comparing raw bytes is valid only while the struct holds plain integers without padding;
        // the assertion below guards the size.
        return std::memcmp(this, &other, sizeof(SXraSamplerDesc)) == 0;
    }
    bool operator!=(const SXraSamplerDesc& other) const { return !(*this == other); }
};
static_assert(sizeof(SXraSamplerDesc) == 7 * sizeof(int32_t), "seven values, no padding");

// Inline and branch-free: a sampler lookup sits on every effect's draw path.
struct SXraSamplerDescHash {
    size_t operator()(const SXraSamplerDesc& d) const
    {
        // The inner cast to uint32_t stops a negative value from sign-extending over the other
        // half of the word.
        const uint64_t a = (uint64_t(uint32_t(d.minFilter)) << 32) | uint32_t(d.magFilter);
        const uint64_t b = (uint64_t(uint32_t(d.mipmapMode)) << 32) | uint32_t(d.addressU);
        const uint64_t c = (uint64_t(uint32_t(d.addressV)) << 32) | uint32_t(d.addressW);
        // Each pair has its own multiplier, so the same values in another pair generally give
        // another hash.
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ b * 0xC2B2AE3D27D4EB4Full ^
                     c * 0x165667B19E3779F9ull ^ uint32_t(d.reserved);
        // Folds high bits into the low ones, since CXraSamplerCache masks off all but the low
        // bits.
        h ^= h >> 29;
        return size_t(h * 0xBF58476D1CE4E5B9ull >> 32 ^ h);
    }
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
