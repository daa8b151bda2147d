#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraShaderDesc.h"

#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

enum EXraShaderSourceKind : int32_t { XraShaderSourceGlsl = 1 };
enum EXraShaderKeyFlags : int32_t { XraShaderKeyGlslEs = 1 };
// Bit 0 of a variant's flags: its uniform blocks are real blocks, not plain
// uniforms.
enum EXraShaderVariantFlags : int32_t { XraShaderVariantUniformBlocks = 1 };
// The stage code a shader collection file carries.
enum EXraShaderStageCode : int32_t {
    XraShaderCodeVertex = 0,
    XraShaderCodeFragment = 4,
    XraShaderCodeCompute = 5,
};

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

// Binding number -> (native binding, second native binding).
using XraShaderBindingMap = std::unordered_map<uint16_t, std::pair<uint16_t, uint16_t>>;

// One shader stage: its reflection and the same stage in several source
// dialects, of which a back end compiles the one that suits it.
class CXraShader : public CEkRefCountedObjBase {
public:
    // A new shader (one reference) read from the bytes of a shader collection
    // file; never null. A file that cannot be read whole gives a shader
    // without variants, which pipelines refuse; `origin` names the file in
    // the log.
    static CXraShader* Deserialize(const CEkByteArray& fileBytes,
                                   const CEkString& origin = CEkString());

    int32_t GetVersion() const { return m_version; }
    int32_t GetStageCode() const { return m_stageCode; }

    bool HasVariants() const { return !m_variants.empty(); }
    // A later variant of the same key replaces the earlier one.
    void SetVariant(const SXraShaderKey& key, const SXraShaderVariant& variant);
    // The variant of exactly that key, else an empty one.
    SXraShaderVariant FindVariant(const SXraShaderKey& key) const;

    // Loaded and kept; nothing in the engine reads them yet.
    const std::map<SXraShaderKey, XraShaderBindingMap>& GetBindingMaps() const
    {
        return m_bindingMaps;
    }

    CXraShaderDesc* GetReflection() const { return m_reflection.Get(); }
    void SetReflection(CXraShaderDesc* reflection) { m_reflection.Reset(reflection); }

private:
    int32_t m_version = 1;
    int32_t m_stageCode = XraShaderCodeVertex;
    CXraRef<CXraShaderDesc> m_reflection;
    std::map<SXraShaderKey, SXraShaderVariant> m_variants;
    std::map<SXraShaderKey, XraShaderBindingMap> m_bindingMaps;
};
