// Reads arbitrary bytes as a particle system description and, when its
// emitters stay within a modest size, runs them for a moment with a seek
// back: parsing must end cleanly at any malformed, truncated or huge input.
#include "engine/core/text/EkByteArray.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool modest(const SEkParticleEmitterDesc& desc)
{
    auto small = [](int64_t value) { return value >= -4096 && value <= 4096; };
    if (!small(desc.width) || !small(desc.height) || !small(desc.emitRate) ||
        !small(desc.burstCount))
        return false;
    for (const auto& sub : desc.subEmitters) {
        if (!modest(*sub))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CEkXmlStreamReader reader(bytes);
    const auto desc = EkParseParticleSystemDocument(nullptr, reader);
    if (!desc)
        return 0;
    for (const auto& emitter : desc->emitters) {
        if (emitter->system != desc.get() || !emitter->isUsableEmitter() || !modest(*emitter))
            return 0;
    }
    auto* context = new CEkParticleSystemContext(nullptr);
    context->snapshotControls();
    context->loadDescriptionString(nullptr, CEkString::fromUtf8(bytes.constData(), bytes.size()));
    for (int32_t t : {0, 120, 250, 60, -7})
        context->advance(t);
    context->Release();
    return 0;
}
