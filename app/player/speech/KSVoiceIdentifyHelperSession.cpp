// One recognition session over one PCM file.
#include "app/player/speech/KSSpeechRecognizer.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"

#include <QDebug>
#include <QFile>

#include <chrono>
#include <new>
#include <string>
#include <thread>

namespace {

// Ends the recogniser's session once, whichever way the recognition leaves.
class SessionGuard {
public:
    SessionGuard(IKSSpeechRecognizer& recognizer, const char* id)
        : m_recognizer(recognizer), m_id(id)
    {
    }
    ~SessionGuard()
    {
        char hints[100] = {};
        m_recognizer.sessionEnd(m_id.c_str(), hints);
    }
    const char* id() const { return m_id.c_str(); }

private:
    IKSSpeechRecognizer& m_recognizer;
    // A copy, since the text returned by sessionBegin stays valid only until the session's next
    // call, while the id is needed up to sessionEnd.
    std::string m_id;
};

void sleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

QString CKSVoiceIdentifyHelper::recognizePcmFile(const char* path, const char* parameters)
{
    // Takes the run number at the time of the call, so a convertFile started meanwhile stops this
    // recognition too.
    return recognize(path, parameters, m_run);
}

// Feeds the file in chunks while collecting pieces that are ready, closes the audio, then polls
// until the result is complete. Failure to open, begin or complete, and cancelling, all return an
// empty text; pieces gathered until then are dropped.
QString CKSVoiceIdentifyHelper::recognize(const char* path, const char* parameters, uint64_t run)
{
    const QString filePath = QString::fromLocal8Bit(path);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("nopen [%1] failed!").arg(filePath);
        return {};
    }
    const qint64 size = file.size();
    QByteArray audio;
    try {
        // The whole file is held in memory; a full piece of 15 s takes 15 * 16000 * 2 = 480000
        // bytes.
        audio.resize(int(size));
    } catch (const std::bad_alloc&) {
        qWarning().noquote() << "nout of memory!";
        return {};
    }
    if (file.read(audio.data(), size) != size) {
        qWarning().noquote() << QStringLiteral("nread [%1] failed!").arg(filePath);
        return {};
    }
    file.close();

    qDebug().noquote() << "audio tranform start!";
    int error = 0;
    const char* id = m_recognizer->sessionBegin(nullptr, parameters, &error);
    if (error != 0 || !id) {
        qWarning().noquote() << QStringLiteral("QISRSessionBegin failed! error code:%1").arg(error);
        return {};
    }
    // Created only once a session exists; from here on each return ends it. The pocketsphinx
    // recogniser runs one session at a time, so this one must be over before the next piece
    // begins.
    const SessionGuard session(*m_recognizer, id);
    if (!isCurrent(run))
        return {};

    // The whole result, however many pieces the session answers.
    QByteArray text;
    int endPoint = IKSSpeechRecognizer::EndPointNone;
    int status = IKSSpeechRecognizer::ResultPending;
    qint64 offset = 0;
    qint64 remaining = size;
    while (remaining > 0) {
        // A chunk of 6400 bytes is 200 ms of sound. Less than two chunks goes out in one write, so
        // no short tail is left: 20000 bytes are sent as 6400, 6400 and 7200.
        const qint64 chunk = remaining < 2 * kAudioChunkBytes ? remaining : kAudioChunkBytes;
        const int audioStatus = offset == 0 ? IKSSpeechRecognizer::AudioFirst
                                            : IKSSpeechRecognizer::AudioContinue;
        const int written = m_recognizer->audioWrite(session.id(), audio.constData() + offset,
                                                     unsigned(chunk), audioStatus, &endPoint,
                                                     &status);
        if (written != 0)
            qWarning().noquote() << QStringLiteral("QISRAudioWrite failed! error code:%1").arg(written);
        offset += chunk;
        remaining -= chunk;
        if (status == IKSSpeechRecognizer::ResultReady) {
            const char* piece = m_recognizer->getResult(session.id(), &status, 0, &error);
            if (error != 0)
                qWarning().noquote()
                    << QStringLiteral("nQISRGetResult failed! error code:%1").arg(error);
            if (piece)
                text += piece;
        }
        // The recogniser has found the end of the speech, so the rest of the file is not sent; the
        // closing write below still follows.
        if (endPoint == IKSSpeechRecognizer::EndPointAfterSpeech)
            break;
        // A full piece takes 75 writes, so these pauses add about 0.75 s to it. The run is checked
        // after each one, which lets cancelling take effect between chunks.
        sleepMs(kChunkPauseMs);
        if (!isCurrent(run))
            return {};
    }

    // For an empty file the loop above is skipped and this is the session's only write.
    const int closed = m_recognizer->audioWrite(session.id(), nullptr, 0,
                                                IKSSpeechRecognizer::AudioLast, &endPoint, &status);
    if (closed != 0)
        qWarning().noquote() << QStringLiteral("QISRAudioWrite failed! error code:%1").arg(closed);

    // A session that never completes, or fails to answer, gives no result
    // instead of holding the convertor's only worker.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(resultWaitMs);
    while (status != IKSSpeechRecognizer::ResultComplete) {
        if (!isCurrent(run))
            return {};
        if (std::chrono::steady_clock::now() >= deadline) {
            qWarning().noquote() << "speech session gave no complete result within"
                                 << resultWaitMs << "ms:" << filePath;
            return {};
        }
        // Null without an error only means that no piece is ready yet, so polling goes on until
        // the status or the deadline ends it.
        const char* piece = m_recognizer->getResult(session.id(), &status, 0, &error);
        if (error != 0) {
            qWarning().noquote() << QStringLiteral("QISRGetResult failed, error code::%1").arg(error);
            return {};
        }
        if (piece)
            text += piece;
        // The pause is left out after the final piece. With the default wait of 30000 ms and 150
        // ms between polls, there are at most about 200 polls.
        if (status != IKSSpeechRecognizer::ResultComplete)
            sleepMs(kResultPollMs);
    }
    // The pieces are joined as UTF-8 bytes and decoded once here.
    return QString::fromUtf8(text);
}
