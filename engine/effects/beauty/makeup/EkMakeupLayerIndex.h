#pragma once

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <memory>
#include <unordered_map>
#include <vector>

// Appends a layer of a package or custom makeup effect and indexes it by
// its id when it has one; a taken id is warned about, both layers are drawn
// and the index keeps the first.
template <class Layer>
void EkAddMakeupLayer(std::vector<std::unique_ptr<Layer>>& layers,
                      std::unordered_map<CEkString, Layer*, SEkStoryboardNameHash>& index,
                      std::unique_ptr<Layer> layer)
{
    Layer* added = layer.get();
    layers.push_back(std::move(layer));
    if (added->id.isEmpty())
        return;
    if (!index.emplace(added->id, added).second)
        ekWarning() << "Makeup: more than one layer has the Id: " << added->id;
}
