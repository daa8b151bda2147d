/*
 * Keeps the loaded makeup packages in step with the settings and owns the sub-effect contexts
 * their layers draw with. update compares each slot's package id with the settings and lets
 * loadPackage replace what differs: the old description goes back to the registry, the new one is
 * acquired or parsed, and its drawable layers get contexts. Custom makeup takes a separate path,
 * with one 3D context per part that stays from update to update. In a slot, the layer contexts
 * depend on the description and the description on its cache, so they are dropped in that order.
 */
#include "engine/effects/beauty/makeup/EkMakeupContext.h"

#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDataRef.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "engine/effects/beauty/makeup/EkMakeupPackagePath.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"

#include <cstdint>

namespace {

using Desc = CEkMakeupDesc;

// A scene's resources load within its first second.
constexpr int64_t kPrepareEnd = 1000000;
const char* const kCustomSceneFolder = ":/ar/makeup";

// Unchanged parameters hand back the text the slot keeps, shared: most
// updates compare no characters.
bool sameText(const CEkString& a, const CEkString& b)
{
    // Equal text in two different buffers still counts as the same, at the price of a full
    // comparison.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

CEkMakeupContext::CEkMakeupContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor)
{
}

CEkMakeupContext::~CEkMakeupContext()
{
    // This empties the slots but only frees what the custom contexts hold; the references on those
    // are dropped in the loop below.
    releaseResources();
    for (IEkEffectContext*& context : m_customLayerContexts) {
        if (context)
            context->Release();
        context = nullptr;
    }
}

void CEkMakeupContext::update(IEkMakeupContextHost& host, IEkEffectSettings* settings)
{
    if (!settings)
        return;
    const CEkString wholeLook = settings->GetStringVal(Desc::ParamWholeLookFile);
    // The part slots are emptied before the whole look loads, so that
    // unloading them cannot take contexts of the whole look's layers along.
    // Unchanged slots are passed over here: most updates change nothing.
    bool anyChanged = false;
    const auto load = [&](int32_t slot, const CEkString& id) {
        if (sameText(id, m_slots[size_t(slot)].packageId))
            return;
        loadPackage(host, slot, id, nullptr);
        anyChanged = true;
    };
    const CEkString none;
    // Part parameters lie 100 apart: slot 1 reads ParamPartFile, slot 2 ParamPartFile + 100, slot
    // 9 ParamPartFile + 800. With a whole look set, each part slot gets the empty id, which
    // unloads it.
    for (int32_t slot = 1; slot < kEkMakeupSlotCount; ++slot)
        load(slot, wholeLook.isEmpty()
                       ? settings->GetStringVal(Desc::ParamPartFile + 100 * (slot - 1))
                       : none);
    load(0, wholeLook);
    if (anyChanged && IsShared())
        host.clearStoryboard3DCaches();

    const EkMakeupDataRef<CEkFxArbitraryData> custom =
        EkMakeupArbitraryData(settings, Desc::ParamCustomInfo);
    // Settings without custom data leave the last custom description and its contexts in place.
    if (!custom)
        return;
    // An object of another type reaches build as null.
    m_customDescription =
        SEkCustomMakeupDescription::build(dynamic_cast<const CEkMakeupEffectInfo*>(custom.get()));
    createCustomLayerContexts(host);
}

void CEkMakeupContext::loadPackage(IEkMakeupContextHost& host, int32_t slot, const CEkString& id,
                                   bool* changed)
{
    if (changed)
        *changed = false;
    if (slot < 0 || slot >= kEkMakeupSlotCount)
        return;
    SSlot& entry = m_slots[size_t(slot)];
    if (sameText(id, entry.packageId))
        return;
    // Reports that the ids differ, not that loading worked: it is also true for a plain unload and
    // for a file that cannot be used.
    if (changed)
        *changed = true;
    // The old package goes first, so each early return below leaves an empty slot with an empty
    // packageId, never a mix of two packages.
    unloadPackage(slot, true);
    if (id.isEmpty())
        return;
    std::shared_ptr<CEkMakeupDescriptionCache> cache = host.descriptionCache();
    if (!cache)
        return;
    SEkMakeupDescription* description = cache->registry.acquire(id);
    if (!description) {
        std::unique_ptr<SEkMakeupDescription> loaded =
            SEkMakeupDescription::load(cache.get(), id, slot);
        // Nothing usable: the slot stays empty and the next update tries again.
        if (!loaded)
            return;
        // The registry takes over the raw pointer. The slot holds one use of the result, which
        // unloadPackage gives back with put.
        description = cache->registry.addOrAcquire(id, loaded.release());
        if (!description)
            return;
    }
    entry.cache = std::move(cache);
    entry.description = description;
    entry.packageId = id;
    entry.folder = description->folder;
    createLayerContexts(host, slot);
}

void CEkMakeupContext::createLayerContexts(IEkMakeupContextHost& host, int32_t slot)
{
    SSlot& entry = m_slots[size_t(slot)];
    for (const auto& effect : entry.description->effects) {
        // An effect whose id has no part index gets no contexts, so layerContext returns null for
        // its layers.
        if (entry.cache->partIndexTable.lookup(effect->id) < 0)
            continue;
        for (const auto& layer : effect->layers) {
            IEkVideoEffect* subEffect = host.layerSubEffect(layer->kind);
            if (!subEffect)
                continue;
            SEkCountedHolder<IEkEffectContext> context;
            subEffect->CreateContext(IsShared(), &context.object);
            if (!context.object)
                continue;
            // Kind3D is set by the CEkMakeupEffectLayer3D constructor, which is what makes the
            // static_cast below valid.
            if (layer->kind == CEkMakeupEffectLayer::Kind3D && IsShared()) {
                const auto* layer3D = static_cast<const CEkMakeupEffectLayer3D*>(layer.get());
                prepareStoryboard3D(subEffect, context.object,
                                    EkMakeupJoinPackagePath(entry.folder, layer3D->source));
            }
            // The map entry is made only after the null checks above. The loops that release or
            // clear the contexts call through each entry without testing it, so a null must not
            // get in here.
            IEkEffectContext*& held = entry.layerContexts[layer.get()];
            EkAssignCounted(&held, context.object);
        }
    }
}

// Renders once into nothing, with temporary settings that name the scene. The context is what
// keeps the outcome; a failure here does not stop the caller from storing it.
void CEkMakeupContext::prepareStoryboard3D(IEkVideoEffect* storyboard3D, IEkEffectContext* context,
                                           const CEkString& scene)
{
    SEkCountedHolder<IEkEffectSettings> settings;
    storyboard3D->CreateSettings(&settings.object);
    if (!settings.object)
        return;
    settings.object->SetStringVal(CEkStoryboard3DDesc::ParamDescriptionFile, scene);
    settings.object->SetTimes(0, 0, kPrepareEnd);
    storyboard3D->Render(nullptr, 0, nullptr, settings.object, context, INT32_MIN);
}

void CEkMakeupContext::createCustomLayerContexts(IEkMakeupContextHost& host)
{
    if (!m_customDescription)
        return;
    IEkVideoEffect* storyboard3D = host.layerSubEffect(CEkMakeupEffectLayer::Kind3D);
    for (const auto& effect : m_customDescription->effects) {
        const int32_t part = m_partTable.lookup(effect->id);
        // A part that already has a context keeps it, even under a new description: the scene path
        // is built from the effect id alone.
        if (part < 0 || m_customLayerContexts[size_t(part)] || !storyboard3D)
            continue;
        for (const auto& layer : effect->layers) {
            if (layer->kind != CEkCustomMakeupEffectLayer::Kind3D)
                continue;
            SEkCountedHolder<IEkEffectContext> context;
            storyboard3D->CreateContext(IsShared(), &context.object);
            if (!context.object)
                continue;
            // An effect with the id "lips" would load ":/ar/makeup/lips.xml".
            if (IsShared())
                prepareStoryboard3D(storyboard3D, context.object,
                                    CEkString(kCustomSceneFolder) + CEkLatin1String("/") +
                                        effect->id + CEkLatin1String(".xml"));
            EkAssignCounted(&m_customLayerContexts[size_t(part)], context.object);
            // One context serves the whole part, so the first 3D layer that gets one ends the
            // search; a failed creation moves on to the next layer.
            break;
        }
    }
}

void CEkMakeupContext::dropLayerContexts(SSlot& slot)
{
    for (auto& entry : slot.layerContexts)
        entry.second->Release();
    slot.layerContexts.clear();
}

// Without discard only the contexts' resources are freed: description, id and contexts stay, so an
// update with the same id does not load the package again.
void CEkMakeupContext::unloadPackage(int32_t slot, bool discard)
{
    if (slot < 0 || slot >= kEkMakeupSlotCount)
        return;
    SSlot& entry = m_slots[size_t(slot)];
    if (!entry.description)
        return;
    for (auto& layerContext : entry.layerContexts)
        layerContext.second->ReleaseResources();
    if (!discard)
        return;
    // The map is keyed by pointers to the description's layers, so it is emptied before put gives
    // the description up. The cache goes last, because this may be the final reference keeping the
    // registry alive.
    dropLayerContexts(entry);
    entry.cache->registry.put(entry.description);
    entry.description = nullptr;
    entry.packageId = CEkString();
    entry.folder = CEkString();
    entry.cache.reset();
}

void CEkMakeupContext::unloadAllPackages(bool discard)
{
    for (int32_t slot = 0; slot < kEkMakeupSlotCount; ++slot)
        unloadPackage(slot, discard);
}

IEkEffectContext* CEkMakeupContext::layerContext(int32_t slot,
                                                 const CEkMakeupEffectLayer* layer) const
{
    if (slot < 0 || slot >= kEkMakeupSlotCount)
        return nullptr;
    const auto& contexts = m_slots[size_t(slot)].layerContexts;
    const auto found = contexts.find(layer);
    return found == contexts.end() ? nullptr : found->second;
}

IEkEffectContext*
CEkMakeupContext::customLayerContext(const CEkCustomMakeupEffectLayer* layer) const
{
    if (!layer || !layer->effect)
        return nullptr;
    // The search goes by part, not by layer, so the custom layers of one part all get the same
    // context.
    const int32_t part = m_partTable.lookup(layer->effect->id);
    return part < 0 ? nullptr : m_customLayerContexts[size_t(part)];
}

void CEkMakeupContext::clearCachedResources()
{
    for (SSlot& slot : m_slots)
        for (auto& entry : slot.layerContexts)
            entry.second->ClearCachedResources();
}

void CEkMakeupContext::releaseResources()
{
    unloadAllPackages(true);
    // The custom contexts themselves survive, and a later update with custom data finds them and
    // skips creating and preparing them again.
    for (IEkEffectContext* context : m_customLayerContexts)
        if (context)
            context->ReleaseResources();
    m_customDescription.reset();
}
