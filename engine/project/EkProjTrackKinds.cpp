/*
 * Supplies what differs between audio and video tracks when clips are added: which files fit, and
 * which clip and default transition objects are made.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjAudioClip.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkProjClipFilter.h"

// The image flag has no meaning for an audio clip and is ignored.
CEkProjClip* CEkProjAudioTrack::createClip(bool)
{
    return new CEkProjAudioClip(this, context());
}

// Answers null when no effect instance could be made, so the caller must be ready for a cut
// without a transition.
CEkProjTransition* CEkProjAudioTrack::createDefaultTransition(int sourceClipIndex)
{
    CEkAppFxInstance* instance = createDefaultAudioTransitionFxInstance();
    return instance ? new CEkProjAudioTransition(this, sourceClipIndex, instance, context())
                    : nullptr;
}

// Refuses images alone; audio and video files both pass.
bool CEkProjAudioTrack::acceptsFile(const CEkString& path, int32_t mediaType) const
{
    if (mediaType != EkAVFileTypeImage)
        return true;
    ekCritical("File %s doesn't contain audio content!", path.toUtf8().constData());
    return false;
}

CEkProjClip* CEkProjVideoTrack::createClip(bool image)
{
    return new CEkProjVideoClip(this, context(), image);
}

// Null without an effect instance, as on the audio track.
CEkProjTransition* CEkProjVideoTrack::createDefaultTransition(int sourceClipIndex)
{
    CEkAppFxInstance* instance = createDefaultVideoTransitionFxInstance();
    return instance ? new CEkProjVideoTransition(this, sourceClipIndex, instance, context(),
                                                 EkBuiltinFxSource, 0)
                    : nullptr;
}

// Refuses audio files alone. Images pass and reach createClip with the image flag set.
bool CEkProjVideoTrack::acceptsFile(const CEkString& path, int32_t mediaType) const
{
    if (mediaType != EkAVFileTypeAudio)
        return true;
    ekCritical("File %s doesn't contain video/image content!", path.toUtf8().constData());
    return false;
}
