// Audio requests of AR scenes reach the "AR Audio Worker" thread; a
// recording player behind the worker shows what the engine asked for.
#include "engine/core/thread/EkThread.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioManager.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Every call as "player operation arguments", with the thread it ran on.
class CRecording {
public:
    // The thread name is looked up per call, and a call made off any CEkThread adds none.
    // m_threads can therefore be shorter than m_calls, so don't pair the two by index.
    void add(const std::string& call)
    {
        const CEkThread* thread = CEkThread::currentThread();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        if (thread)
            m_threads.push_back(EkARSceneText(thread->objectName()));
    }
    std::vector<std::string> calls() const
    {
        // Returns a copy made under the lock, so a test can compare it while the worker thread may
        // still be adding calls.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<std::string> threads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    // Mutable so that the const getters can lock it too.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_threads;
};

class CRecordingSound : public IEkARSceneSoundPlayer {
public:
    // Keeps only a reference, so the CRecording has to outlive the player and the manager that
    // owns the player.
    explicit CRecordingSound(CRecording& log) : m_log(log) {}
    void stopAll() override { m_log.add("sound stopAll"); }
    void preload(const EkARScenePathSet& paths) override
    {
        std::vector<std::string> sorted;
        for (const CEkString& path : paths)
            sorted.push_back(EkARSceneText(path));
        // Sorting makes the recorded line independent of the order in which the path set is
        // iterated. All paths of one preload end up in a single line, separated by spaces.
        std::sort(sorted.begin(), sorted.end());
        std::string text = "sound preload";
        for (const std::string& path : sorted)
            text += " " + path;
        m_log.add(text);
    }
    void play(const CEkString& path, int32_t loops) override
    {
        m_log.add("sound play " + EkARSceneText(path) + " " + std::to_string(loops));
    }

private:
    CRecording& m_log;
};

class CRecordingMusic : public IEkARSceneMusicPlayer {
public:
    explicit CRecordingMusic(CRecording& log) : m_log(log) {}
    void stopAll() override { m_log.add("music stopAll"); }
    void play(const CEkString& path, int32_t loops) override
    {
        m_log.add("music play " + EkARSceneText(path) + " " + std::to_string(loops));
    }
    void stop() override { m_log.add("music stop"); }

private:
    CRecording& m_log;
};

// Holds the awkward cases: "ding" appears twice and one sound has no name. Lookup by name finds
// the first "ding", yet the preload expected below lists both ding files and leaves out
// anonymous.wav.
const char* const kScene = R"(<arscene>
  <sound name="ding" source="a/ding.wav"/>
  <music name="theme" source="theme.mp3"/>
  <sound name="ding" source="ding2.wav"/>
  <sound source="anonymous.wav"/>
</arscene>)";

class EkARSceneAudioManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<CEkARSceneAudioManager> makeManager()
    {
        // The players made here write into the fixture's recording through the captured this, so
        // each manager must be destroyed before the fixture. The tests ensure that by keeping
        // managers as locals.
        return std::make_unique<CEkARSceneAudioManager>([this] {
            SEkARSceneAudioPlayers players;
            players.sound = std::make_unique<CRecordingSound>(recording);
            players.music = std::make_unique<CRecordingMusic>(recording);
            return players;
        });
    }
    std::vector<CEkARSceneAudio*> sceneAudios(const char* xml)
    {
        // The returned vector is a copy, but its elements point to entries of the parsed
        // description. The fixture therefore holds the description, and the next call replaces it.
        description.reset(EkParseARScene(registry, xml));
        return description->audios;
    }

    // Members are destroyed in reverse order: the description goes before the registry it was
    // parsed with, and the recording goes last.
    CRecording recording;
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description;
};

TEST_F(EkARSceneAudioManagerTest, RequestsFollowTheEntryKindAndEndWithTheFinalStop)
{
    {
        // The inner scope destroys the manager before the log is compared, because its destruction
        // adds the last two lines.
        std::unique_ptr<CEkARSceneAudioManager> manager = makeManager();
        manager->loadAudioList(sceneAudios(kScene), "/scenes/s");
        ASSERT_TRUE(manager->entry("ding"));
        EXPECT_EQ(manager->entry("ding")->path, CEkString("/scenes/s/a/ding.wav")); // the first stays
        manager->play("ding", 2);
        manager->play("theme", -1);   // a sound trigger naming music plays music
        manager->stopMusic("ding");   // a sound: ignored
        manager->stopMusic("theme");
        manager->play("nobody", 1);
        manager->loadAudioList({}, "");
        manager->play("ding", 1);     // gone with the list
    } // returns only once the final stop was answered
    // The first stopAll pair comes from loading the empty list, the second from the destruction.
    // Ignored requests leave no line: stopMusic on a sound, the unknown "nobody", and "ding" once
    // its list is gone.
    EXPECT_EQ(recording.calls(), (std::vector<std::string>{
                                     "sound preload /scenes/s/a/ding.wav /scenes/s/ding2.wav",
                                     "sound play /scenes/s/a/ding.wav 2",
                                     "music play /scenes/s/theme.mp3 -1",
                                     "music stop",
                                     "sound stopAll",
                                     "music stopAll",
                                     "sound stopAll",
                                     "music stopAll",
                                 }));
    for (const std::string& thread : recording.threads())
        EXPECT_EQ(thread, "AR Audio Worker");
}

TEST_F(EkARSceneAudioManagerTest, NothingStartsTheWorkerButAKnownRequestOrASound)
{
    std::unique_ptr<CEkARSceneAudioManager> manager = makeManager();
    // No list is loaded yet, so both names are unknown, and stopAll has no worker to stop. None of
    // these three calls appears in the expected log.
    manager->play("ding", 1);
    manager->stopMusic("theme");
    manager->stopAll(true);
    manager->loadAudioList(sceneAudios("<arscene><music name=\"m\" source=\"m.mp3\"/></arscene>"), "f");
    EXPECT_FALSE(manager->workerStarted()); // music only: no preload
    // A known music name is enough to start the worker, even though "m" was never played.
    manager->stopMusic("m");
    EXPECT_TRUE(manager->workerStarted());
    // The log is read while the manager is still alive, so the comparison depends on this call
    // returning only after the worker has handled it.
    manager->stopAll(true);
    EXPECT_EQ(recording.calls(), (std::vector<std::string>{"music stop", "sound stopAll", "music stopAll"}));
}

TEST_F(EkARSceneAudioManagerTest, WithoutPlayersEveryRequestIsStillAnswered)
{
    CEkARSceneAudioManager manager; // the engine's own: plays nothing
    manager.loadAudioList(sceneAudios(kScene), "f");
    manager.play("theme", 1);
    // Returning at all is the point here: with no players to call, the waiting stop must still get
    // its answer.
    manager.stopAll(true);
    EXPECT_TRUE(manager.workerStarted());
}

} // namespace
