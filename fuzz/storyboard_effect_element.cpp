// Reads every element of arbitrary XML as a storyboard "effect" element and
// asks each parameter of what parsed for its value at a few times: parsing
// and evaluation must end cleanly whatever the keys, wrap modes and
// expressions.
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include <cstddef>
#include <cstdint>

namespace {

void evaluateEverything(SEkStoryboardEffectInfo& effect)
{
    if (!effect.type)
        return;
    for (const CEkString& name : effect.type->paramNames()) {
        switch (effect.type->findParam(name)->type) {
        case EkFxParamFloat:
            for (double time : {-10.0, 0.0, 250.0, 1250.0, 4999.0, 1e12})
                effect.getFloatParam(name, time, nullptr);
            break;
        case EkFxParamString:
            for (double time : {-10.0, 0.0, 1250.0})
                effect.getStringParam(name, time, nullptr);
            break;
        case EkFxParamBool:
            effect.getBooleanParam(name);
            break;
        default:
            effect.getColorParam(name);
            break;
        }
    }
    effect.isEquivalentAt(0.0, &effect, 100.0, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SEkStoryboardEffectDescRegistry registry(false);
    CEkXmlStreamReader reader(CEkByteArray(reinterpret_cast<const char*>(data), int(size)));
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        SEkStoryboardEffectInfo effect(&registry);
        EkParseStoryboardEffectElement(&effect, reader, 5000.0, CEkString(), CEkString());
        evaluateEverything(effect);
    }
    return 0;
}
