// Reverses a video while the process may not write files beyond the limit
// its parent set (prlimit --fsize), as on a full disk. Prints the task's end
// code and how many entries its cache folder still holds.
#include "engine/export/conversion/EkConvertCacheFolder.h"
#include "tests/engine/export/conversion/EkRecordingConvertObjects.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <source> <destination>\n", argv[0]);
        return 2;
    }
    // A write beyond the limit fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    auto* writer = new CEkRecordingFileWriter();
    EkVariantMap options;
    options["convert_no_audio"] = CEkVariant(true);
    const int32_t result = EkConvertWithWriter(argv[1], argv[2], 0, 0, true, options, writer);
    int left = 0;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(
             EkConvertCacheFolder().toUtf8().constData(), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        ++left;
    printf("result=%d frames=%zu left=%d\n", result, writer->frameMd5s.size(), left);
    writer->Release();
    return 0;
}
