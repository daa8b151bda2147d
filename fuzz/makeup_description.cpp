// Reads arbitrary bytes as a makeup description, as a whole look and as a
// one-part package, and walks what was kept: reading must end cleanly at any
// malformed or truncated input, and every kept effect must hold layers with
// something to draw.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CEkMakeupDescriptionCache cache;
    for (int32_t packageType : {0, 1}) {
        SEkMakeupDescription description(&cache);
        // Material files are looked up under a folder that holds none.
        description.folder = CEkString("/nonexistent/makeup-fuzz");
        CEkXmlStreamReader reader(bytes);
        description.readDocument(reader, packageType);
        for (const auto& effect : description.effects) {
            if (effect->id.isEmpty() || effect->layers.empty() ||
                description.findEffect(effect->id) != effect.get())
                abort();
            for (const auto& layer : effect->layers) {
                if (layer->isEmpty() || layer->effect != effect.get())
                    abort();
                layer->hasNoEffect();
            }
        }
    }
    return 0;
}
