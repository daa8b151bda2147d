#include "engine/effects/beauty/makeup/EkCustomMakeup.h"

#include "engine/effects/beauty/makeup/EkMakeupIntensity.h"
#include "engine/effects/beauty/makeup/EkMakeupLayerIndex.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"

#include <cmath>

namespace {

std::unique_ptr<CEkCustomMakeupEffectLayer> makeCustomLayer(const SEkMakeupItem& record,
                                                            SEkCustomMakeupEffect* effect)
{
    std::unique_ptr<CEkCustomMakeupEffectLayer> layer;
    if (uint32_t(record.kind) == CEkCustomMakeupEffectLayer::Kind3D) {
        auto layer3D = std::make_unique<CEkCustomMakeupEffectLayer3D>(effect);
        layer3D->texturePath = record.path;
        layer3D->color = record.color;
        layer3D->extra = record.extra;
        layer = std::move(layer3D);
    }
    else if (uint32_t(record.kind) == CEkCustomMakeupEffectLayer::KindLut) {
        auto lut = std::make_unique<CEkCustomMakeupEffectLayerLut>(effect);
        lut->tablePath = record.path;
        layer = std::move(lut);
    }
    else {
        return nullptr;
    }
    layer->id = record.id;
    layer->intensity = record.intensity;
    return layer;
}

} // namespace

bool CEkCustomMakeupEffectLayer3D::hasNoEffect() const
{
    return texturePath.isEmpty() || std::fabs(intensity) <= kMakeupNoIntensity;
}

bool CEkCustomMakeupEffectLayerLut::hasNoEffect() const
{
    return std::fabs(intensity) <= kMakeupNoIntensity;
}

void SEkCustomMakeupEffect::addLayer(std::unique_ptr<CEkCustomMakeupEffectLayer> layer)
{
    EkAddMakeupLayer(layers, layerIndex, std::move(layer));
}

std::unique_ptr<SEkCustomMakeupDescription>
SEkCustomMakeupDescription::build(const CEkMakeupEffectInfo* info)
{
    auto description = std::make_unique<SEkCustomMakeupDescription>();
    if (!info)
        return description;
    for (const auto& entry : info->layers()) {
        if (entry->items.empty())
            continue;
        auto effect = std::make_unique<SEkCustomMakeupEffect>();
        effect->id = entry->name;
        effect->color = entry->color;
        effect->intensity = entry->intensity;
        for (const auto& record : entry->items) {
            if (std::unique_ptr<CEkCustomMakeupEffectLayer> layer =
                    makeCustomLayer(*record, effect.get()))
                effect->addLayer(std::move(layer));
        }
        description->effectIndex.emplace(effect->id, effect.get());
        description->effects.push_back(std::move(effect));
    }
    return description;
}

const SEkCustomMakeupEffect* SEkCustomMakeupDescription::findEffect(const CEkString& id) const
{
    const auto found = effectIndex.find(id);
    return found == effectIndex.end() ? nullptr : found->second;
}
