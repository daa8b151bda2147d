/*
 * Offers a session-style speech recogniser on top of one PocketSphinx decoder. After login loads
 * the model, sessionBegin opens the single session allowed at a time, audioWrite feeds it samples,
 * and getResult hands out the recognised pieces as JSON until sessionEnd. A piece is queued when
 * speech gives way to silence or the last audio arrives, provided it holds words. The public calls
 * that touch the decoder or the session take m_mutex, and the private helpers rely on their caller
 * holding it.
 */
#include "app/player/speech/KSPocketSphinxRecognizer.h"

#include <pocketsphinx.h>

#include <QDebug>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// "key = value, key = value" into a map of trimmed, lower-case keys.
QMap<QString, QString> parseParameters(const char* text)
{
    // "AppId = 12, sample_rate=16000" gives appid -> 12 and sample_rate -> 16000. Values keep
    // their case, entries without a key or an equals sign are dropped, and a repeated key keeps
    // its last value.
    QMap<QString, QString> values;
    const QStringList entries = QString::fromUtf8(text ? text : "").split(QLatin1Char(','));
    for (const QString& entry : entries) {
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(entry.left(equals).trimmed().toLower(), entry.mid(equals + 1).trimmed());
    }
    return values;
}

// Silences, noises and sentence marks of the dictionary are not words.
bool isFiller(const char* word)
{
    return !word || !*word || word[0] == '<' || word[0] == '[' || word[0] == '+' ||
           std::string(word) == "(NULL)";
}

// "read(2)" names the second pronunciation of "read".
std::string spelling(const char* word)
{
    std::string text(word);
    // Only a bracket after the first character counts, so an entry that itself starts with a
    // bracket is not erased to nothing.
    const size_t open = text.rfind('(');
    if (open != std::string::npos && open > 0 && text.back() == ')')
        text.erase(open);
    return text;
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        // Quotes, backslashes and control characters would break the JSON string. The cast to
        // unsigned keeps the bytes of UTF-8 letters, negative where char is signed, from being
        // taken for control characters.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

} // namespace

CKSPocketSphinxRecognizer::CKSPocketSphinxRecognizer(const QString& modelFolder)
    : m_modelFolder(modelFolder)
{
}

CKSPocketSphinxRecognizer::~CKSPocketSphinxRecognizer()
{
    logout();
}

QString CKSPocketSphinxRecognizer::defaultModelFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
}

int CKSPocketSphinxRecognizer::modelLoads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_modelLoads;
}

int CKSPocketSphinxRecognizer::login(const char*, const char*, const char* parameters)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated login succeeds at once and keeps the loaded model; its parameters are not looked
    // at.
    if (m_decoder)
        return ErrorNone;
    if (parseParameters(parameters).value("appid").isEmpty()) {
        qWarning().noquote() << "speech recogniser: login without an appid";
        return ErrorInvalidParameter;
    }
    const QString acoustic = m_modelFolder + "/en-us";
    const QString language = m_modelFolder + "/en-us.lm.bin";
    const QString dictionary = m_modelFolder + "/cmudict-en-us.dict";
    for (const QString& path : {acoustic, language, dictionary}) {
        if (!QFileInfo::exists(path)) {
            qWarning().noquote() << "speech recogniser: model file missing:" << path;
            return ErrorModelMissing;
        }
    }
    const QByteArray acousticPath = acoustic.toLocal8Bit();
    const QByteArray languagePath = language.toLocal8Bit();
    const QByteArray dictionaryPath = dictionary.toLocal8Bit();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticPath.constData(),
                                   "-lm", languagePath.constData(), "-dict",
                                   dictionaryPath.constData(), "-logfn", "/dev/null",
                                   // Noise removal costs words on the clean speech of
                                   // edited sound.
                                   "-remove_noise", "no", "-beam", "1e-60", "-wbeam", "1e-50", nullptr);
    // ps_init keeps its own reference to the configuration, so the one held here is released
    // whether or not the decoder came up. A null configuration ends in the same error below.
    if (config)
        m_decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (!m_decoder) {
        qWarning().noquote() << "speech recogniser: the model in" << m_modelFolder
                             << "does not load";
        return ErrorDecoder;
    }
    ++m_modelLoads;
    return ErrorNone;
}

int CKSPocketSphinxRecognizer::logout()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ending the session also invalidates the id and result pointers that were handed out from it.
    m_session.reset();
    if (!m_decoder)
        return ErrorNotLoggedIn;
    ps_free(m_decoder);
    m_decoder = nullptr;
    return ErrorNone;
}

const char* CKSPocketSphinxRecognizer::sessionBegin(const char*, const char* parameters,
                                                    int* errorCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QMap<QString, QString> values = parseParameters(parameters);
    int error = ErrorNone;
    // The decoder is started last, so a request refused for its state or parameters leaves it
    // untouched. A missing sample_rate counts as 16000; any other rate is refused.
    if (!m_decoder)
        error = ErrorNotLoggedIn;
    else if (m_session)
        error = ErrorBusy;
    else if (values.value("language").compare(kLanguage, Qt::CaseInsensitive) != 0)
        error = ErrorUnsupportedLanguage;
    else if (values.value("sample_rate", "16000") != QLatin1String("16000"))
        error = ErrorInvalidParameter;
    // Each session is a stream of its own, so that its words are timed from
    // its first sample: across streams the decoder's frame count drifts from
    // the samples it was given (its analysis window's first frames, its flush
    // at a stream's end), and a later session timed from a sample count
    // placed its words up to 100 ms off, early ones before the piece began.
    else if (ps_start_stream(m_decoder) < 0 || ps_start_utt(m_decoder) < 0)
        error = ErrorDecoder;
    if (errorCode)
        *errorCode = error;
    if (error != ErrorNone)
        return nullptr;
    m_session = std::make_unique<Session>();
    // The count goes up with each session, so an id kept from an ended one does not match a later
    // one. The returned pointer belongs to the session and is valid until sessionEnd or logout.
    m_session->id = "pocketsphinx-session-" + std::to_string(++m_sessionCount);
    return m_session->id.c_str();
}

CKSPocketSphinxRecognizer::Session* CKSPocketSphinxRecognizer::findSession(const char* id)
{
    return m_session && id && m_session->id == id ? m_session.get() : nullptr;
}

int CKSPocketSphinxRecognizer::statusOf(const Session& session) const
{
    // Waiting pieces come before the closed state, so a caller that reads until ResultComplete
    // gets all of them.
    if (!session.pieces.empty())
        return ResultReady;
    return session.closed ? ResultComplete : ResultPending;
}

int CKSPocketSphinxRecognizer::audioWrite(const char* id, const void* data, unsigned int length,
                                          int audioStatus, int* endPointStatus,
                                          int* recognitionStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Session* session = findSession(id);
    if (!session)
        return ErrorInvalidSession;
    if (session->closed)
        return ErrorInvalidParameter;
    // A write without data is allowed, so the end of the audio can be announced on its own.
    if (data && length > 0)
        decode(static_cast<const char*>(data), length);
    if (audioStatus == AudioLast) {
        // An utterance is always open at this point, either from sessionBegin or restarted by
        // decode, so there is one to end.
        finishUtterance(true);
        session->closed = true;
    }
    if (endPointStatus)
        *endPointStatus = session->speechSeen ? EndPointInSpeech : EndPointNone;
    if (recognitionStatus)
        *recognitionStatus = statusOf(*session);
    return ErrorNone;
}

void CKSPocketSphinxRecognizer::decode(const char* data, size_t length)
{
    // Samples are 16-bit: a byte left over waits for the next write.
    std::string bytes = m_session->oddByte + std::string(data, length);
    // Five bytes make two samples and keep the fifth; three more bytes then make another two
    // samples with nothing left over.
    m_session->oddByte = bytes.size() % 2 ? bytes.substr(bytes.size() - 1) : std::string();
    const size_t samples = bytes.size() / 2;
    std::vector<int16> pcm(samples);
    std::memcpy(pcm.data(), bytes.data(), samples * 2);
    // The two FALSE arguments ask for the search to run now and say that this block is only part
    // of an utterance.
    ps_process_raw(m_decoder, pcm.data(), samples, FALSE, FALSE);

    // Looked at once per write, after the whole block, so a pause that begins and ends inside one
    // block does not split the utterance. Silence before any speech leaves it open.
    const bool inSpeech = ps_get_in_speech(m_decoder);
    if (inSpeech) {
        m_session->speechSeen = true;
    } else if (m_session->speechSeen) {
        finishUtterance(false);
        m_session->speechSeen = false;
        // Starts a new utterance in the same stream, so frame numbers go on counting from the
        // session's start and later words keep their place in time.
        ps_start_utt(m_decoder);
    }
}

void CKSPocketSphinxRecognizer::finishUtterance(bool last)
{
    // The utterance is ended before its segments are read, so that they come from the final search
    // result.
    ps_end_utt(m_decoder);
    logmath_t* logmath = ps_get_logmath(m_decoder);
    // Frames are 10 ms, counted from the session's stream start.
    std::string words;
    // ps_seg_next frees the iterator when it reaches the end. Leaving this loop early would need
    // ps_seg_free.
    for (ps_seg_t* seg = ps_seg_iter(m_decoder); seg; seg = ps_seg_next(seg)) {
        const char* word = ps_seg_word(seg);
        if (isFiller(word))
            continue;
        int first = 0;
        int lastFrame = 0;
        ps_seg_frames(seg, &first, &lastFrame);
        int32 acoustic = 0, language = 0, backoff = 0;
        // Converts the decoder's logarithmic probability to a plain one, 1 being certain.
        const double score = logmath_exp(logmath, ps_seg_prob(seg, &acoustic, &language, &backoff));
        if (!words.empty())
            words += ',';
        // A word starting at frame 150, 1.5 seconds in, with probability 0.9 becomes
        // {"bg":150,"cw":[{"sc":0.900000,"w":"read"}]}.
        words += "{\"bg\":" + std::to_string(first) + ",\"cw\":[{\"sc\":" + std::to_string(score) +
                 ",\"w\":" + jsonString(spelling(word)) + "}]}";
    }
    // An utterance of fillers alone queues nothing and uses up no number. The closing one can be
    // such, so a session may finish without a piece whose ls is true.
    if (words.empty())
        return;
    m_session->pieces.push_back("{\"sn\":" + std::to_string(++m_session->utterances) +
                                ",\"ls\":" + (last ? "true" : "false") + ",\"ws\":[" + words +
                                "]}");
}

const char* CKSPocketSphinxRecognizer::getResult(const char* id, int* recognitionStatus, int,
                                                 int* errorCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Session* session = findSession(id);
    if (errorCode)
        *errorCode = session ? ErrorNone : ErrorInvalidSession;
    if (!session)
        return nullptr;
    const char* answer = nullptr;
    if (!session->pieces.empty()) {
        // The text moves into the session before its queue entry goes, so the returned pointer
        // stays valid until a later call delivers another piece or the session ends.
        session->answered = std::move(session->pieces.front());
        session->pieces.pop_front();
        answer = session->answered.c_str();
    }
    if (recognitionStatus)
        *recognitionStatus = statusOf(*session);
    return answer;
}

int CKSPocketSphinxRecognizer::sessionEnd(const char* id, const char*)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Session* session = findSession(id);
    if (!session)
        return ErrorInvalidSession;
    // A session given up before its last audio still has an open utterance, which must end before
    // the decoder can start the next. Its words are dropped, along with pieces not yet fetched.
    if (!session->closed)
        ps_end_utt(m_decoder);
    m_session.reset();
    return ErrorNone;
}
