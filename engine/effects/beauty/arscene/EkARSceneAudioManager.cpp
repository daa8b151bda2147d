/*
 * Keeps a table of one scene's audio by name and turns calls into events for a worker object that
 * lives on its own thread. Loading rebuilds the table and preloads the sounds; playing and
 * stopping look a name up first and do nothing for an unknown one. The start event is posted as
 * soon as the worker exists, ahead of the request that needed it, so the players are made first.
 */
#include "engine/effects/beauty/arscene/EkARSceneAudioManager.h"

#include "engine/core/thread/EkThread.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioWorker.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"

CEkARSceneAudioManager::CEkARSceneAudioManager(EkARSceneAudioPlayerFactory players) : m_players(std::move(players))
{
    m_entries.max_load_factor(1.0f);
}

CEkARSceneAudioManager::~CEkARSceneAudioManager()
{
    if (m_worker) {
        // Every earlier request is answered before the thread goes.
        stopAll(true);
        // The worker belongs to the other thread, so it is handed over for deletion instead of
        // being deleted here.
        m_worker->deleteLater();
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

void CEkARSceneAudioManager::startWorker()
{
    if (m_worker)
        return;
    m_worker = new CEkARSceneAudioWorker(m_players);
    m_thread = new CEkThread;
    m_thread->setObjectName(CEkString("AR Audio Worker"));
    m_worker->moveToThread(m_thread);
    m_thread->start(EkLowPriority);
    CEkObject::postEvent(m_worker, new CEkARSceneAudioEvent(EkARSceneAudioStart));
}

void CEkARSceneAudioManager::post(uint16_t type, const CEkString& path, int32_t loopCount)
{
    auto* request = new CEkARSceneAudioEvent(type);
    request->path = path;
    request->loopCount = loopCount;
    CEkObject::postEvent(m_worker, request);
}

void CEkARSceneAudioManager::loadAudioList(const std::vector<CEkARSceneAudio*>& audios, const CEkString& folder)
{
    // Without a worker nothing can be playing, so none is started just to stop.
    if (m_worker)
        post(EkARSceneAudioStopAll);
    m_entries.clear();
    if (audios.empty())
        return;
    const CEkString base = folder + CEkString("/");
    EkARScenePathSet soundPaths;
    for (const CEkARSceneAudio* audio : audios) {
        if (audio->name.isEmpty() || audio->source.isEmpty())
            continue;
        const bool music = audio->kind == EkARSceneAudioMusic;
        const CEkString path = base + audio->source;
        // With a duplicate name the first entry stays, though the path of a later sound is still
        // preloaded.
        m_entries.emplace(audio->name, SEkARSceneAudioEntry{audio->name, path, music});
        if (!music)
            soundPaths.insert(path);
    }
    // A list of music alone starts no thread; the first play does.
    if (soundPaths.empty())
        return;
    startWorker();
    auto* request = new CEkARSceneAudioEvent(EkARSceneAudioPreload);
    request->soundPaths = std::move(soundPaths);
    CEkObject::postEvent(m_worker, request);
}

void CEkARSceneAudioManager::play(const CEkString& name, int32_t loopCount)
{
    const SEkARSceneAudioEntry* found = entry(name);
    if (!found)
        return;
    startWorker();
    post(found->music ? EkARSceneAudioPlayMusic : EkARSceneAudioPlaySound, found->path, loopCount);
}

void CEkARSceneAudioManager::stopMusic(const CEkString& name)
{
    const SEkARSceneAudioEntry* found = entry(name);
    if (!found || !found->music)
        return;
    startWorker();
    // The name only proves that music is meant: the request carries no path and stops whatever the
    // music player plays.
    post(EkARSceneAudioStopMusic);
}

void CEkARSceneAudioManager::stopAll(bool wait)
{
    if (!m_worker)
        return;
    CEkObject::postEvent(m_worker, new CEkARSceneAudioEvent(EkARSceneAudioStopAll, wait ? &m_stopped : nullptr));
    if (wait)
        m_stopped.wait(CEkSyncEvent::kWaitForever);
}

const SEkARSceneAudioEntry* CEkARSceneAudioManager::entry(const CEkString& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}
