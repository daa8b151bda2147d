/*
 * Breaks off the writing of an MP4 at different points and checks what is left on disk. The
 * fixture puts a short file at the output path, and the tests take a writer through adding
 * streams, Start, feeding and FlushWriter, stopping or misusing it on the way. A shared check then
 * compares the earlier file's bytes and lists the folder, so a damaged destination and a forgotten
 * temporary file both show. A writer the test still holds must be released before that check,
 * because an unfinished output loses its temporary file on release.
 */
#include "engine/export/EkFFMpegFileWriterFactory.h"

#include "tests/engine/export/EkProbe.h"
#include "tests/engine/export/EkWriterTestHarness.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A folder with a file already at the output path, and the frames to write.
class EkFFMpegFileWriterFailureTest : public testing::Test {
protected:
    // The path and frame count are set before EkMakeRawFrames reads the job. The factory is made
    // before the assertion because TearDown runs, and releases it, even when SetUp fails.
    void SetUp() override
    {
        m_folder = EkFreshTestFolder();
        CreateFFmpegFileWriterFactory(&m_factory);
        m_job.path = m_folder + "/out.mp4";
        m_job.frameCount = 12;
        m_job.rawFrames = EkMakeRawFrames(m_folder, m_job);
        ASSERT_FALSE(m_job.rawFrames.empty());
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a writer starts.
        std::ofstream(m_job.path) << "earlier";
    }
    void TearDown() override { m_factory->Release(); }

    // The earlier file is untouched and nothing else was left beside it.
    void expectOnlyTheEarlierFile()
    {
        EXPECT_EQ(EkFileBytes(m_job.path), "earlier");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted. The expected list holds the raw
        // frames first, which requires their file name to sort before out.mp4.
        std::sort(names.begin(), names.end());
        const std::string raw = fs::path(m_job.rawFrames).filename().string();
        EXPECT_EQ(names, (std::vector<std::string>{raw, "out.mp4"}));
    }

    // Starts a writer for the fixture's job and keeps the sample format that feeding needs later.
    // It returns a value and so can only record a failure; callers assert on the pointer before
    // using it.
    IEkAVFileWriter* startWriter()
    {
        SEkWriterOutcome outcome;
        IEkAVFileWriter* writer = EkStartWriter(m_factory, m_job, &outcome, &m_sampleFormat);
        EXPECT_NE(writer, nullptr) << outcome.stage << " " << outcome.result;
        return writer;
    }

    std::string m_folder;
    IEkAVFileWriterFactory* m_factory = nullptr;
    SEkWriterJob m_job;
    int m_sampleFormat = -1;
};

} // namespace

// A file written to its end replaces the earlier one only at FlushWriter.
TEST_F(EkFFMpegFileWriterFailureTest, EarlierFileStaysUntilTheFlush)
{
    IEkAVFileWriter* writer = startWriter();
    ASSERT_NE(writer, nullptr);
    // The final false leaves the flush to the test, so the destination can be looked at between
    // the last frame and FlushWriter.
    ASSERT_EQ(EkFeedWriter(writer, m_job, m_sampleFormat, false).result, EkOk);
    EXPECT_EQ(EkFileBytes(m_job.path), "earlier") << "Start must not truncate the destination";
    ASSERT_EQ(writer->FlushWriter(), EkOk);
    writer->Release();
    EXPECT_EQ(EkProbePackets(m_job.path, "v:0").size(), 12u);
    // The two entries are the raw frames and out.mp4, so no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), {}), 2);
}

// Released without FlushWriter: the output is abandoned, only its temporary
// file goes.
TEST_F(EkFFMpegFileWriterFailureTest, AbandonedWriterLeavesTheDestinationAlone)
{
    IEkAVFileWriter* writer = startWriter();
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(EkFeedWriter(writer, m_job, m_sampleFormat, false).result, EkOk);
    // All twelve frames were accepted by now; only the missing flush makes this output an
    // abandoned one.
    writer->Release();
    expectOnlyTheEarlierFile();
}

// A compile stopped early keeps its finished file beside the destination.
TEST_F(EkFFMpegFileWriterFailureTest, IncompleteFinishKeepsTheFileBesideTheDestination)
{
    IEkAVFileWriter* writer = startWriter();
    ASSERT_NE(writer, nullptr);
    IEkAVFileWriterFinish* finish = nullptr;
    ASSERT_EQ(
        writer->QueryInterface(EkIID_IEkAVFileWriterFinish, reinterpret_cast<void**>(&finish)),
        EkOk);
    // The mode is set before feeding because EkFeedWriter also finishes the file here. The queried
    // interface holds its own reference, released separately from the writer's.
    finish->SetFinishMode(EkOutputFinishMode::Incomplete);
    finish->Release();
    ASSERT_EQ(EkFeedWriter(writer, m_job, m_sampleFormat).result, EkOk);
    writer->Release();
    EXPECT_EQ(EkFileBytes(m_job.path), "earlier");
    // The mode changes the name from out.mp4 to out.incomplete.mp4, and the file there is complete
    // enough to hold a packet for each of the 12 frames.
    EXPECT_EQ(EkProbePackets(m_folder + "/out.incomplete.mp4", "v:0").size(), 12u);
}

// A folder that cannot hold the file fails at Start and creates nothing.
TEST_F(EkFFMpegFileWriterFailureTest, UnwritableFolderFailsAtStart)
{
    // The first path lies in a folder that does not exist; the second uses the earlier file, a
    // regular file, as if it were a folder.
    for (const std::string& path : {m_folder + "/missing/out.mp4", m_job.path + "/out.mp4"}) {
        // Only a copy of the job gets the bad path, since the closing check still needs the
        // original one.
        SEkWriterJob job = m_job;
        job.path = path;
        SEkWriterOutcome outcome;
        EXPECT_EQ(EkStartWriter(m_factory, job, &outcome, &m_sampleFormat), nullptr);
        EXPECT_EQ(outcome.stage, "start");
        EXPECT_EQ(outcome.result, EkErrUnexpected);
    }
    expectOnlyTheEarlierFile();
}

// A full disk (a file-size limit on a helper process) fails the writer: the
// earlier file stays, the temporary file goes.
TEST_F(EkFFMpegFileWriterFailureTest, FullDiskFailsAndKeepsTheEarlierFile)
{
    int status = 0;
    // The limit of 60000 bytes applies to the helper process alone, so this test can still write
    // its own files.
    const std::string output = EkReadCommandOutput(
        std::string("prlimit --fsize=60000 ") + EkBuildPath("EK_WRITE_UNDER_LIMIT") + " '" +
            m_job.path + "' '" + m_job.rawFrames + "' 12",
        &status);
    EXPECT_NE(status, 0) << output;
    // Searching from position 0 makes this a test for a prefix. The failure may surface while a
    // frame is written or only at the flush, so either stage is accepted.
    EXPECT_TRUE(output.rfind("write video ", 0) == 0 || output.rfind("flush ", 0) == 0) << output;
    expectOnlyTheEarlierFile();

    // The same run without the limit finishes.
    EkReadCommandOutput(std::string(EkBuildPath("EK_WRITE_UNDER_LIMIT")) + " '" + m_job.path +
                            "' '" + m_job.rawFrames + "' 12",
                        &status);
    EXPECT_EQ(status, 0);
    // A result above 60000 bytes proves that the limited run could not have fitted. This run
    // replaces the earlier file, so the check for it has to come before.
    EXPECT_GT(fs::file_size(m_job.path), 60000u);
}

// Formats, sizes and aspect ratios that do not fit are refused with
// EkErrInvalidArg.
TEST_F(EkFFMpegFileWriterFailureTest, MismatchedInputIsAnInvalidArgument)
{
    EkLogCapture log;
    IEkAVFileWriter* writer = nullptr;
    ASSERT_EQ(m_factory->CreateFileWriter(CEkString(m_job.path.c_str()), {}, 0, &writer), EkOk);
    SEkVideoResolution resolution;
    resolution.imageWidth = 320;
    resolution.imageHeight = 240;
    // A refused format leaves the writer open: the same call with YUV420P succeeds just below.
    EXPECT_EQ(writer->AddVideoStream(resolution, {30, 1}, EK_PIXFMT_RGBA, 0), EkErrInvalidArg);
    EXPECT_TRUE(log.contains("Invalid input image pixel format!"));
    ASSERT_EQ(writer->AddVideoStream(resolution, {30, 1}, EK_PIXFMT_YUV420P, 0), EkOk);
    ASSERT_EQ(writer->AddAudioStream({48000, EK_SAMPLE_FMT_FLTP, 2}), EkOk);
    EXPECT_EQ(writer->GetAudioFrameSize(0), 1024);
    ASSERT_EQ(writer->Start(), EkOk);
    // Once started, the writer takes no more streams, even with a format it accepted a moment ago.
    EXPECT_EQ(writer->AddAudioStream({48000, EK_SAMPLE_FMT_FLTP, 2}), EkErrUnexpected);

    struct SFrameCase {
        int format;
        int width;
        int height;
        const char* message;
    };
    // Each case is wrong in one property only, so the expected message can come from just one
    // check: NV12 has the right size, and 320 by 238 has the right format.
    for (const SFrameCase& c :
         {SFrameCase{EK_PIXFMT_NV12, 320, 240, "Invalid pixel format of input image!"},
          SFrameCase{EK_PIXFMT_YUV420P, 320, 238, "Invalid input image size!"}}) {
        IEkVideoFrame* frame = CEkHostVideoFrame::create(
            c.format, SEkImagePosition{c.width, c.height, 0, 0}, 32, {1, 1}, {1, 1}, 0);
        EXPECT_EQ(writer->WriteVideoFrame(frame, 0), EkErrInvalidArg) << c.message;
        EXPECT_TRUE(log.contains(c.message));
        frame->Release();
    }
    EXPECT_EQ(writer->WriteVideoFrame(nullptr, 0), EkErrNullPointer);

    struct SAudioCase {
        int format;
        int count;
        int channels;
        const char* message;
    };
    // The stream was opened with planar float, two channels and frames of 1024 samples. The cases
    // change one of these at a time, such as 1000 samples in place of 1024.
    for (const SAudioCase& c :
         {SAudioCase{EK_SAMPLE_FMT_S16P, 1024, 2, "Invalid input audio sample format!"},
          SAudioCase{EK_SAMPLE_FMT_FLTP, 1000, 2, "Invalid input audio sample frame size!"},
          SAudioCase{EK_SAMPLE_FMT_FLTP, 1024, 1, "Invalid input audio channel count!"}}) {
        IEkAudioSamples* buffer = EkMakeSineBuffer(c.format, 48000, c.channels, c.count, 0);
        const int64_t time = 0;
        EXPECT_EQ(writer->WriteAudioSamples(&buffer, &time), EkErrInvalidArg) << c.message;
        EXPECT_TRUE(log.contains(c.message));
        buffer->Release();
    }
    writer->Release();
    expectOnlyTheEarlierFile();
}

// A pixel aspect ratio with a zero term closes the writer.
TEST_F(EkFFMpegFileWriterFailureTest, ZeroAspectRatioClosesTheWriter)
{
    // Covers a zero in the numerator and in the denominator. Unlike a wrong pixel format, this
    // error closes the writer, so the later calls report EkErrNotOpen.
    for (const SEkRational ratio : {SEkRational{0, 1}, SEkRational{1, 0}}) {
        IEkAVFileWriter* writer = nullptr;
        ASSERT_EQ(m_factory->CreateFileWriter(CEkString(m_job.path.c_str()), {}, 0, &writer), EkOk);
        SEkVideoResolution resolution;
        resolution.imageWidth = 320;
        resolution.imageHeight = 240;
        resolution.imagePAR = ratio;
        EXPECT_EQ(writer->AddVideoStream(resolution, {30, 1}, EK_PIXFMT_YUV420P, 0),
                  EkErrInvalidArg);
        EXPECT_FALSE(writer->HasVideoStream());
        EXPECT_EQ(writer->Start(), EkErrNotOpen);
        EXPECT_EQ(writer->FlushWriter(), EkErrNotOpen);
        writer->Release();
    }
    expectOnlyTheEarlierFile();
}

// Calls out of order are refused without harm.
TEST_F(EkFFMpegFileWriterFailureTest, CallsInTheWrongStateAreRefused)
{
    IEkAVFileWriter* writer = nullptr;
    EXPECT_EQ(m_factory->CreateFileWriter(CEkString(m_job.path.c_str()), {}, 0, nullptr),
              EkErrNullPointer);
    ASSERT_EQ(m_factory->CreateFileWriter(CEkString(m_job.path.c_str()), {}, 0, &writer), EkOk);
    // The writer is open but not started, which gives EkErrUnexpected; EkErrNotOpen is the answer
    // of a closed one.
    EXPECT_EQ(writer->FlushWriter(), EkErrUnexpected);
    const int64_t time = 0;
    IEkAudioSamples* none = nullptr;
    EXPECT_EQ(writer->WriteAudioSamples(&none, &time), EkErrUnexpected);
    // The writer has no streams yet, so this size does not depend on a stream existing at the
    // index.
    EXPECT_EQ(writer->GetAudioFrameSize(3), 1024);
    // An MP4 without streams has no header: the failed start closes the
    // writer and removes only its own temporary file.
    EXPECT_EQ(writer->Start(), EkErrUnexpected);
    EXPECT_EQ(writer->Start(), EkErrNotOpen);
    writer->Release();
    expectOnlyTheEarlierFile();

    ASSERT_EQ(m_factory->CreateFileWriter(CEkString(m_job.path.c_str()), {}, 0, &writer), EkOk);
    ASSERT_EQ(writer->AddAudioStream({48000, EK_SAMPLE_FMT_FLTP, 2}), EkOk);
    ASSERT_EQ(writer->Start(), EkOk);
    // A second Start on a running writer is refused with EkErrUnexpected, not EkErrNotOpen as
    // after the failed start above.
    EXPECT_EQ(writer->Start(), EkErrUnexpected);
    // The missing stream is reported ahead of the null frame; with a video stream the same call
    // returns EkErrNullPointer.
    EXPECT_EQ(writer->WriteVideoFrame(nullptr, 0), EkErrInvalidArg) << "no video stream";
    writer->Release();
    expectOnlyTheEarlierFile();
}
