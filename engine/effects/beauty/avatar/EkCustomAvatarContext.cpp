#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

namespace {

// Render mode of the preload render: negative, so that the missing frames
// are not checked.
constexpr int32_t kPreloadRenderMode = int32_t(0x80000000u);

// folder/base + tag + "." + suffix of a part file.
CEkString variantPath(const CEkString& path, const char* tag)
{
    const CEkFileInfo info(path);
    return info.path() + CEkString("/") + info.baseName() + CEkString(tag) + CEkString(".") +
           info.suffix();
}

} // namespace

int32_t CEkCustomAvatarContext::partParam(int32_t slot)
{
    // Face 100, body 150, then the other ten from 200 in steps of 100.
    return slot == 0 ? 100 : slot == 1 ? 150 : 100 * slot;
}

int32_t CEkCustomAvatarContext::materialParam(int32_t slot)
{
    return 1200 + 100 * slot;
}

CEkCustomAvatarContext::CEkCustomAvatarContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor)
{
}

CEkCustomAvatarContext::~CEkCustomAvatarContext()
{
    // Uses still held go back too, so that the registries' objects are not
    // kept for nobody.
    if (m_preload)
        m_preload->Release();
    releaseParts();
    releaseMaterials();
}

void CEkCustomAvatarContext::updateFromSettings(IEkCustomAvatarOwner* owner,
                                                IEkEffectSettings* settings, bool* changed)
{
    if (!owner || !settings)
        return;
    updateParts(owner, settings, changed);
    bool materialsChanged = false;
    updateMaterials(owner, settings, &materialsChanged);
}

std::array<CEkString, CEkCustomAvatarContext::kPartSlots>
CEkCustomAvatarContext::readPartPaths(IEkEffectSettings* settings) const
{
    std::array<CEkString, kPartSlots> paths;
    for (int32_t slot = 0; slot < kPartSlots; ++slot)
        paths[size_t(slot)] = settings->GetStringVal(partParam(slot));
    // Hair under a hat and a hat over hair have variants of their own.
    CEkString& hair = paths[2];
    CEkString& hat = paths[3];
    if (!hair.isEmpty() && !hat.isEmpty()) {
        const CEkString hairVariant = variantPath(hair, "_with_hat");
        const CEkString hatVariant = variantPath(hat, "_with_hair");
        if (CEkFileInfo::exists(hairVariant) && CEkFileInfo::exists(hatVariant)) {
            hair = hairVariant;
            hat = hatVariant;
        }
    }
    return paths;
}

void CEkCustomAvatarContext::updateParts(IEkCustomAvatarOwner* owner, IEkEffectSettings* settings,
                                         bool* changed)
{
    if (changed)
        *changed = false;
    const std::array<CEkString, kPartSlots> paths = readPartPaths(settings);
    if (paths == m_partPaths)
        return;
    if (changed)
        *changed = true;
    for (int32_t slot = 0; slot < kPartSlots; ++slot) {
        const CEkString& path = paths[size_t(slot)];
        if (path == m_partPaths[size_t(slot)])
            continue;
        releasePart(slot);
        m_partRegistry = owner->partRegistry();
        if (!path.isEmpty()) {
            SEkCustomAvatarPart* part = m_partRegistry->acquire(path);
            if (!part) {
                auto* made = new SEkCustomAvatarPart();
                made->registry = m_partRegistry.get();
                made->slot = slot;
                made->path = path;
                made->folder = CEkFileInfo(path).path();
                made->description.open(path, true);
                // Another user may have entered the same path meanwhile.
                part = m_partRegistry->addOrAcquire(path, made);
            }
            m_parts[size_t(slot)] = part;
            m_partOwners[size_t(slot)] = m_partRegistry;
        }
        m_partPaths[size_t(slot)] = path;
    }
    assembleScene(owner);
    startPreload(owner);
}

void CEkCustomAvatarContext::assembleScene(IEkCustomAvatarOwner* owner)
{
    CEkStoryboard3dAbstractorScene scene;
    for (CEkStoryboard3dAbstractorScene* attachment :
         {owner->lightDescription(), owner->cameraDescription()})
        if (attachment && !attachment->objects.empty())
            scene.merge(*attachment);
    for (SEkCustomAvatarPart* part : m_parts)
        if (part)
            scene.merge(part->description);
    m_sceneDescription = scene.toXml();
}

void CEkCustomAvatarContext::startPreload(IEkCustomAvatarOwner* owner)
{
    IEkVideoEffect* embedded = owner->embeddedStoryboard();
    if (m_preload || m_sceneDescription.isEmpty() || !embedded)
        return;
    IEkEffectContext* made = nullptr;
    if (EkFailed(embedded->CreateContext(IsShared(), &made)) || !made)
        return;
    if (IsShared()) {
        IEkEffectSettings* settings = nullptr;
        if (EkSucceeded(embedded->CreateSettings(&settings)) && settings) {
            settings->SetStringVal(CEkStoryboard3DDesc::ParamDescriptionString,
                                   CEkString::fromUtf8(m_sceneDescription.constData()));
            settings->SetTimes(0, 0, 1000000);
            settings->SetBooleanVal(CEkStoryboard3DDesc::ParamAbsoluteResourcePath, true);
            // Loads the scene's resources into the new context.
            embedded->Render(nullptr, 0, nullptr, settings, made, kPreloadRenderMode);
            settings->Release();
        }
    }
    m_preload = made;
}

void CEkCustomAvatarContext::updateMaterials(IEkCustomAvatarOwner* owner,
                                             IEkEffectSettings* settings, bool* changed)
{
    if (changed)
        *changed = false;
    std::array<CEkString, kMaterialSlots> paths;
    for (int32_t slot = 0; slot < kMaterialSlots; ++slot)
        paths[size_t(slot)] = settings->GetStringVal(materialParam(slot));
    if (paths == m_materialPaths)
        return;
    if (changed)
        *changed = true;
    for (int32_t slot = 0; slot < kMaterialSlots; ++slot) {
        const CEkString& path = paths[size_t(slot)];
        if (path == m_materialPaths[size_t(slot)])
            continue;
        releaseMaterial(slot);
        m_materialRegistry = owner->materialRegistry();
        if (!path.isEmpty()) {
            SEkCustomAvatarMaterialSet* set = m_materialRegistry->acquire(path);
            if (!set) {
                auto* made = new SEkCustomAvatarMaterialSet();
                made->registry = m_materialRegistry.get();
                made->slot = slot;
                EkLoadAvatarMaterialSet(path, made);
                set = m_materialRegistry->addOrAcquire(path, made);
            }
            m_materials[size_t(slot)] = set;
            m_materialOwners[size_t(slot)] = m_materialRegistry;
        }
        m_materialPaths[size_t(slot)] = path;
    }
    rebuildMaterialInfo();
}

void CEkCustomAvatarContext::rebuildMaterialInfo()
{
    auto* info = new CEkStoryboard3DMaterialInfo();
    for (const SEkCustomAvatarMaterialSet* set : m_materials) {
        if (!set || set->materials.empty())
            continue;
        // The lower slot's material of an index stays.
        auto& materials = info->materials()[set->baseName];
        for (const auto& entry : set->materials)
            materials.emplace(entry.first, entry.second);
    }
    if (m_materialInfo)
        m_materialInfo->release();
    m_materialInfo = info;
}

bool CEkCustomAvatarContext::isPreloadFinished() const
{
    const auto* context = dynamic_cast<const CEkStoryboard3DEffectContext*>(m_preload);
    return context && context->isPreloaded();
}

void CEkCustomAvatarContext::releasePart(int32_t slot)
{
    m_partPaths[size_t(slot)] = CEkString();
    if (SEkCustomAvatarPart* part = m_parts[size_t(slot)])
        m_partOwners[size_t(slot)]->put(part);
    m_parts[size_t(slot)] = nullptr;
    m_partOwners[size_t(slot)].reset();
}

void CEkCustomAvatarContext::releaseMaterial(int32_t slot)
{
    m_materialPaths[size_t(slot)] = CEkString();
    if (SEkCustomAvatarMaterialSet* set = m_materials[size_t(slot)])
        m_materialOwners[size_t(slot)]->put(set);
    m_materials[size_t(slot)] = nullptr;
    m_materialOwners[size_t(slot)].reset();
}

void CEkCustomAvatarContext::releaseParts()
{
    for (int32_t slot = 0; slot < kPartSlots; ++slot)
        releasePart(slot);
    m_sceneDescription = CEkByteArray();
}

void CEkCustomAvatarContext::releaseMaterials()
{
    for (int32_t slot = 0; slot < kMaterialSlots; ++slot)
        releaseMaterial(slot);
    if (m_materialInfo)
        m_materialInfo->release();
    m_materialInfo = nullptr;
}

void CEkCustomAvatarContext::clearCachedResources()
{
    if (m_preload)
        m_preload->ClearCachedResources();
    releaseParts();
    releaseMaterials();
}

void CEkCustomAvatarContext::releaseResources()
{
    if (m_preload) {
        m_preload->ReleaseResources();
        m_preload->Release();
        m_preload = nullptr;
    }
    releaseParts();
    releaseMaterials();
}

void CEkCustomAvatarContext::resetState()
{
    if (m_preload)
        m_preload->ResetState();
}
