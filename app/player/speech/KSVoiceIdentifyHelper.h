#pragma once

#include "app/player/speech/KSVoiceTask.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class CKSSpeechResult;
class CKSVoiceParam;
class IKSSpeechRecognizer;
struct SKSVoiceHelperLink;

// Captions from speech: cuts the sound of the main track's video clips into
// pieces of at most 15 seconds, has the media file convertor write each as
// 16 kHz mono PCM, recognises every piece on the convertor's worker thread as
// it arrives, and places the words on the timeline. When the run's last
// conversion has reported back, `results` holds one result per clip (in
// in-point order) and `signalIdentifyFinish` is emitted with the run's number
// on that worker thread.
class CKSVoiceIdentifyHelper : public QObject {
    Q_OBJECT
public:
    static constexpr int64_t kPieceLength = 15000000;
    static constexpr int kAudioChunkBytes = 6400;
    static constexpr int kChunkPauseMs = 10;
    static constexpr int kResultPollMs = 150;
    // How long a session may go on answering after its audio was closed.
    static constexpr int kResultWaitMs = 30000;

    // Without a recogniser, the pocketsphinx one.
    explicit CKSVoiceIdentifyHelper(QObject* parent = nullptr,
                                    std::shared_ptr<IKSSpeechRecognizer> recognizer = nullptr);
    // Stops a running recognition at its next check and waits for it; the
    // run's later conversions reach nothing.
    ~CKSVoiceIdentifyHelper() override;

    bool loginSpeechService();
    bool logoutSpeechService();

    // One session over one PCM file: the result pieces joined, or an empty
    // text when the file cannot be read, the session fails or the run is
    // cancelled.
    QString recognizePcmFile(const char* path, const char* parameters);

    // Fills `result` from one JSON result piece; text that is not a JSON
    // object leaves it empty.
    static bool parseRecognitionJson(const QString& json, int64_t clipKey,
                                     CKSSpeechResult* result);
    // Moves the words from the piece onto the timeline (10 ms steps): begin
    // / speed + offset + inPoint / 10000. Words without candidates go.
    static bool convertWordTimes(CKSSpeechResult* result, double offset, double speed,
                                 double inPoint);

    // The clips of the next run; not owned.
    QList<CKSVoiceParam*> params;
    // The last finished run's results; owned.
    QList<CKSSpeechResult*> results;
    std::atomic<bool> cancelled{false};
    // The bounded wait for a session's last pieces after its audio closed.
    int resultWaitMs = kResultWaitMs;

signals:
    void signalIdentifyFinish(quint64 run);

public slots:
    void updateLoadingPrograss(int value);
    void onCoverFinish(int64_t taskid, bool bsuc);
    // Starts a run; false when no piece could be started.
    bool convertFile();

public:
    // A conversion of the given run has ended; a piece of an earlier run is
    // ignored.
    void onPieceConverted(uint64_t run, int64_t taskId, bool converted);
    // The run is the latest one started and was not cancelled. A finish that
    // was queued before the user cancelled and started again is not.
    bool isCurrent(uint64_t run) const;

private:
    using ClipTasks = std::map<int64_t, SKSVoiceTask>;

    int prepareClip(const CKSVoiceParam& param, const QString& recordFolder);
    QString recognize(const char* path, const char* parameters, uint64_t run);
    // Gathers every clip's words into `results`; under the mutex.
    void assembleResults();
    void clearResults();

    std::shared_ptr<IKSSpeechRecognizer> m_recognizer;
    std::shared_ptr<SKSVoiceHelperLink> m_link;
    QString m_sessionParameters;
    mutable std::mutex m_mutex;
    std::atomic<uint64_t> m_run{0};
    int64_t m_lastTaskId = 0;
    std::map<int64_t, ClipTasks> m_tasks;
};
