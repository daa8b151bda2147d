#pragma once

#include "engine/core/kernel/EkHugePagePool.h"
#include "engine/project/EkTransitionCallback.h"
#include "engine/project/effects/EkProjAppFx.h"

#include <mutex>
#include <vector>

class CEkProjClip;
class CEkProjTrack;
class IEkVideoTransitionAssetPackage;

// A transition on the cut between a source clip and the clip after it. The
// track stores it under the source clip's index and keeps that index current.
class CEkProjTransition : public CEkProjAppFx, public SEkTransitionCallback {
public:
    enum Kind { VideoKind = 0, AudioKind = 1 };

    // Transitions come from the huge-page pool: describing a long track to
    // the engine walks them with its clips.
    static void* operator new(size_t size) { return EkHugePagePoolAllocate(size); }
    static void operator delete(void* block, size_t size) { EkHugePagePoolFree(block, size); }

    static constexpr int64_t MinDuration = 250000;

    void detach(IEkProjectContext* context) override;

    CEkProjTrack* getTrack() const { return m_track; }
    int32_t getKind() const { return m_kind; }
    int32_t getSourceClipIndex() const { return m_sourceClipIndex; }
    void setSourceClipIndex(int32_t index) { m_sourceClipIndex = index; }
    // The clips at the source index and after it; null when detached or
    // out of range.
    CEkProjClip* getSourceClip() const;
    CEkProjClip* getDestinationClip() const;

    int64_t getDuration() const;
    int32_t getMatchMode() const;
    // Drops the engine timeline; the duration is raised to at least 250000.
    void setDuration(int64_t duration, int32_t matchMode);

    bool getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) override;
    void getEngineEffect(IEkEffectContext** effect) override;
    bool setupEffectSettings(IEkEffectSettings* settings, int64_t time, int64_t duration) override;
    float getEngineFactor() override;
    int32_t getMatchModeForEngine() override { return getMatchMode(); }
    bool getEngineFlag() override;
    // An audio transition has no sub-effects.
    bool getSubFxEngineDescriptor(int index, IEkEffectDescriptor** descriptor) override;
    void getSubFxEngineEffect(int index, IEkEffectContext** effect) override;
    bool setupSubFxSettings(int index, IEkEffectSettings* settings) override;

protected:
    // Adopts the caller's reference on the instance.
    CEkProjTransition(int32_t objectType, CEkProjTrack* track, int32_t sourceClipIndex,
                      int32_t kind, CEkAppFxInstance* instance, IEkProjectContext* context);

    // The sub-effect at the index, null for none.
    virtual CEkAppFxInstance* subFx(int) const { return nullptr; }

private:
    CEkProjTrack* m_track;
    int32_t m_sourceClipIndex;
    int32_t m_kind;
    mutable std::mutex m_lock;
    float m_engineFactor = 1.0f;
    int64_t m_duration;
    int32_t m_matchMode = 0;
    bool m_engineFlag = false;
};

// A video transition: a built-in effect, the effect of an installed video
// transition package (with its aspect-ratio variants and the storyboard
// sub-effects it draws with), or an application-rendered effect.
class CEkProjVideoTransition : public CEkProjTransition {
public:
    // The video track's variant: who chose the transition.
    enum Role : int32_t { DefaultRole = 0, UserRole = 1, ThemeRole = 2 };

    CEkProjVideoTransition(CEkProjTrack* track, int32_t sourceClipIndex, CEkAppFxInstance* instance,
                           IEkProjectContext* context, int32_t sourceKind, int32_t variant)
        : CEkProjTransition(EkProjVideoTransitionType, track, sourceClipIndex, VideoKind, instance,
                            context),
          m_sourceKind(sourceKind), m_variant(variant)
    {
    }

    void detach(IEkProjectContext* context) override;
    // A packaged transition takes its package's files for the aspect ratio
    // and rebuilds its sub-effects; a missing or unusable package changes
    // nothing.
    void onTimelineAspectRatioChanged(uint32_t aspectFlag) override;

    int32_t getSourceKind() const { return m_sourceKind; }
    int32_t getVariant() const { return m_variant; }
    const CEkString& getPackageId() const { return m_packageId; }
    void setPackageId(const CEkString& id) { m_packageId = id; }
    int getSubFxCount() const { return int(m_subFx.size()); }
    CEkAppFxInstance* getSubFx(int index) const { return subFx(index); }

protected:
    ~CEkProjVideoTransition() override;
    CEkAppFxInstance* subFx(int index) const override;

private:
    void releaseSubFx(IEkProjectContext* context);
    void loadPackageSubFx(const IEkVideoTransitionAssetPackage& package, uint32_t aspectFlag);

    int32_t m_sourceKind;
    int32_t m_variant;
    CEkString m_packageId;
    std::vector<CEkAppFxInstance*> m_subFx;
};

class CEkProjAudioTransition : public CEkProjTransition {
public:
    CEkProjAudioTransition(CEkProjTrack* track, int32_t sourceClipIndex, CEkAppFxInstance* instance,
                           IEkProjectContext* context)
        : CEkProjTransition(EkProjAudioTransitionType, track, sourceClipIndex, AudioKind, instance,
                            context)
    {
    }
};
