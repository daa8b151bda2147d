#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/makeup/EkCustomMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupEffectLayer.h"
#include "engine/effects/beauty/makeup/EkMakeupParts.h"
#include "engine/effects/framework/EkBaseEffectContext.h"

#include <array>
#include <memory>
#include <unordered_map>

class CEkMakeupDescriptionCache;
struct IEkEffectSettings;
struct IEkVideoEffect;
struct SEkMakeupDescription;

// What the makeup context uses of the makeup effect instance it updates for.
class IEkMakeupContextHost {
public:
    virtual std::shared_ptr<CEkMakeupDescriptionCache> descriptionCache() = 0;
    // The sub-effect drawing layers of a kind (3D, 2D, distortion); null
    // for highlights and when the sub-effect is missing.
    virtual IEkVideoEffect* layerSubEffect(CEkMakeupEffectLayer::Kind kind) = 0;
    virtual void clearStoryboard3DCaches() = 0;

protected:
    ~IEkMakeupContextHost() = default;
};

// The context of the "makeup" effect: the descriptions its package
// parameters name, loaded per slot (0 the whole look, 1-9 one part each),
// the sub-effect context of every layer they draw, and the custom makeup of
// the last update that carried one.
class CEkMakeupContext : public CEkBaseEffectContext {
public:
    explicit CEkMakeupContext(IEkEffectDescriptor* descriptor);

    // Brings the slots and the custom makeup in line with the settings;
    // called before every preload and render.
    void update(IEkMakeupContextHost& host, IEkEffectSettings* settings);
    // changed: whether the slot's package id differed.
    void loadPackage(IEkMakeupContextHost& host, int32_t slot, const CEkString& id,
                     bool* changed = nullptr);
    void unloadPackage(int32_t slot, bool discard);
    void unloadAllPackages(bool discard);

    const SEkMakeupDescription* description(int32_t slot) const
    {
        return m_slots[size_t(slot)].description;
    }
    const CEkString& packageId(int32_t slot) const { return m_slots[size_t(slot)].packageId; }
    const CEkString& packageFolder(int32_t slot) const { return m_slots[size_t(slot)].folder; }
    const SEkCustomMakeupDescription* customDescription() const
    {
        return m_customDescription.get();
    }

    // Borrowed for the current preload or render; null when the layer has none.
    IEkEffectContext* layerContext(int32_t slot, const CEkMakeupEffectLayer* layer) const;
    IEkEffectContext* customLayerContext(const CEkCustomMakeupEffectLayer* layer) const;

protected:
    ~CEkMakeupContext() override;
    void releaseResources() override;
    void clearCachedResources() override;

private:
    struct SSlot {
        // The cache the description belongs to, kept alive while it is held.
        std::shared_ptr<CEkMakeupDescriptionCache> cache;
        SEkMakeupDescription* description = nullptr; // one registry use
        CEkString packageId;
        CEkString folder;
        // One reference on each context, keyed by layer: the same
        // description in two slots has contexts of its own in each.
        std::unordered_map<const CEkMakeupEffectLayer*, IEkEffectContext*> layerContexts;
    };

    void createLayerContexts(IEkMakeupContextHost& host, int32_t slot);
    void createCustomLayerContexts(IEkMakeupContextHost& host);
    // Lets a new 3D storyboard context load its scene without drawing.
    void prepareStoryboard3D(IEkVideoEffect* storyboard3D, IEkEffectContext* context,
                             const CEkString& scene);
    void dropLayerContexts(SSlot& slot);

    std::array<SSlot, kEkMakeupSlotCount> m_slots;
    // Places custom makeup effects; the context's own, since it may
    // outlive the instance that last updated it.
    SEkMakeupPartTable m_partTable{SEkMakeupPartTable::PartIndex};
    std::unique_ptr<SEkCustomMakeupDescription> m_customDescription;
    std::array<IEkEffectContext*, kEkMakeupPartCount> m_customLayerContexts{};
};
