/*
 * Keeps the avatar's selected files loaded and turns them into what the storyboard needs: one
 * scene text, one material info and one preload context. updateFromSettings drives it all, parts
 * first and then materials. Changed parts lead to a new scene text, from which the preload context
 * is started if there is none yet; changed materials lead to a new material info. Parts and
 * materials come through registries owned by the effect and go back to them when released. The
 * release methods differ in whether the preload context survives.
 */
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
    // For the tag "_with_hat", "a/hair.xml" becomes "a/hair_with_hat.xml".
    const CEkFileInfo info(path);
    return info.path() + CEkString("/") + info.baseName() + CEkString(tag) + CEkString(".") +
           info.suffix();
}

} // namespace

// Slot 2 gives 200 and slot 11 gives 1100, the ids under which defineParameters registers the
// model files.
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
    // A change of materials stays in this local and is not reported; the caller's flag speaks of
    // parts only. Without owner or settings that flag is not written at all.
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
    // Both names are references into the array, so assigning them below replaces the paths that
    // are returned.
    CEkString& hat = paths[3];
    if (!hair.isEmpty() && !hat.isEmpty()) {
        const CEkString hairVariant = variantPath(hair, "_with_hat");
        const CEkString hatVariant = variantPath(hat, "_with_hair");
        // The variants are used as a pair or not at all; if one file is missing, both slots keep
        // their plain paths.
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
    const bool updated = m_parts.update(readPartPaths(settings), owner->partRegistry(),
                                        [&](int32_t slot, const CEkString& path) {
                                            // Makes the part for a path, with its description
                                            // already read from the file.
                                            auto* made = new SEkCustomAvatarPart();
                                            // This plain pointer does not keep the registry alive;
                                            // the context's shared hold on it does.
                                            made->registry = owner->partRegistry().get();
                                            made->slot = slot;
                                            made->path = path;
                                            made->folder = CEkFileInfo(path).path();
                                            made->description.open(path, true);
                                            return made;
                                        });
    if (changed)
        *changed = updated;
    // Unchanged parts keep the present scene text, which saves merging and writing it again.
    if (!updated)
        return;
    // The text must be assembled first, because startPreload does nothing while it is empty.
    assembleScene(owner);
    startPreload(owner);
}

void CEkCustomAvatarContext::assembleScene(IEkCustomAvatarOwner* owner)
{
    CEkStoryboard3dAbstractorScene scene;
    // Light and camera are merged before the parts, and the parts follow in slot order. Missing or
    // empty attachments are left out.
    for (CEkStoryboard3dAbstractorScene* attachment :
         {owner->lightDescription(), owner->cameraDescription()})
        if (attachment && !attachment->objects.empty())
            scene.merge(*attachment);
    for (SEkCustomAvatarPart* part : m_parts.objects())
        if (part)
            scene.merge(part->description);
    m_sceneDescription = scene.toXml();
}

void CEkCustomAvatarContext::startPreload(IEkCustomAvatarOwner* owner)
{
    IEkVideoEffect* embedded = owner->embeddedStoryboard();
    // An existing preload context is kept, so a later change of parts does not render a preload
    // again; the new text reaches the storyboard through the settings of the next preload or
    // frame.
    if (m_preload || m_sceneDescription.isEmpty() || !embedded)
        return;
    IEkEffectContext* made = nullptr;
    if (EkFailed(embedded->CreateContext(IsShared(), &made)) || !made)
        return;
    // Only a shared context is filled by a preload render; otherwise the new context is kept as it
    // is.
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
    // Takes over the reference CreateContext handed out.
    m_preload = made;
}

void CEkCustomAvatarContext::updateMaterials(IEkCustomAvatarOwner* owner,
                                             IEkEffectSettings* settings, bool* changed)
{
    std::array<CEkString, kMaterialSlots> paths;
    for (int32_t slot = 0; slot < kMaterialSlots; ++slot)
        paths[size_t(slot)] = settings->GetStringVal(materialParam(slot));
    const bool updated = m_materials.update(paths, owner->materialRegistry(),
                                            [&](int32_t slot, const CEkString& path) {
                                                auto* made = new SEkCustomAvatarMaterialSet();
                                                made->registry = owner->materialRegistry().get();
                                                made->slot = slot;
                                                EkLoadAvatarMaterialSet(path, made);
                                                return made;
                                            });
    if (changed)
        *changed = updated;
    if (updated)
        rebuildMaterialInfo();
}

void CEkCustomAvatarContext::rebuildMaterialInfo()
{
    // A fresh object is filled and swapped in at the end, so a holder of the old one never sees it
    // half rebuilt.
    auto* info = new CEkStoryboard3DMaterialInfo();
    for (const SEkCustomAvatarMaterialSet* set : m_materials.objects()) {
        if (!set || set->materials.empty())
            continue;
        // The lower slot's material of an index stays.
        auto& materials = info->materials()[set->baseName];
        // Sets with the same base name share one table, and emplace does not overwrite. If slots 0
        // and 3 both bring index 2, slot 0's material remains.
        for (const auto& entry : set->materials)
            materials.emplace(entry.first, entry.second);
    }
    if (m_materialInfo)
        m_materialInfo->release();
    m_materialInfo = info;
}

bool CEkCustomAvatarContext::isPreloadFinished() const
{
    // The cast gives null for a missing context and for one of another type, and both count as not
    // finished.
    const auto* context = dynamic_cast<const CEkStoryboard3DEffectContext*>(m_preload);
    return context && context->isPreloaded();
}

void CEkCustomAvatarContext::releaseParts()
{
    m_parts.releaseAll();
    // An empty text makes renderAvatar copy its source instead of drawing a stale scene.
    m_sceneDescription = CEkByteArray();
}

void CEkCustomAvatarContext::releaseMaterials()
{
    m_materials.releaseAll();
    if (m_materialInfo)
        m_materialInfo->release();
    // The null prevents a second release, as the destructor calls this method again.
    m_materialInfo = nullptr;
}

void CEkCustomAvatarContext::clearCachedResources()
{
    // The preload context only drops its caches here and stays in use, unlike in releaseResources.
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
        // With the pointer null, startPreload can create a new context later.
        m_preload = nullptr;
    }
    releaseParts();
    releaseMaterials();
}

void CEkCustomAvatarContext::resetState()
{
    // Only the storyboard's state is reset; parts, materials and scene text stay.
    if (m_preload)
        m_preload->ResetState();
}
