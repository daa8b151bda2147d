/*
 * Runs speech recognition of timeline clips from end to end: a clip's sound is converted to PCM in
 * pieces of up to 15 s, each piece goes to a session of a scripted recogniser, and the words come
 * back placed on the timeline. A test fills the helper's params, calls convertFile and then polls
 * from its own thread while the convertor's worker does the work. The session tests at the end
 * leave the conversion out and call recognizePcmFile directly on files they write themselves.
 */
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceParam.h"
#include "app/shell/KSStartUp.h"
#include "engine/export/conversion/EkFileConvertGetter.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "tests/app/player/speech/KSScriptedRecognizer.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/support/EkTestTimes.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr int kBytesPerSecond = 32000; // 16 kHz, 16-bit, one channel

// A run of the identify helper over the real media file convertor, with the
// scripted recogniser answering one word "p<session>" at the start of every
// piece.
class KSVoiceIdentifyHelperTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        recognizer = std::make_shared<KSScriptedRecognizer>();
        // Sessions count from 0, so the word tells which session a result came from. With "bg" 0
        // in each answer, a word's final time is just the place of its piece.
        recognizer->answer = [](int session, const QByteArray&) {
            return R"({"sn":1,"ls":true,"ws":[{"bg":0,"cw":[{"sc":1,"w":"p)" +
                   std::to_string(session) + R"("}]}]})";
        };
        helper = std::make_unique<CKSVoiceIdentifyHelper>(nullptr, recognizer);
        // A direct connection runs the slot in the thread that emits. A queued one would need an
        // event loop here, and the tests only sleep while they wait.
        QObject::connect(helper.get(), &CKSVoiceIdentifyHelper::signalIdentifyFinish,
                         helper.get(), [this] { ++finishes; }, Qt::DirectConnection);
    }
    void TearDown() override
    {
        // The convertor's worker must not call back into a helper that is gone.
        helper->cancelled = true;
        // This wait uses the manager, so it has to come before the base class's TearDown, and the
        // helper may go only once the queue has drained.
        waitForQuietConvertor();
        helper.reset();
        KSEngineManagerFixture::TearDown();
    }

    // A video of testsrc2 with a tone. The convertor ends a piece on whole
    // frames of the compressed sound, so pieces may run some 50 ms long.
    QString makeVideo(const std::string& name, const std::string& seconds)
    {
        const std::string path = folder + "/" + name;
        // A failed ffmpeg run is recorded with EXPECT because gtest's ASSERT macros need a
        // function that returns void.
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=64x36:r=10:d=" + seconds +
                                " -f lavfi -i sine=d=" + seconds +
                                " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac '" +
                                path + "'"));
        return QString::fromStdString(path);
    }

    // Adds a clip that plays the first `length` of the source from inPoint on the timeline. The
    // length is source time, before the speed is applied: 40 s at speed 2 fill 20 s of the
    // timeline.
    CKSVoiceParam* addParam(const QString& path, int64_t inPoint, int64_t length,
                            double speed = 1.0)
    {
        auto* param = new CKSVoiceParam(helper.get());
        param->path = path;
        param->inPoint = inPoint;
        param->trimIn = 0;
        param->trimOut = length;
        param->speed = speed;
        helper->params.append(param);
        return param;
    }

    // Polls every 20 ms for at most three minutes. The condition runs in the test's thread while
    // the worker is busy, so it should read only what may be shared between threads. It is
    // evaluated once more at the end, so a condition met just at the deadline still counts.
    bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    }
    // The count is the total since SetUp, not since the last wait, because finishes is never
    // reset.
    bool waitForFinish(int count = 1)
    {
        return waitFor([&] { return finishes.load() >= count; });
    }
    // Queues a conversion of its own and waits for it: every earlier task is done.
    void waitForQuietConvertor();

    // Begin times are in steps of 10 ms, so 1500 means 15 s.
    QList<int32_t> beginsOf(int clip) const
    {
        QList<int32_t> begins;
        for (const SKSSpeechWord& word : helper->results.at(clip)->words)
            begins << word.bg;
        return begins;
    }
    // One entry for each session, in the order of the sessions. At 32000 bytes a second, 480000
    // bytes are a full piece of 15 s.
    std::vector<size_t> sessionBytes() const
    {
        std::vector<size_t> bytes;
        for (const auto& session : recognizer->sessions())
            bytes.push_back(size_t(session.audio.size()));
        return bytes;
    }

    std::shared_ptr<KSScriptedRecognizer> recognizer;
    std::unique_ptr<CKSVoiceIdentifyHelper> helper;
    // Atomic because the direct slot raises it in the emitting thread while the test's thread
    // polls it.
    std::atomic<int> finishes{0};
};

class KSQuietGetter : public CEkFileConvertGetter {
public:
    void onConvertProgress(int64_t, float) override {}
    void onConvertFinished(int64_t, const CEkString&, const CEkString&, int32_t) override
    {
        // Set whatever the outcome: the wait is for the end of the task, and the file it names
        // does not exist.
        done = true;
    }
    void onMuteInterval(int64_t, int64_t, int64_t) override {}
    std::atomic<bool> done{false};
};

void KSVoiceIdentifyHelperTest::waitForQuietConvertor()
{
    // The counted pointer keeps the getter alive for the final read of done, however the convertor
    // treats its own reference.
    EkCountedPtr<KSQuietGetter> getter(new KSQuietGetter);
    CEkMediaFileConvertor* convertor = manager->mediaFileConvertor();
    const int64_t id = convertor->convertMediaFile(
        getter.get(), CEkString::fromQString(QString::fromStdString(folder + "/none.mp4")),
        CEkString::fromQString(QString::fromStdString(folder + "/none.pcm")), 0, kSecond, false,
        {});
    ASSERT_NE(id, 0);
    ASSERT_TRUE(waitFor([&] { return getter->done.load(); }));
}

void expectPieceBytes(const std::vector<size_t>& actual, const std::vector<size_t>& expected)
{
    // A failed ASSERT leaves only this helper, not the calling test; it is here to keep the loop
    // from indexing past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance is 3200 bytes, or 100 ms, which leaves room for the 50 ms a piece may run
    // over.
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(double(actual[i]), double(expected[i]), 0.1 * kBytesPerSecond) << i;
}

} // namespace

TEST_F(KSVoiceIdentifyHelperTest, AFortySecondClipGoesInPiecesOfFifteenSeconds)
{
    addParam(makeVideo("forty.mp4", "40"), 0, 40 * kSecond);
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitForFinish());

    expectPieceBytes(sessionBytes(), {15 * kBytesPerSecond, 15 * kBytesPerSecond,
                                      10 * kBytesPerSecond});
    for (const char* name : {"1video_audio.pcm", "2video_audio.pcm", "3video_audio.pcm"})
        EXPECT_TRUE(QFileInfo::exists(RecordFileDir() + "/" + name)) << name;
    // The file names count from 1 while the sessions count from 0, so this is the piece of session
    // 2: 10 s, about 320000 bytes.
    EXPECT_NEAR(QFileInfo(RecordFileDir() + "/3video_audio.pcm").size(), 10 * kBytesPerSecond,
                0.1 * kBytesPerSecond);
    ASSERT_EQ(helper->results.size(), 1);
    // Pieces start 0, 15 and 30 s into the clip.
    EXPECT_EQ(beginsOf(0), (QList<int32_t>{0, 1500, 3000}));
    const auto writes = recognizer->sessions().front().writes;
    // 480000 bytes make 75 chunks of 6400, and the closing write makes 76. An overrun of 50 ms is
    // 1600 bytes, less than a chunk, so it joins the last chunk and leaves the count as it is.
    ASSERT_EQ(writes.size(), 15u * kBytesPerSecond / 6400 + 1);
    EXPECT_EQ(writes.front(), (KSScriptedRecognizer::Write{6400, 1}));
    EXPECT_EQ(writes[1], (KSScriptedRecognizer::Write{6400, 2}));
    EXPECT_EQ(writes.back(), (KSScriptedRecognizer::Write{0, 4}));
    EXPECT_EQ(finishes.load(), 1);
}

TEST_F(KSVoiceIdentifyHelperTest, PiecesOfAClipAtSpeedTwoMoveByHalfTheirOffsets)
{
    addParam(makeVideo("forty.mp4", "40"), 10 * kSecond, 40 * kSecond, 2.0);
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitForFinish());
    ASSERT_EQ(helper->results.size(), 1);
    // The pieces start 0, 15 and 30 s into the source. At speed 2 that is 0, 7.5 and 15 s on the
    // timeline, or 0, 750 and 1500 steps after the in point at step 1000.
    EXPECT_EQ(beginsOf(0), (QList<int32_t>{1000, 1000 + 750, 1000 + 1500}));
    const QList<SKSCaptionSegment> segments = helper->results.at(0)->captionSegments();
    ASSERT_FALSE(segments.isEmpty());
    // Caption segments count in milliseconds: step 1000 is 10 s, or 10000 ms.
    EXPECT_EQ(segments.first().start, 10000);
}

TEST_F(KSVoiceIdentifyHelperTest, ThirtySecondsGiveTwoPiecesAndHalfASecondOne)
{
    // The clip with the later in point is added first, so that the order of recognition and the
    // order of the results differ.
    addParam(makeVideo("half.mp4", "0.5"), 40 * kSecond, kSecond / 2);
    addParam(makeVideo("thirty.mp4", "30"), 0, 30 * kSecond);
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitForFinish());
    // Sessions follow the order of the params, so the half second comes first. Exactly 30 s must
    // not leave a third, empty piece.
    expectPieceBytes(sessionBytes(), {kBytesPerSecond / 2, 15 * kBytesPerSecond,
                                      15 * kBytesPerSecond});
    // One result per clip, in in-point order.
    ASSERT_EQ(helper->results.size(), 2);
    EXPECT_EQ(beginsOf(0), (QList<int32_t>{0, 1500}));
    EXPECT_EQ(beginsOf(1), (QList<int32_t>{4000}));
    // "p0" shows that the second result belongs to the first session: the results were sorted by
    // in point, and the words stayed with their clip.
    EXPECT_EQ(helper->results.at(1)->words.first().candidates.first().w, "p0");
}

TEST_F(KSVoiceIdentifyHelperTest, AMainTrackWithoutVideoFilesStartsNothing)
{
    // None of these files exists, but that is not why they are refused: a missing .mp4 does start
    // a run in AFailedLastConversionStillEndsTheRun. The suffix decides here.
    addParam(folder.c_str() + QString("/picture.png"), 0, kSecond);
    addParam(folder.c_str() + QString("/sound.WAV"), kSecond, kSecond);
    addParam(folder.c_str() + QString("/nosuffix"), 2 * kSecond, kSecond);
    EXPECT_FALSE(helper->convertFile());
    EXPECT_TRUE(helper->params.isEmpty());
    EXPECT_TRUE(helper->results.isEmpty());
}

TEST_F(KSVoiceIdentifyHelperTest, AFailedLastConversionStillEndsTheRun)
{
    addParam(makeVideo("half.mp4", "0.5"), 0, kSecond / 2);
    // The broken clip comes last on purpose. The end of the run then has to be signalled from the
    // failure path, as no later piece could do it.
    addParam(folder.c_str() + QString("/missing.mp4"), 5 * kSecond, kSecond);
    KSCapturedLog log;
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitForFinish());
    ASSERT_EQ(helper->results.size(), 2);
    EXPECT_EQ(helper->results.at(0)->words.size(), 1);
    // The failed clip keeps its place with an empty result, so results still match clips one to
    // one.
    EXPECT_TRUE(helper->results.at(1)->words.isEmpty());
    EXPECT_EQ(recognizer->sessions().size(), 1u);
    EXPECT_TRUE(log.contains("failed to convert file for(error id): "));
}

TEST_F(KSVoiceIdentifyHelperTest, ResultsThatAreNotJsonGiveEmptyResults)
{
    recognizer->answer = [](int, const QByteArray&) { return std::string("no json here"); };
    addParam(makeVideo("half.mp4", "0.5"), 0, kSecond / 2);
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitForFinish());
    ASSERT_EQ(helper->results.size(), 1);
    EXPECT_TRUE(helper->results.at(0)->words.isEmpty());
    EXPECT_TRUE(helper->results.at(0)->captionSegments().isEmpty());
}

TEST_F(KSVoiceIdentifyHelperTest, CancellingEndsTheRunSilentlyAndTheNextRunStartsAfresh)
{
    // Writes count from 0, so the flag is set during the fourth write, well before the 76th that
    // would close the session.
    recognizer->onWrite = [this](int session, int write) {
        if (session == 0 && write == 3)
            helper->cancelled = true;
    };
    addParam(makeVideo("forty.mp4", "40"), 0, 40 * kSecond);
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitFor([&] {
        const auto sessions = recognizer->sessions();
        return !sessions.empty() && sessions.front().ended;
    }));
    // The session stopped at its next check: no closing write.
    EXPECT_EQ(recognizer->sessions().front().writes.size(), 4u);

    qDeleteAll(helper->params);
    helper->params.clear();
    addParam(makeVideo("half.mp4", "0.5"), 2 * kSecond, kSecond / 2);
    // Pieces of the first run may still be in the convertor when the flag is cleared, so the
    // helper must tell the runs apart by more than this flag.
    helper->cancelled = false;
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitForFinish());
    // Draining the queue gives late callbacks of the cancelled run their chance to show up before
    // the counts are checked.
    waitForQuietConvertor();
    EXPECT_EQ(finishes.load(), 1);
    // The cancelled run's other pieces were converted but not recognised.
    ASSERT_EQ(recognizer->sessions().size(), 2u);
    ASSERT_EQ(helper->results.size(), 1);
    EXPECT_EQ(beginsOf(0), (QList<int32_t>{200}));
}

TEST_F(KSVoiceIdentifyHelperTest, AHelperDeletedDuringARunIsNotCalledBack)
{
    std::atomic<bool> writing{false};
    recognizer->onWrite = [&](int, int) { writing = true; };
    addParam(makeVideo("forty.mp4", "40"), 0, 40 * kSecond);
    ASSERT_TRUE(helper->convertFile());
    ASSERT_TRUE(waitFor([&] { return writing.load(); }));
    // The helper is destroyed while the worker is inside its first session, which must end without
    // touching it afterwards.
    helper.reset();
    waitForQuietConvertor();
    // The first piece's session stopped; the others were never recognised.
    ASSERT_EQ(recognizer->sessions().size(), 1u);
    EXPECT_TRUE(recognizer->sessions().front().ended);
    EXPECT_EQ(finishes.load(), 0);
    // The callback refers to a local variable of this test, so it is removed before that variable
    // goes out of scope.
    recognizer->onWrite = nullptr;
    // TearDown dereferences the helper, so there has to be one again.
    helper = std::make_unique<CKSVoiceIdentifyHelper>(nullptr, recognizer);
}

// Sessions over PCM files of the test's own, without conversion.
class KSVoiceIdentifySessionTest : public KSVoiceIdentifyHelperTest {
protected:
    // The size names the file, so files of different sizes do not overwrite each other. The QFile
    // closes on return, which flushes the bytes before the helper reads them.
    QByteArray writePcm(int bytes)
    {
        const QByteArray path = QByteArray::fromStdString(folder + "/" + std::to_string(bytes) + ".pcm");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, '\1'));
        return path;
    }
    QString recognize(int bytes) { return helper->recognizePcmFile(writePcm(bytes), "language = en_us"); }
};

TEST_F(KSVoiceIdentifySessionTest, AudioGoesInChunksOf6400BytesWithTheRemainderInOne)
{
    using Write = KSScriptedRecognizer::Write;
    struct Case {
        int bytes;
        int endPointOnWrite;
        std::vector<Write> writes;
    };
    // While at least two chunks remain, 6400 bytes go out; anything less goes in one write. For
    // 19201 bytes, 12801 remain after the first write and 6401 after the second, so the third
    // takes all 6401. With 12799 the first write already takes everything.
    const std::vector<Case> cases = {
        {12799, -1, {{12799, 1}, {0, 4}}},
        {12800, -1, {{6400, 1}, {6400, 2}, {0, 4}}},
        {19201, -1, {{6400, 1}, {6400, 2}, {6401, 2}, {0, 4}}},
        // The end of speech found mid-file stops the feed.
        {64000, 1, {{6400, 1}, {6400, 2}, {0, 4}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        recognizer->endPointOnWrite = cases[i].endPointOnWrite;
        EXPECT_FALSE(recognize(cases[i].bytes).isEmpty());
        // The cases share one recogniser and each opens one session, so case i is session i.
        const auto session = recognizer->sessions().at(i);
        EXPECT_EQ(session.writes, cases[i].writes) << cases[i].bytes;
        EXPECT_TRUE(session.ended);
    }
}

TEST_F(KSVoiceIdentifySessionTest, LongResultsAreKeptWhole)
{
    const std::string piece = R"({"sn":1,"ls":false,"ws":[{"bg":1,"cw":[{"sc":1,"w":")" +
                              std::string(3000, 'a') + R"("}]}]})";
    // The answer is two JSON objects in a row, over 6000 characters, and must come back unparsed
    // and uncut.
    recognizer->answer = [&](int, const QByteArray&) { return piece + piece; };
    EXPECT_EQ(recognize(6400).toStdString(), piece + piece);
}

TEST_F(KSVoiceIdentifySessionTest, FailingSessionsEndWithinTheBoundedWait)
{
    // Shortens the wait, so that a recogniser which never completes costs the test 300 ms.
    helper->resultWaitMs = 300;
    recognizer->neverComplete = true;
    KSCapturedLog log;
    EXPECT_TRUE(recognize(6400).isEmpty());
    EXPECT_TRUE(log.contains("gave no complete result within 300 ms"));
    recognizer->neverComplete = false;
    recognizer->resultError = 10114;
    EXPECT_TRUE(recognize(6400).isEmpty());
    EXPECT_TRUE(log.contains("QISRGetResult failed, error code::10114"));
    // Both sessions began, so both must be ended, the one that timed out as well as the one that
    // failed.
    for (const auto& session : recognizer->sessions())
        EXPECT_TRUE(session.ended);

    recognizer->beginError = 10111;
    EXPECT_TRUE(recognize(6400).isEmpty());
    EXPECT_TRUE(log.contains("QISRSessionBegin failed! error code:10111"));
    // beginError is still set, so this also shows that a missing file is reported when no session
    // could begin.
    EXPECT_TRUE(helper->recognizePcmFile(QByteArray::fromStdString(folder + "/absent.pcm"), "")
                    .isEmpty());
    EXPECT_TRUE(log.contains("nopen ["));
}
