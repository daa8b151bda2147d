#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarParts.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarSlots.h"
#include "engine/effects/framework/EkBaseEffectContext.h"

#include <array>
#include <memory>

struct IEkEffectSettings;
struct IEkVideoEffect;

// What the avatar context needs of its effect: the registries the parts and
// materials are shared through (held by the context as long as it holds
// objects of theirs, so that an effect going first leaves nothing dangling),
// the package's light and camera and the embedded "storyboard3d" (null when
// there is none).
struct IEkCustomAvatarOwner {
    virtual std::shared_ptr<EkCustomAvatarPartRegistry> partRegistry() = 0;
    virtual std::shared_ptr<EkCustomAvatarMaterialRegistry> materialRegistry() = 0;
    virtual CEkStoryboard3dAbstractorScene* lightDescription() = 0;
    virtual CEkStoryboard3dAbstractorScene* cameraDescription() = 0;
    virtual IEkVideoEffect* embeddedStoryboard() = 0;

protected:
    ~IEkCustomAvatarOwner() = default;
};

// The effect context of "custom avatar": the part and material files its
// string parameters select, acquired from the effect's registries; the
// scene description text assembled from the package's light and camera and
// the parts; the material info of the material files; and the context of
// the embedded "storyboard3d" that preloads the scene. Render thread only.
class CEkCustomAvatarContext : public CEkBaseEffectContext {
public:
    static constexpr int32_t kPartSlots = 12;
    static constexpr int32_t kMaterialSlots = 10;
    // The parameter of each slot.
    static int32_t partParam(int32_t slot);
    static int32_t materialParam(int32_t slot);

    explicit CEkCustomAvatarContext(IEkEffectDescriptor* descriptor);

    // Re-reads the file parameters: parts (their change reported through
    // `changed`), then materials. Nothing without owner or settings.
    void updateFromSettings(IEkCustomAvatarOwner* owner, IEkEffectSettings* settings,
                            bool* changed = nullptr);
    void updateParts(IEkCustomAvatarOwner* owner, IEkEffectSettings* settings, bool* changed);
    void updateMaterials(IEkCustomAvatarOwner* owner, IEkEffectSettings* settings, bool* changed);

    // Empty: nothing to draw.
    const CEkByteArray& sceneDescription() const { return m_sceneDescription; }
    // Null until materials were updated; no reference added.
    CEkStoryboard3DMaterialInfo* materialInfo() const { return m_materialInfo; }
    // The embedded effect's context for the scene; no reference added.
    IEkEffectContext* preloadContext() const { return m_preload; }
    bool isPreloadFinished() const;
    // The part of a slot, or null.
    const SEkCustomAvatarPart* part(int32_t slot) const { return m_parts.object(size_t(slot)); }
    const CEkString& partPath(int32_t slot) const { return m_parts.path(size_t(slot)); }
    const SEkCustomAvatarMaterialSet* materialSet(int32_t slot) const
    {
        return m_materials.object(size_t(slot));
    }

protected:
    ~CEkCustomAvatarContext() override;

    void clearCachedResources() override;
    void releaseResources() override;
    void resetState() override;

private:
    std::array<CEkString, kPartSlots> readPartPaths(IEkEffectSettings* settings) const;
    void assembleScene(IEkCustomAvatarOwner* owner);
    void startPreload(IEkCustomAvatarOwner* owner);
    void rebuildMaterialInfo();
    void releaseParts();
    void releaseMaterials();

    CEkByteArray m_sceneDescription;
    CEkCustomAvatarSlots<SEkCustomAvatarPart, kPartSlots> m_parts;
    CEkStoryboard3DMaterialInfo* m_materialInfo = nullptr; // one reference
    CEkCustomAvatarSlots<SEkCustomAvatarMaterialSet, kMaterialSlots> m_materials;
    IEkEffectContext* m_preload = nullptr; // one reference
};
