// Writes testsrc2 frames to a media file and says how it went: run under a
// file-size limit (prlimit --fsize) it stands for a full disk.
//
// EkWriteUnderLimit <output path> <raw 320x240 yuv420p frames> <frame count>
// Prints "<stage> <result>" and exits 0 only when the file was finished.

#include "tests/engine/export/EkWriterTestHarness.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <output> <raw frames> <count>\n", argv[0]);
        return 2;
    }
    // Past the limit a write must fail with EFBIG, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    SEkWriterJob job;
    job.path = argv[1];
    job.rawFrames = argv[2];
    job.frameCount = std::atoi(argv[3]);
    // No compression to speak of: the bytes reach the limit at once.
    job.configuration[CEkString("software-encoder-crf")] = 1;
    const SEkWriterOutcome outcome = EkRunWriter(job);
    std::printf("%s %d\n", outcome.stage.empty() ? "done" : outcome.stage.c_str(), outcome.result);
    return EkFailed(outcome.result) ? 1 : 0;
}
