#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard3d/particles/EkParticleSystemEffectContext.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

class CEkEffectImageTextureCache;
class CEkParticleDescRegistry;
class CEkParticleSpriteTableCache;
class CEkParticleEmitter;
struct SEkParticleSystemDesc;

// Where a named emitter is at a time, and how fast it moves there.
struct SEkEmitterPlacement {
    bool hasPosition = false;
    float x = 0.0f;
    float y = 0.0f;
    bool hasVelocity = false;
    float vx = 0.0f;
    float vy = 0.0f;
};

// The effect context of "particle": one running particle system (its
// description, shared by path or owned when given as text, and its
// emitters), the per-name controls other effects set through
// IEkParticleSystemEffectContext, and child systems drawn over it.
// Loading and advancing run on the render thread; the interface may be
// called from any thread.
class CEkParticleSystemContext : public CEkBaseEffectContext,
                                 public IEkParticleSystemEffectContext {
public:
    EK_DECLARE_IUNKNOWN
    using Ref = CEkCountedRef<CEkParticleSystemContext>;

    explicit CEkParticleSystemContext(IEkEffectDescriptor* descriptor);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    void SetEmitterEnabled(const CEkString& name, bool enabled) override;
    void SetEmitterPosition(const CEkString& name, float x, float y) override;
    void AddEmitterPositionKey(const CEkString& name, float time, float x, float y) override;
    void SetEmitterRateGain(const CEkString& name, float gain) override;
    void SetEmitterSizeGain(const CEkString& name, float gain) override;
    bool CreateChildContext(IEkParticleSystemEffectContext** child) override;
    int32_t GetChildContextCount() override;
    bool GetChildContext(int32_t index, IEkParticleSystemEffectContext** child) override;
    bool SetChildContextCount(int32_t count) override;
    void KeepChildContexts(std::vector<int32_t>&& ids) override;
    int32_t GetId() override { return m_id; }
    void SetId(int32_t id) override { m_id = id; }
    bool FindChildContext(int32_t id, IEkParticleSystemEffectContext** child) override;
    void GetEmitterPositionKeys(EkParticlePositionTracks* keys) override;
    bool GetSceneSize(float* width, float* height) override;

    // For CEkCountedRef.
    void addRef() { AddRef(); }
    void release() { Release(); }

    // Cheap when the path (or text) is the one in use; a change rebuilds
    // the emitters and loses their particles.
    void loadDescriptionFile(CEkParticleDescRegistry* registry, const CEkString& path);
    void loadDescriptionString(CEkParticleDescRegistry* registry, const CEkString& text);
    // Takes the interface-side controls for the frame about to be drawn.
    void snapshotControls();
    void advance(int32_t timeMs);
    // Drawing's steps of a frame, on the render thread after advance: the
    // sprite textures of every emitter and live sub-emitter description
    // (single images through `images`, several sources or sequences packed
    // into `tables`), then their vertices at the clock (ms).
    void prepareTextures(CEkEffectImageTextureCache& images, CEkParticleSpriteTableCache& tables,
                         int32_t maxTextureSize, const CEkString& baseDirectory);
    void buildVertexBuffers(int32_t timeMs);
    std::vector<Ref> copyChildren();
    // Pooled systems start clean when they are taken again.
    void resetPooledChildren();

    bool isEmitterDisabled(const CEkString& name) const;
    SEkEmitterPlacement emitterPosition(const CEkString& name, float time) const;
    float rateGain(const CEkString& name) const;
    float sizeGain(const CEkString& name) const;
    int32_t seed() const { return m_seed; }
    // Folder (ending in a separator) that mask files are relative to.
    const CEkString& baseDirectory() const { return m_baseDirectory; }
    void setBaseDirectory(const CEkString& directory) { m_baseDirectory = directory; }

    const SEkParticleSystemDesc* description() const { return m_desc; }
    const CEkString& directory() const { return m_directory; }
    const std::vector<std::unique_ptr<CEkParticleEmitter>>& emitters() const { return m_emitters; }

protected:
    ~CEkParticleSystemContext() override;

    void releaseResources() override { cleanup(); }
    void clearCachedResources() override { releaseGpuResources(); }

private:
    using NameSet = std::unordered_set<CEkString, SEkParticleNameHash>;
    template <typename Value>
    using NameMap = std::unordered_map<CEkString, Value, SEkParticleNameHash>;

    void cleanup();
    void releaseGpuResources();
    void buildEmitters();
    // Deletes the emitters and gives the description back.
    void dropDescription();
    // False when the file cannot be read; a file without a description
    // leaves desc null.
    bool parseFile(const CEkString& path, std::unique_ptr<SEkParticleSystemDesc>& desc);
    Ref createSibling();
    template <typename Operation>
    void forEachChildAndPooled(Operation operation);

    bool m_loadedFromFile = true;
    std::atomic<int32_t> m_id{-1};
    CEkParticleDescRegistry* m_registry = nullptr;
    SEkParticleSystemDesc* m_desc = nullptr;
    std::unique_ptr<SEkParticleSystemDesc> m_ownedDesc; // from text, or not registered
    CEkString m_path;
    CEkString m_directory;
    CEkString m_text;
    CEkString m_baseDirectory;
    std::mutex m_childMutex;
    std::vector<Ref> m_children;
    std::vector<Ref> m_pool;
    const int32_t m_seed = 17;
    std::vector<std::unique_ptr<CEkParticleEmitter>> m_emitters;
    NameSet m_disabledNames;
    NameMap<CEkPointF> m_fixedPositions;
    NameMap<float> m_rateGains;
    NameMap<float> m_sizeGains;
    mutable std::mutex m_controlsMutex;
    NameSet m_disabledNamesIn;
    NameMap<CEkPointF> m_fixedPositionsIn;
    EkParticlePositionTracks m_positionTracks;
    NameMap<float> m_rateGainsIn;
    NameMap<float> m_sizeGainsIn;
};
