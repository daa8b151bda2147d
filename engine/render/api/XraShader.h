#pragma once

#include "engine/core/EkByteArray.h"
#include "engine/core/EkRefCountedObjBase.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraShaderDesc.h"

#include <map>
#include <tuple>

enum EXraShaderSourceKind : int32_t { XraShaderSourceGlsl = 1 };
enum EXraShaderKeyFlags : int32_t { XraShaderKeyGlslEs = 1 };

// Which translation of a stage a variant is.
struct SXraShaderKey {
    int32_t sourceKind = 0;
    int32_t version = 0;
    int32_t flags = 0;

    bool operator<(const SXraShaderKey& other) const
    {
        return std::tie(sourceKind, version, flags) <
               std::tie(other.sourceKind, other.version, other.flags);
    }
};

struct SXraShaderVariant {
    CEkByteArray source;
    CEkByteArray entryPoint;
    int32_t flags = 0;
};

// One shader stage: its reflection and the same stage in several source
// dialects, of which a back end compiles the one that suits it.
class CXraShader : public CEkRefCountedObjBase {
public:
    bool HasVariants() const { return !m_variants.empty(); }
    // A later variant of the same key replaces the earlier one.
    void SetVariant(const SXraShaderKey& key, const SXraShaderVariant& variant);

    CXraShaderDesc* GetReflection() const { return m_reflection.Get(); }
    void SetReflection(CXraShaderDesc* reflection) { m_reflection.Reset(reflection); }

private:
    CXraRef<CXraShaderDesc> m_reflection;
    std::map<SXraShaderKey, SXraShaderVariant> m_variants;
};
