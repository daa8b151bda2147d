#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

using EkARScenePathSet = std::unordered_set<CEkString, SEkStoryboardNameHash>;

// Audio output of AR scenes. The engine makes no players, so scenes play
// silently; an embedding application may hand the audio manager a factory.
// Players live and are called on the "AR Audio Worker" thread only.
class IEkARSceneSoundPlayer {
public:
    virtual ~IEkARSceneSoundPlayer() = default;
    virtual void stopAll() = 0;
    virtual void preload(const EkARScenePathSet& paths) = 0;
    virtual void play(const CEkString& path, int32_t loopCount) = 0;
};

class IEkARSceneMusicPlayer {
public:
    virtual ~IEkARSceneMusicPlayer() = default;
    virtual void stopAll() = 0;
    virtual void play(const CEkString& path, int32_t loopCount) = 0;
    virtual void stop() = 0;
};

struct SEkARSceneAudioPlayers {
    std::unique_ptr<IEkARSceneSoundPlayer> sound;
    std::unique_ptr<IEkARSceneMusicPlayer> music;
};

// Called on the worker thread when it starts.
using EkARSceneAudioPlayerFactory = std::function<SEkARSceneAudioPlayers()>;
