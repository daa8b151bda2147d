// Captions from speech end to end: media made by ffmpeg from pocketsphinx's
// test recordings, the real convertor and the pocketsphinx recogniser.
#include "app/player/speech/KSPocketSphinxRecognizer.h"
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "app/player/speech/KSVoiceParam.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestProcess.h"
#include "tests/support/EkTestTimes.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr char kTestData[] = "/usr/share/pocketsphinx/test/data";

// A test puts the address of its CKSVoiceParam into helper->params, calls runToTheEnd and then
// reads helper->results. The parameter is a local of the test, so it has to outlive the run.
class KSVoiceIdentifyHelperSpeechTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        helper = std::make_unique<CKSVoiceIdentifyHelper>();
        // The direct connection runs the lambda in the thread that emits the signal. runToTheEnd
        // sleeps without an event loop, so a queued call to this thread would not arrive and the
        // wait would time out. This is also why the flag is atomic.
        QObject::connect(helper.get(), &CKSVoiceIdentifyHelper::signalIdentifyFinish,
                         helper.get(), [this] { finished = true; }, Qt::DirectConnection);
        ASSERT_TRUE(helper->loginSpeechService());
    }

    // Returns false at once if the conversion cannot start, and otherwise polls the flag for up to
    // five minutes. The flag is not reset here, so it serves one run per fixture object; gtest
    // creates a new one for each test.
    bool runToTheEnd()
    {
        if (!helper->convertFile())
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return finished;
    }

    // The sound under a testsrc2 picture, in MP4 with AAC as cameras write it.
    QString muxUnderPicture(const std::string& sound, const std::string& soundFormat,
                            const std::string& seconds, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        // soundFormat stands before the sound's -i because ffmpeg applies input options to the
        // file that follows. Headerless raw samples need it; a WAV file describes itself and gets
        // an empty string.
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=64x36:r=10:d=" + seconds + " " +
                                soundFormat + " -i '" + sound + "' -t " + seconds +
                                " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 192k '" +
                                path + "'"));
        return QString::fromStdString(path);
    }

    std::unique_ptr<CKSVoiceIdentifyHelper> helper;
    std::atomic<bool> finished{false};
};

// Word error rate: edit distance over the reference's length.
double wordErrorRate(const QStringList& reference, const QStringList& hypothesis)
{
    std::vector<int> row(size_t(hypothesis.size()) + 1);
    // Against an empty reference, j heard words cost j insertions.
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (int i = 1; i <= reference.size(); ++i) {
        std::vector<int> previous = row;
        row[0] = i;
        for (int j = 1; j <= hypothesis.size(); ++j) {
            // The comparison adds 1 for differing words and 0 for equal ones. It is exact, so a
            // difference in case counts as an error.
            const int substitution = previous[size_t(j - 1)] + (reference[i - 1] != hypothesis[j - 1]);
            row[size_t(j)] = std::min({previous[size_t(j)] + 1, row[size_t(j - 1)] + 1, substitution});
        }
    }
    return double(row.back()) / reference.size();
}

} // namespace

TEST_F(KSVoiceIdentifyHelperSpeechTest, SpeechOfAClipAtTenSecondsBecomesACaptionThere)
{
    const QString path = muxUnderPicture(std::string(kTestData) + "/goforward.raw",
                                         "-f s16le -ar 16000 -ac 1", "3", "goforward.mp4");
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline, nullptr);
    // The clip goes on track index 1, so two tracks must exist. The assertion also ends the test
    // if appending fails, where the loop would otherwise not finish.
    while (timeline->videoTrackCount() < 2)
        ASSERT_NE(timeline->appendVideoTrack(), nullptr);
    CKSClip* clip = timeline->getVideoTrackByIndex(1)->addClip(path, 10 * kSecond, 0, 3 * kSecond);
    ASSERT_NE(clip, nullptr);

    CKSVoiceParam param;
    param.readClip(clip);
    EXPECT_EQ(param.inPoint, 10 * kSecond);
    EXPECT_EQ(param.trimOut - param.trimIn, 3 * kSecond);
    EXPECT_DOUBLE_EQ(param.speed, 1.0);
    helper->params = {&param};
    ASSERT_TRUE(runToTheEnd());

    ASSERT_EQ(helper->results.size(), 1);
    const QList<SKSCaptionSegment> segments = helper->results.at(0)->captionSegments();
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].text, "go forward ten meters");
    // Segment times are timeline milliseconds, not offsets into the clip: the first word, about
    // 0.46 s into the recording, should show near 10460.
    EXPECT_GE(segments[0].start, 10000);
    EXPECT_LE(segments[0].start + segments[0].duration, 13000);
}

// The sentence said at 1 s and again at 8 s: two captions, each while it is
// said.
TEST_F(KSVoiceIdentifyHelperSpeechTest, TheSameSentenceSaidTwiceGivesTwoCaptionsAtTheirTimes)
{
    const std::string sound = folder + "/twice.wav";
    const std::string raw =
        "-f s16le -ar 16000 -ac 1 -i '" + std::string(kTestData) + "/goforward.raw' ";
    // The input options are repeated because each raw file needs its own. adelay shifts the two
    // copies to 1 s and 8 s, apad continues both with silence, and -t 12 ends the otherwise
    // endless mix. normalize=0 keeps amix from lowering the speech level.
    ASSERT_TRUE(KSRunFfmpeg(raw + raw +
                            "-filter_complex '[0]adelay=1000,apad[a];[1]adelay=8000,apad[b];"
                            "[a][b]amix=inputs=2:normalize=0' -t 12 -ar 16000 -ac 1 '" +
                            sound + "'"));
    // Filled by hand instead of from a clip; the fields not set here keep their defaults, and the
    // captions are expected at the times of the file itself.
    CKSVoiceParam param;
    param.path = muxUnderPicture(sound, "", "12", "twice.mp4");
    param.trimOut = 12 * kSecond;
    helper->params = {&param};
    ASSERT_TRUE(runToTheEnd());

    ASSERT_EQ(helper->results.size(), 1);
    const QList<SKSCaptionSegment> segments = helper->results.at(0)->captionSegments();
    ASSERT_EQ(segments.size(), 2);
    // goforward.raw lasts 2.8 s.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Each caption must lie within its own copy of the recording: 1000 to 3800 ms for the
        // first and 8000 to 10800 ms for the second.
        const int32_t said = i == 0 ? 1000 : 8000;
        EXPECT_EQ(segments[i].text, "go forward ten meters");
        EXPECT_GE(segments[i].start, said);
        EXPECT_LE(segments[i].start + segments[i].duration, said + 2800);
    }
}

TEST_F(KSVoiceIdentifyHelperSpeechTest, FortySecondsOfReadingComeBackInOrderInTheirPieces)
{
    // The five recordings placed so that the pieces' edges at 15 and 30 s
    // fall into pauses.
    const std::string librivox = std::string(kTestData) + "/librivox/";
    const char* names[] = {"0870", "0880", "0890", "0920", "0930"};
    const double starts[] = {0.5, 8.5, 15.5, 22.0, 31.0};
    std::string inputs;
    std::string filters;
    std::string mix;
    for (int i = 0; i < 5; ++i) {
        inputs += " -i '" + librivox + "sense_and_sensibility_01_austen_64kb-" + names[i] + ".wav'";
        // adelay takes milliseconds, so a start of 15.5 becomes 15500. Padding each recording to
        // 40 s gives the mix its full length, although the last speech ends earlier.
        filters += "[" + std::to_string(i) + "]adelay=" + std::to_string(int(starts[i] * 1000)) +
                   ",apad=whole_dur=40[a" + std::to_string(i) + "];";
        mix += "[a" + std::to_string(i) + "]";
    }
    const std::string sound = folder + "/reading.wav";
    // Each input was added with a leading space, and substr(1) drops the first one.
    ASSERT_TRUE(KSRunFfmpeg(inputs.substr(1) + " -filter_complex '" + filters + mix +
                            "amix=inputs=5:normalize=0' -ar 16000 -ac 1 '" + sound + "'"));
    const QString path = muxUnderPicture(sound, "", "40", "reading.mp4");

    CKSVoiceParam param;
    param.path = path;
    param.trimOut = 40 * kSecond;
    helper->params = {&param};
    ASSERT_TRUE(runToTheEnd());

    ASSERT_EQ(helper->results.size(), 1);
    QStringList words;
    int32_t previous = 0;
    for (const SKSSpeechWord& word : helper->results.at(0)->words) {
        words << word.candidates.value(0).w;
        // Begins count from the start of the file, across the pieces. A word 1 s into the piece
        // that starts at 30 s must read 3100; without the piece's offset it would read 100 and
        // break the order. Equal begins are accepted.
        EXPECT_GE(word.bg, previous) << words.join(' ').toStdString();
        // 4000 steps of 10 ms are the 40 s of the file.
        EXPECT_LT(word.bg, 4000);
        previous = word.bg;
    }
    QFile transcription(QString(kTestData) + "/librivox/transcription");
    ASSERT_TRUE(transcription.open(QIODevice::ReadOnly));
    // Removes parenthesised text and the <s> and </s> marks, which are not spoken words.
    // simplified() then turns line breaks and runs of spaces into single spaces, so that split('
    // ') yields no empty words to count as errors.
    const QString reference = QString::fromUtf8(transcription.readAll())
                                  .remove(QRegularExpression("\\(.*\\)|</?s>"))
                                  .simplified();
    const double rate = wordErrorRate(reference.split(' '), words);
    // Recognition of read prose is not exact, so up to three word errors per ten reference words
    // are accepted. The heard words are printed on failure.
    EXPECT_LE(rate, 0.30) << words.join(' ').toStdString();
    RecordProperty("WordErrorRate", std::to_string(rate));
}
