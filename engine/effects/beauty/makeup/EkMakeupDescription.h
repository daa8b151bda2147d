#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/makeup/EkMakeupEffectLayer.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkMakeupDescriptionCache;
class CEkXmlStreamReader;
struct SEkMakeupDescription;

// One "effect" of a makeup description: the layers that dress the part named
// by id, in drawing order.
struct SEkMakeupEffect {
    explicit SEkMakeupEffect(SEkMakeupDescription* description) : description(description) {}

    // Reads the "effect" element the reader stands on. For a one-part package
    // type (1-9) an effect of another part is refused with a warning and
    // keeps no layer.
    void readXml(CEkXmlStreamReader& reader, int32_t packageType);
    void addLayer(std::unique_ptr<CEkMakeupEffectLayer> layer);

    CEkString id;
    SEkColor textureColor; // for the part's 3D layers; (0, 0, 0, 0) when not given
    std::vector<std::unique_ptr<CEkMakeupEffectLayer>> layers;
    std::unordered_map<CEkString, CEkMakeupEffectLayer*, SEkStoryboardNameHash> layerIndex;
    SEkMakeupDescription* const description;
};

// A parsed makeup description file (root "makeup"): one effect per part.
struct SEkMakeupDescription {
    explicit SEkMakeupDescription(CEkMakeupDescriptionCache* cache) : cache(cache) {}

    // The description of the file at path for package type 0 (whole look)
    // or 1-9 (one part); null when the file gave no effect.
    static std::unique_ptr<SEkMakeupDescription> load(CEkMakeupDescriptionCache* cache,
                                                      const CEkString& path, int32_t packageType);
    // Reads a document already open in reader, as load does from a file.
    void readDocument(CEkXmlStreamReader& reader, int32_t packageType);
    void readMakeupElement(CEkXmlStreamReader& reader, int32_t packageType);
    void addEffect(std::unique_ptr<SEkMakeupEffect> effect);
    const SEkMakeupEffect* findEffect(const CEkString& id) const;

    CEkMakeupDescriptionCache* const cache;
    std::vector<std::unique_ptr<SEkMakeupEffect>> effects;
    std::unordered_map<CEkString, SEkMakeupEffect*, SEkStoryboardNameHash> effectIndex;
    CEkString folder; // "." for a bare file name; empty until the file opened

private:
    void readFile(const CEkString& path, int32_t packageType);
};
