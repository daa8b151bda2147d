#include "engine/core/EkMessageLogger.h"
#include "engine/project/EkProjAudioClip.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/EkProjectContext.h"

CEkProjClip* CEkProjAudioTrack::createClip(bool)
{
    return new CEkProjAudioClip(this, context());
}

bool CEkProjAudioTrack::acceptsFile(const CEkString& path, int32_t avFileType) const
{
    if (avFileType != SEkAVFileInfo::Image)
        return true;
    ekCritical("File %s doesn't contain audio content!", path.toUtf8().constData());
    return false;
}

CEkProjClip* CEkProjVideoTrack::createClip(bool image)
{
    return new CEkProjVideoClip(this, context(), image);
}

bool CEkProjVideoTrack::acceptsFile(const CEkString& path, int32_t avFileType) const
{
    if (avFileType != SEkAVFileInfo::AudioOnly)
        return true;
    ekCritical("File %s doesn't contain video/image content!", path.toUtf8().constData());
    return false;
}
