/*
 * Carries out queued audio requests by calling the sound or music player. Players come from the
 * factory on the start request; where one is missing, the request does nothing but is still
 * answered, so a sender waiting on it wakes up.
 */
#include "engine/effects/beauty/arscene/EkARSceneAudioWorker.h"

void CEkARSceneAudioWorker::customEvent(CEkEvent* event)
{
    auto* request = static_cast<CEkARSceneAudioEvent*>(event);
    // Both pointers are read before the start case replaces the players, so that case returns
    // without using them.
    IEkARSceneSoundPlayer* sound = m_players.sound.get();
    IEkARSceneMusicPlayer* music = m_players.music.get();
    switch (event->type()) {
    case EkARSceneAudioStart:
        m_players = m_factory ? m_factory() : SEkARSceneAudioPlayers();
        return;
    case EkARSceneAudioStopAll:
        if (sound)
            sound->stopAll();
        if (music)
            music->stopAll();
        break;
    case EkARSceneAudioPreload:
        if (sound)
            sound->preload(request->soundPaths);
        break;
    case EkARSceneAudioPlaySound:
        if (sound)
            sound->play(request->path, request->loopCount);
        break;
    case EkARSceneAudioPlayMusic:
        if (music)
            music->play(request->path, request->loopCount);
        break;
    case EkARSceneAudioStopMusic:
        if (music)
            music->stop();
        break;
    default:
        return;
    }
    request->reply();
}
