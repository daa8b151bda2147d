/*
 * Runs the pocketsphinx recogniser over a recorded sentence, through the identify helper and by
 * direct calls, and checks word times, error codes and a login that fails. recognizeTimed sends a
 * raw file through the helper, parses the JSON answer and flattens it to a text and a list of
 * begins. writeGoForward makes variants of the recording with a cut start or a silent end. A
 * session needs a successful login first, and the failing cases pin what happens without one.
 */
#include "app/player/speech/KSPocketSphinxRecognizer.h"
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

constexpr char kGoForward[] = "/usr/share/pocketsphinx/test/data/goforward.raw";
constexpr char kSessionParameters[] =
    "sub = iat, domain = iat, language = en_us, accent = mandarin, sample_rate = 16000, "
    "result_type = json, result_encoding = UTF-8";

// The words and their begins (10 ms steps) of one session over the file.
struct SKSTimedWords {
    QString text;
    QList<int32_t> begins;
};

SKSTimedWords recognizeTimed(CKSVoiceIdentifyHelper& helper, const std::string& path)
{
    SKSTimedWords timed;
    const QString text = helper.recognizePcmFile(path.c_str(), kSessionParameters);
    EXPECT_TRUE(text.startsWith(R"({"sn":1,)")) << text.toStdString();
    CKSSpeechResult result;
    CKSVoiceIdentifyHelper::parseRecognitionJson(text, 0, &result);
    QStringList words;
    for (const SKSSpeechWord& word : result.words) {
        // value(0) yields a default candidate when a word has none, so such a word adds an empty
        // string and the words stay in step with the begins.
        words << word.candidates.value(0).w;
        timed.begins << word.bg;
    }
    timed.text = words.join(' ');
    return timed;
}

// goforward.raw from `skippedSamples` on, then `silentSamples` of digital
// silence, as a file in `folder`.
std::string writeGoForward(const std::string& folder, const char* name, int skippedSamples,
                           int silentSamples)
{
    QFile source(kGoForward);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    // Samples are 16 bits wide, so a sample count is doubled to get bytes: skipping 6400 samples
    // drops 12800 bytes, which is 0.4 s at 16000 Hz.
    QByteArray pcm = source.readAll().mid(skippedSamples * 2);
    pcm.append(QByteArray(silentSamples * 2, '\0'));
    const std::string path = folder + "/" + name;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes when the function returns, which flushes the samples before the caller
    // opens the path.
    file.write(pcm);
    return path;
}

} // namespace

TEST(KSPocketSphinxRecognizerTest, ASessionAnswersTheTimedWordsOfEachUtterance)
{
    auto recognizer = std::make_shared<CKSPocketSphinxRecognizer>();
    CKSVoiceIdentifyHelper helper(nullptr, recognizer);
    ASSERT_TRUE(helper.loginSpeechService());
    // A repeated login has to succeed without loading the model again, so the load count stays at
    // 1.
    ASSERT_TRUE(helper.loginSpeechService());
    EXPECT_EQ(recognizer->modelLoads(), 1);

    // Every session times its words from its own first sample, whatever the
    // sessions before it held: here one that ends in five seconds of
    // silence, then one whose first word begins 60 ms in.
    const std::string folder = EkFreshTestFolder();
    struct Case {
        std::string path;
        int32_t shift;
    };
    // Shifts are in 10 ms steps. Cutting 0.4 s moves the first word from 46 to 6, the 60 ms named
    // above. The last case repeats the first, so an offset left over from the altered recordings
    // would show up there.
    const Case cases[] = {
        {kGoForward, 0},
        {writeGoForward(folder, "silent_end.raw", 0, 80000), 0},
        {writeGoForward(folder, "late_start.raw", 6400, 0), -40},
        {kGoForward, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SKSTimedWords timed = recognizeTimed(helper, c.path);
        EXPECT_EQ(timed.text, "go forward ten meters");
        // pocketsphinx_continuous -time places them at 0.46, 0.64, 1.17, 1.53 s.
        const QList<int32_t> expected = {46, 64, 117, 153};
        // A fatal check, because the loop below indexes expected by the position in begins.
        ASSERT_EQ(timed.begins.size(), expected.size());
        for (int i = 0; i < timed.begins.size(); ++i)
            EXPECT_NEAR(timed.begins[i], expected[i] + c.shift, 2) << i;
    }
    EXPECT_TRUE(helper.logoutSpeechService());
}

TEST(KSPocketSphinxRecognizerTest, OnlyItsOwnLanguageAndALoginBeginASession)
{
    CKSPocketSphinxRecognizer recognizer;
    int error = 0;
    // The same parameters open a session further down, so the missing login alone causes this
    // refusal.
    EXPECT_EQ(recognizer.sessionBegin(nullptr, kSessionParameters, &error), nullptr);
    EXPECT_EQ(error, CKSPocketSphinxRecognizer::ErrorNotLoggedIn);
    ASSERT_EQ(recognizer.login(nullptr, nullptr, "appid = 4e9a07fb, work_dir = ."), 0);
    EXPECT_EQ(recognizer.sessionBegin(nullptr, "language = zh_cn, accent = mandarin", &error),
              nullptr);
    EXPECT_EQ(error, CKSPocketSphinxRecognizer::ErrorUnsupportedLanguage);
    const char* session = recognizer.sessionBegin(nullptr, kSessionParameters, &error);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(error, 0);
    // The first session is still open, so a second one is refused. The refusal must leave the
    // first usable, as the calls below go on with its id.
    EXPECT_EQ(recognizer.sessionBegin(nullptr, kSessionParameters, &error), nullptr);
    EXPECT_EQ(error, CKSPocketSphinxRecognizer::ErrorBusy);
    int status = -1;
    EXPECT_EQ(recognizer.getResult("other", &status, 0, &error), nullptr);
    EXPECT_EQ(error, CKSPocketSphinxRecognizer::ErrorInvalidSession);
    int endPoint = 0;
    // Closing a session that never received audio is valid: a null buffer of length 0 marked
    // AudioLast makes the status complete at once.
    EXPECT_EQ(recognizer.audioWrite(session, nullptr, 0, IKSSpeechRecognizer::AudioLast, &endPoint,
                                    &status),
              0);
    EXPECT_EQ(status, IKSSpeechRecognizer::ResultComplete);
    EXPECT_EQ(recognizer.sessionEnd(session, ""), 0);
}

TEST(KSPocketSphinxRecognizerTest, AMissingModelFailsTheLoginWithALogLine)
{
    const std::string folder = EkFreshTestFolder();
    auto recognizer =
        std::make_shared<CKSPocketSphinxRecognizer>(QString::fromStdString(folder + "/none"));
    CKSVoiceIdentifyHelper helper(nullptr, recognizer);
    // Capturing begins before the login because the expected lines are logged while it fails.
    KSCapturedLog log;
    EXPECT_FALSE(helper.loginSpeechService());
    EXPECT_TRUE(log.contains("model file missing"));
    EXPECT_TRUE(log.contains("MSPLogin failed , Error code10102"));
    // Sessions then fail at once instead of waiting.
    EXPECT_TRUE(helper.recognizePcmFile(kGoForward, kSessionParameters).isEmpty());
    EXPECT_TRUE(log.contains("QISRSessionBegin failed! error code:10108"));
}
