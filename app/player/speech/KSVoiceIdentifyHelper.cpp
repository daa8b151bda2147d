/*
 * Cuts each video clip's sound into pieces and turns them into words timed on the timeline.
 * convertFile registers one conversion task per piece; as each conversion reports back,
 * onPieceConverted recognises its PCM file without holding m_mutex, then parses and places the
 * words under it. The report of the last task started triggers assembleResults, so reports have to
 * come in the order the tasks were started. The run number, raised by each convertFile, makes
 * reports of earlier runs drop out.
 */
#include "app/player/speech/KSVoiceIdentifyHelper.h"

#include "app/player/speech/KSFileConvertorVoiceGetter.h"
#include "app/player/speech/KSPocketSphinxRecognizer.h"
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSSpeechSettings.h"
#include "app/player/speech/KSVoiceParam.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSStartUp.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"

#include <QDebug>
#include <QFileInfo>

#include <cmath>

namespace {

// Rate and channel count have to match what the session is told and expects: sample_rate = 16000,
// mono.
EkVariantMap pcmConversionOptions()
{
    EkVariantMap options;
    options["convert_no_video"] = CEkVariant(true);
    options["convert_custom_audio_channel"] = CEkVariant(1);
    options["convert_pcm_file"] = CEkVariant(true);
    options["convert_custom_audio_samplerate"] = CEkVariant(16000);
    return options;
}

bool isVideoFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !suffix.isEmpty() && KSVideoFileExtensions().contains(suffix);
}

} // namespace

CKSVoiceIdentifyHelper::CKSVoiceIdentifyHelper(QObject* parent,
                                               std::shared_ptr<IKSSpeechRecognizer> recognizer)
    : QObject(parent),
      m_recognizer(recognizer ? std::move(recognizer)
                              : std::make_shared<CKSPocketSphinxRecognizer>()),
      m_link(std::make_shared<SKSVoiceHelperLink>())
{
    // prepareClip hands the voice getters this link instead of the helper itself, so the
    // destructor can cut them off by clearing one pointer under the link's mutex.
    m_link->helper = this;
}

CKSVoiceIdentifyHelper::~CKSVoiceIdentifyHelper()
{
    // Set before the link's mutex is taken, so that a recognition still running gives up at its
    // next isCurrent check instead of going through the whole piece.
    cancelled = true;
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->helper = nullptr;
    }
    clearResults();
}

bool CKSVoiceIdentifyHelper::loginSpeechService()
{
    const QByteArray parameters = SKSSpeechSettings::load().loginParameters().toUtf8();
    const int code = m_recognizer->login(nullptr, nullptr, parameters.constData());
    if (code != 0) {
        qWarning().noquote() << QStringLiteral("MSPLogin failed , Error code%1").arg(code);
        return false;
    }
    qDebug().noquote() << QStringLiteral("VoiceIdentify MSPLogin,  code:%1").arg(0);
    return true;
}

bool CKSVoiceIdentifyHelper::logoutSpeechService()
{
    qDebug().noquote() << "VoiceIdentify logout code:" << m_recognizer->logout();
    return true;
}

void CKSVoiceIdentifyHelper::updateLoadingPrograss(int) {}

// Pointers taken from `results` end here, which also happens at the start of a run and when a
// finished run replaces the list.
void CKSVoiceIdentifyHelper::clearResults()
{
    qDeleteAll(results);
    results.clear();
}

// Reads two atomics, so recognize can call it without m_mutex. convertFile does not reset
// `cancelled`; while it stays set, no run counts as current.
bool CKSVoiceIdentifyHelper::isCurrent(uint64_t run) const
{
    return !cancelled && run == m_run;
}

bool CKSVoiceIdentifyHelper::convertFile()
{
    // Held until every piece is registered: a worker reporting an early conversion waits in
    // onPieceConverted and then finds its task and the final m_lastTaskId.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_run;
    m_tasks.clear();
    m_lastTaskId = 0;
    clearResults();
    // Read once per run, so all its pieces are recognised with the same language and accent.
    m_sessionParameters = SKSSpeechSettings::load().sessionParameters();

    QList<CKSVoiceParam*> videoClips;
    for (CKSVoiceParam* param : params) {
        if (param && isVideoFile(param->path))
            videoClips.append(param);
    }
    params = videoClips;
    if (params.isEmpty())
        return false;
    const QString recordFolder = RecordFileDir();
    int started = 0;
    for (const CKSVoiceParam* param : params)
        started += prepareClip(*param, recordFolder);
    return started > 0;
}

int CKSVoiceIdentifyHelper::prepareClip(const CKSVoiceParam& param, const QString& recordFolder)
{
    CEkMediaFileConvertor* convertor = CKSEngineManager::getInstance()->mediaFileConvertor();
    if (!convertor)
        return 0;
    float speed = float(param.speed);
    // Written as a negated comparison so that NaN is caught along with zero and negative speeds;
    // the word times are later divided by this value.
    if (!(speed > 0.0f)) {
        qWarning().noquote() << "captions from speech: clip speed" << param.speed
                             << "taken as 1 for" << param.path;
        speed = 1.0f;
    }
    EkCountedPtr<CKSFileConvertorVoiceGetter> getter(new CKSFileConvertorVoiceGetter(m_link, m_run));
    const EkVariantMap options = pcmConversionOptions();
    const int64_t clipLength = param.trimOut - param.trimIn;
    // A clip of 40 s gives ceil(40 / 15) = 3 pieces at offsets 0, 15 and 30 s, the last 40 - 2 *
    // 15 = 10 s long. A clip of exactly 30 s gives two full pieces, and an empty or reversed trim
    // range gives none.
    const int64_t pieces = clipLength > 0 ? int64_t(std::ceil(clipLength / double(kPieceLength))) : 0;
    ClipTasks clipTasks;
    for (int64_t k = 1; k <= pieces; ++k) {
        SKSVoiceTask task;
        task.pieceNumber = int32_t(k);
        // Piece numbers restart with each clip, so clips reuse these file names: a piece has to be
        // recognised before a later clip's conversion writes the same file.
        task.pcmPath = recordFolder + "/" + QString::number(k) + "video_audio.pcm";
        task.clipInPoint = param.inPoint;
        task.speed = speed;
        task.offset = (k - 1) * kPieceLength;
        task.fileStart = param.trimIn + task.offset;
        task.length = k < pieces ? kPieceLength : clipLength - (pieces - 1) * kPieceLength;
        task.taskId = convertor->convertMediaFile(
            getter.get(), CEkString::fromQString(param.path), CEkString::fromQString(task.pcmPath),
            task.fileStart, task.fileStart + task.length, false, options);
        // An id of 0 means nothing was started and no report is awaited. m_lastTaskId keeps the
        // last piece that did start, so the run can still finish.
        if (task.taskId == 0) {
            qWarning().noquote() << "captions from speech: the conversion of piece" << k << "of"
                                 << param.path << "did not start";
            continue;
        }
        m_lastTaskId = task.taskId;
        clipTasks.emplace(task.taskId, std::move(task));
    }
    const int started = int(clipTasks.size());
    // The in point is the key, so it has to be unique among the clips; the map's order then puts
    // the results in timeline order.
    if (started > 0)
        m_tasks[param.inPoint] = std::move(clipTasks);
    return started;
}

void CKSVoiceIdentifyHelper::onCoverFinish(int64_t taskid, bool bsuc)
{
    onPieceConverted(m_run, taskid, bsuc);
}

void CKSVoiceIdentifyHelper::onPieceConverted(uint64_t run, int64_t taskId, bool converted)
{
    QByteArray pcmPath;
    QByteArray parameters;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!isCurrent(run))
            return;
        for (const auto& clip : m_tasks) {
            const auto found = clip.second.find(taskId);
            if (converted && found != clip.second.end()) {
                pcmPath = found->second.pcmPath.toLocal8Bit();
                parameters = m_sessionParameters.toUtf8();
                break;
            }
        }
    }
    // The session runs outside the lock, so that cancelling and a new run
    // never wait for it; a new run's number stops it at its next check.
    const QString text = pcmPath.isEmpty()
                             ? QString()
                             : recognize(pcmPath.constData(), parameters.constData(), run);

    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!isCurrent(run))
            return;
        for (auto& clip : m_tasks) {
            const auto found = clip.second.find(taskId);
            if (found == clip.second.end())
                continue;
            SKSVoiceTask& task = found->second;
            // The session's text is JSON objects set end to end. Splitting
            // {"sn":1,...}{"sn":2,...} gives an empty part, then :1,...} and :2,...}; the empty
            // one is skipped and the removed opening is put back before parsing.
            const QStringList pieces = text.split(QStringLiteral("{\"sn\""));
            for (const QString& piece : pieces) {
                if (piece.isEmpty())
                    continue;
                auto result = std::make_unique<CKSSpeechResult>();
                parseRecognitionJson(QStringLiteral("{\"sn\"") + piece, task.clipInPoint,
                                     result.get());
                task.results.push_back(std::move(result));
            }
            // First half of the placing, without the piece's own offset: at speed 2 and an in
            // point of 5000000, a word at step 300 moves to 300 / 2 + 500 = 650.
            if (!task.results.empty())
                convertWordTimes(task.mergedResult(), 0, task.speed, double(task.clipInPoint));
            break;
        }
        // Failed conversions and empty texts get here too, so a run whose last piece gave nothing
        // still ends.
        if (taskId == m_lastTaskId) {
            assembleResults();
            finished = true;
        }
    }
    // Emitted after the lock is released, because a directly connected slot may call convertFile,
    // which takes the same non-recursive mutex.
    if (finished)
        emit signalIdentifyFinish(run);
}

void CKSVoiceIdentifyHelper::assembleResults()
{
    QList<CKSSpeechResult*> assembled;
    for (auto& clip : m_tasks) {
        // Made even when the pieces hold no words, so that `results` keeps one entry for each clip
        // with a started piece.
        auto* clipResult = new CKSSpeechResult;
        // Tasks are visited by id, so the words stay in time order as long as later conversions
        // get higher ids.
        for (auto& entry : clip.second) {
            SKSVoiceTask& task = entry.second;
            CKSSpeechResult* piece = task.mergedResult();
            // Second half of the placing: at speed 2, piece 2 adds 15000000 / 10000 / 2 = 750
            // steps, taking the word at 650 to 1400. The first piece starts with the clip and
            // needs no shift.
            if (task.pieceNumber > 1) {
                // The piece's distance from the clip's start, in 10 ms steps
                // of the timeline.
                const double offset = std::trunc(float(task.offset / 10000) / task.speed);
                if (!convertWordTimes(piece, offset, 1.0, 0.0))
                    continue;
            }
            clipResult->words += piece->words;
        }
        assembled.append(clipResult);
    }
    clearResults();
    results = assembled;
}

#include "moc_KSVoiceIdentifyHelper.cpp"
