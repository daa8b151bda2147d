#pragma once

#include "engine/project/effects/EkProjAnimatedSticker.h"
#include "engine/project/effects/EkProjTrackFilter.h"

// An animated sticker on a video track. Changing its time range re-times its
// animations; its own sound lives in the engine timeline, so a time change
// of a sticker with sound drops the compiled timeline first. Once detached it
// forgets its instance: the getters answer neutral values and the setters do
// nothing.
class CEkProjTrackAnimatedSticker : public CEkProjTrackFilter, public CEkProjAnimatedSticker {
public:
    // Adopts the caller's reference on the instance and fits the sticker to
    // the track's timeline.
    CEkProjTrackAnimatedSticker(CEkProjTrack* track, CEkAppFxInstance* instance,
                                const SEkAnimatedStickerInfo& info, bool panoramic,
                                IEkProjectContext* context);

    void detach(IEkProjectContext* context) override;

    int32_t getDurationMs() const override;
    CEkString getResourceRootDir() const override;
    bool loadAnimationPackage(const CEkString& packageId, int32_t kind, CEkString* description,
                              CEkString* resourceDir, int32_t* duration) override;

    // The timeline's video size changed: refit and re-time the animations.
    void onTimelineSizeChanged(const SEkVideoResolution& resolution);

protected:
    ~CEkProjTrackAnimatedSticker() override = default;
    void onBeforeTimeChange() override;
    void onInPointChanged(int64_t) override { updateAnimation(); }
    void onOutPointChanged(int64_t) override { updateAnimation(); }
};
