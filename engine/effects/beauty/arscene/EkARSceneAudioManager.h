#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioPlayers.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CEkARSceneAudio;
class CEkARSceneAudioWorker;
class CEkThread;

struct SEkARSceneAudioEntry {
    CEkString name;
    CEkString path; // scene folder, "/", source
    bool music = false;
};

// The sounds and music of the current scene by name. Requests go to the
// "AR Audio Worker" thread, started on first need, so the render thread
// never waits for audio, except for the final stop when the manager goes.
class CEkARSceneAudioManager {
public:
    explicit CEkARSceneAudioManager(EkARSceneAudioPlayerFactory players = {});
    ~CEkARSceneAudioManager();
    CEkARSceneAudioManager(const CEkARSceneAudioManager&) = delete;
    CEkARSceneAudioManager& operator=(const CEkARSceneAudioManager&) = delete;

    void loadAudioList(const std::vector<CEkARSceneAudio*>& audios, const CEkString& folder);
    // The entry's kind decides sound or music, not the trigger that asks.
    void play(const CEkString& name, int32_t loopCount);
    void stopMusic(const CEkString& name);
    void stopAll(bool wait);

    const SEkARSceneAudioEntry* entry(const CEkString& name) const;
    bool workerStarted() const { return m_worker != nullptr; }

private:
    void startWorker();
    void post(uint16_t type, const CEkString& path = {}, int32_t loopCount = 0);

    EkARSceneAudioPlayerFactory m_players;
    std::unordered_map<CEkString, SEkARSceneAudioEntry, SEkStoryboardNameHash> m_entries;
    CEkThread* m_thread = nullptr;
    CEkARSceneAudioWorker* m_worker = nullptr;
    CEkSyncEvent m_stopped;
};
