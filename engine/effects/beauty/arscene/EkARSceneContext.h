#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/arscene/EkARSceneContextInterface.h"
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneStatesTriggerTarget.h"
#include "engine/effects/framework/EkBaseEffectContext.h"

#include <QReadWriteLock>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkARSceneAudioManager;
class CEkARSceneDescription;
class CEkARSceneDescriptionRegistry;
class CEkARSceneEffect;
class CEkARSceneEffectParticle;
struct IEkVideoEffect;

// The dependent effects of an "ar scene" instance that make sub-contexts;
// null when not attached.
struct SEkARSceneSubEffects {
    IEkVideoEffect* storyboard = nullptr;
    IEkVideoEffect* storyboard3D = nullptr;
    IEkVideoEffect* particle = nullptr;
    IEkVideoEffect* generalWarp = nullptr;
    IEkVideoEffect* makeup = nullptr;
    IEkVideoEffect* skinColor = nullptr;
    IEkVideoEffect* customAvatar = nullptr;
};

// What a context needs of the "ar scene" instance it loads for. The
// registry is shared: a context keeps the one its description came from
// alive for as long as it holds that description, even past the instance.
struct SEkARSceneInstanceServices {
    std::shared_ptr<CEkARSceneDescriptionRegistry> registry;
    CEkARSceneAudioManager* audioManager = nullptr;
    SEkARSceneSubEffects effects;
};

// Contexts of one dependent effect, one reference each.
using EkARSceneSubContextList = std::vector<IEkEffectContext*>;

// The state kept per context of the "ar scene" effect: the loaded scene
// description, its event manager and trigger states, and the values an
// embedding application sets from any thread.
class CEkARSceneContext : public CEkBaseEffectContext,
                          public IEkARSceneContext,
                          private CEkARSceneStatesTriggerTarget {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkARSceneContext(IEkEffectDescriptor* descriptor);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // Loads path unless it is the loaded one and no reload was requested.
    // changed tells whether anything was dropped or loaded.
    void loadDescription(const SEkARSceneInstanceServices& instance, const CEkString& path, bool* changed = nullptr);

    const CEkARSceneDescription* description() const { return m_description; }
    const CEkString& descriptionPath() const { return m_descriptionPath; }
    const CEkString& sceneDirectory() const { return m_sceneDirectory; }
    CEkARSceneEventManager* eventManager() { return m_eventManager.get(); }
    using CEkARSceneStatesTriggerTarget::triggerStates;
    // The scene effects used while no description is loaded: makeup (0),
    // skin colour (1) and custom avatar (3); other kinds stay empty.
    void ensureBuiltInSceneEffect(int32_t kind);
    CEkARSceneEffect* builtInSceneEffect(int32_t kind) const;
    // The dependent-effect contexts of a scene effect of the loaded scene,
    // made when it loaded; null when it has none.
    const EkARSceneSubContextList* sceneSubContexts(const CEkARSceneEffect* effect) const;
    // Makes one context of "makeup" (kind 0), "skin color" (1) or "custom
    // avatar" (3) the first time a kind is asked for; the list stays, empty
    // when nothing was made.
    void ensureKindSubContexts(const SEkARSceneInstanceServices& instance, int32_t kind);
    const EkARSceneSubContextList* kindSubContexts(int32_t kind) const;
    // Whether the first custom avatar context has finished preloading its
    // 3-D scene; false while there is none.
    bool isCustomAvatarReady() const;
    // The rotation index a particle scene effect last drew with here, -1
    // before its first draw; kept per context because contexts share the
    // description.
    int32_t particleRotation(const CEkARSceneEffect* effect) const;
    void setParticleRotation(const CEkARSceneEffect* effect, int32_t rotation);
    int64_t sceneStartTime = -1; // effect time (us) at which the scene started; set by the renderer

    // Values of the embedding application, guarded by the lock.
    void SetHostFrame(IEkVideoFrame* frame) override;
    void SetDetectorMode(int32_t mode) override;
    void SetFaceInfoReceiver(IEkARSceneFaceInfoReceiver* receiver) override;
    void RequestTrackingReset() override;
    void RequestSkinColorReset() override;
    void SetDetectorSwitch(bool on) override;
    void RequestReload() override;
    // The held objects with a reference added for the caller, or null.
    void hostFrame(IEkVideoFrame** frame) const;
    void faceInfoReceiver(IEkARSceneFaceInfoReceiver** receiver) const;
    int32_t detectorMode() const;
    bool detectorSwitch() const;
    bool takeTrackingResetRequest();
    bool takeSkinColorResetRequest();

protected:
    ~CEkARSceneContext() override;
    void releaseResources() override;
    void clearCachedResources() override;
    void resetState() override;

private:
    void releaseDescription();
    void setUp(const SEkARSceneInstanceServices& instance);
    void createSceneSubContexts(const SEkARSceneInstanceServices& instance);
    // A new context of the effect with this context's sharing, or null.
    IEkEffectContext* createSubContext(IEkVideoEffect* effect) const;
    void preload3DScene(IEkVideoEffect* storyboard3D, IEkEffectContext* context,
                        const CEkString& source) const;
    static void setUpParticles(IEkEffectContext* context, const CEkARSceneEffectParticle& effect);
    void forEachSubContext(const std::function<void(IEkEffectContext*)>& act);

    // Sounds of the event manager's triggers go to the instance's audio.
    void playAudio(const CEkString& name, int32_t loopCount) override;
    void stopMusic(const CEkString& name) override;

    std::shared_ptr<CEkARSceneDescriptionRegistry> m_registry;
    CEkARSceneAudioManager* m_audioManager = nullptr;
    CEkARSceneDescription* m_description = nullptr; // one registry use while held
    CEkString m_descriptionPath;
    CEkString m_sceneDirectory;
    std::unique_ptr<CEkARSceneEventManager> m_eventManager;
    std::unordered_map<int32_t, std::unique_ptr<CEkARSceneEffect>> m_builtInSceneEffects;
    std::unordered_map<const CEkARSceneEffect*, EkARSceneSubContextList> m_sceneSubContexts;
    std::unordered_map<int32_t, EkARSceneSubContextList> m_kindSubContexts;
    std::unordered_map<const CEkARSceneEffect*, int32_t> m_particleRotations;

    mutable QReadWriteLock m_lock;
    IEkVideoFrame* m_hostFrame = nullptr;
    IEkARSceneFaceInfoReceiver* m_faceInfoReceiver = nullptr;
    int32_t m_detectorMode = 40;
    bool m_trackingResetRequest = false;
    bool m_skinColorResetRequest = false;
    bool m_reloadRequest = false;
    bool m_detectorSwitch = false;
};
