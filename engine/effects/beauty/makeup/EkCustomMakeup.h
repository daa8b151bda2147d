#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkMakeupEffectInfo;
struct SEkCustomMakeupEffect;

// A layer of custom makeup, given by the host instead of a package.
class CEkCustomMakeupEffectLayer {
public:
    enum Kind : uint32_t { Kind3D = 0, KindLut = 1 };

    CEkCustomMakeupEffectLayer(Kind kind, SEkCustomMakeupEffect* effect)
        : kind(kind), effect(effect)
    {
    }
    CEkCustomMakeupEffectLayer(const CEkCustomMakeupEffectLayer&) = delete;
    CEkCustomMakeupEffectLayer& operator=(const CEkCustomMakeupEffectLayer&) = delete;
    virtual ~CEkCustomMakeupEffectLayer() = default;

    virtual bool isEmpty() const = 0;
    // Skipped when drawing.
    virtual bool hasNoEffect() const = 0;

    CEkString id;
    float intensity = 0.0f;
    const Kind kind;
    SEkCustomMakeupEffect* const effect;
};

// Drawn with the part's own 3D scene under ":/ar/makeup", textured and coloured.
class CEkCustomMakeupEffectLayer3D : public CEkCustomMakeupEffectLayer {
public:
    explicit CEkCustomMakeupEffectLayer3D(SEkCustomMakeupEffect* effect)
        : CEkCustomMakeupEffectLayer(Kind3D, effect)
    {
    }
    bool isEmpty() const override { return false; }
    bool hasNoEffect() const override;

    CEkString texturePath;
    SEkColor color;
    int32_t extra = 0;
};

// A colour table applied inside the part's region.
class CEkCustomMakeupEffectLayerLut : public CEkCustomMakeupEffectLayer {
public:
    explicit CEkCustomMakeupEffectLayerLut(SEkCustomMakeupEffect* effect)
        : CEkCustomMakeupEffectLayer(KindLut, effect)
    {
    }
    bool isEmpty() const override { return tablePath.isEmpty(); }
    bool hasNoEffect() const override;

    CEkString tablePath;
};

struct SEkCustomMakeupEffect {
    void addLayer(std::unique_ptr<CEkCustomMakeupEffectLayer> layer);

    CEkString id; // the part it dresses
    SEkColor color;
    float intensity = 0.0f;
    std::vector<std::unique_ptr<CEkCustomMakeupEffectLayer>> layers;
    std::unordered_map<CEkString, CEkCustomMakeupEffectLayer*, SEkStoryboardNameHash> layerIndex;
};

// The custom makeup of one update, built from the host's CEkMakeupEffectInfo.
struct SEkCustomMakeupDescription {
    // Entries without layer records are left out; null info gives an empty
    // description.
    static std::unique_ptr<SEkCustomMakeupDescription> build(const CEkMakeupEffectInfo* info);
    const SEkCustomMakeupEffect* findEffect(const CEkString& id) const;

    std::vector<std::unique_ptr<SEkCustomMakeupEffect>> effects;
    // The first effect of each id.
    std::unordered_map<CEkString, SEkCustomMakeupEffect*, SEkStoryboardNameHash> effectIndex;
};
