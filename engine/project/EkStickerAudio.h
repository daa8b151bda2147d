#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/EkAudioClipCallbackBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CEkProjAnimatedSticker;
class CEkProjTimeline;
class CEkProjTrackAnimatedSticker;
class IEkEngineTimelineBuilder;
class IEkProjectContext;

// The sound of a sticker on a video track: the sticker's gains times the end
// fade of its track's timeline; silent once the sticker left its track.
class CEkAudioClipCallbackForTrackAnimatedSticker : public CEkAudioClipCallbackBase {
public:
    CEkAudioClipCallbackForTrackAnimatedSticker(CEkProjTrackAnimatedSticker* sticker,
                                                const CEkString& path)
        : CEkAudioClipCallbackBase(path), m_sticker(sticker)
    {
    }
    void getAudioGains(float* left, float* right, int64_t time) override;

protected:
    IEkProjectContext* ownerContext() const override;

private:
    CEkProjTrackAnimatedSticker* m_sticker;
};

// The sound of a sticker kept by the timeline itself.
class CEkAudioClipCallbackForTimelineAnimatedSticker : public CEkAudioClipCallbackBase {
public:
    CEkAudioClipCallbackForTimelineAnimatedSticker(CEkProjAnimatedSticker* sticker,
                                                   CEkProjTimeline* timeline, const CEkString& path)
        : CEkAudioClipCallbackBase(path), m_sticker(sticker), m_timeline(timeline)
    {
    }
    void getAudioGains(float* left, float* right, int64_t time) override;

protected:
    IEkProjectContext* ownerContext() const override;

private:
    CEkProjAnimatedSticker* m_sticker;
    CEkProjTimeline* m_timeline;
};

using EkStickerAudioCallbacks = std::vector<std::unique_ptr<CEkAudioClipCallbackBase>>;

// One sticker whose sound may go into the engine timeline.
struct SEkStickerAudioSource {
    int64_t inPoint = 0;
    int64_t outPoint = 0;
    CEkString path;
    bool loop = false;
    std::function<std::unique_ptr<CEkAudioClipCallbackBase>()> makeCallback;
};

// Adds the sound of the stickers to engine audio tracks of their own: each
// sticker on the first of these tracks with room for it, a new track when
// none has; a looping sound repeats until the sticker ends, any other plays
// once, cut at the sticker's end. Stickers without a readable sound file are
// skipped. The callbacks made replace those in the holder.
void EkBuildStickerAudio(IEkEngineTimelineBuilder* engineTimeline, IEkProjectContext* context,
                         const std::vector<SEkStickerAudioSource>& sources,
                         EkStickerAudioCallbacks* callbacks);
