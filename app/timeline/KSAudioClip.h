#pragma once

#include "app/timeline/KSClip.h"

#include <QSharedPointer>
#include <QVector>

class CKSAudioClipFilter;

// The model of a clip on an audio track; it keeps one model per audio effect
// of its engine clip, in the engine's order.
class CKSAudioClip : public CKSClip {
public:
    CKSAudioClip(const QString& path, CKSTrack* track);
    ~CKSAudioClip() override;

    // Takes a reference to the clip, drops the old one and fills the cache
    // from a new clip.
    void setEngineClip(CEkProjClip* clip);
    // Gives every audio effect of the engine clip a fresh model, in the
    // engine's order, replacing the list.
    void wrapEngineAudioFx();

    // The engine clip's audio effect count while one is attached, else the
    // list's size.
    int64_t fxCount() const;
    // The model of the engine clip's audio effect at the index; null without
    // an engine clip, past the engine's count or when no model wraps it.
    CKSAudioClipFilter* getFxByIndex(int index) const;
    // Appends the built-in audio effect of that name; null without an engine
    // clip or when the engine has no such effect.
    CKSAudioClipFilter* appendFx(const QString& name);
    // Appends a model to the list as it is (a track snapshot wraps the
    // engine clip's effects this way).
    void appendFxModel(const QSharedPointer<CKSAudioClipFilter>& filter);
    // Removes the engine clip's audio effect at the index and its model.
    bool removeFx(unsigned index);

private:
    QVector<QSharedPointer<CKSAudioClipFilter>> m_audioFx;
};
