#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/EkAVFileWriter.h"
#include "engine/export/conversion/EkFileConvertGetter.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <cstdint>

// End codes of a conversion task, as its getter hears them.
enum EkFileConvertResult : int32_t {
    EkConvertSucceeded = 0,
    EkConvertCancelled = 1,
    EkConvertWriterStartFailed = 2,
    EkConvertWriterFailedLater = 3,
    EkConvertReaderStartFailed = 4,
    EkConvertReadFailed = 5,
    EkConvertProcessingFailed = 6,
    EkConvertFailed = 0xffff,
    // Restart with 8-bit encoding, or without keeping HDR.
    EkConvertRestart8Bit = 0x10001,
    EkConvertRestartWithoutHdr = 0x10002,
};

// One queued or running conversion.
struct SEkFileConvertTask {
    EkCountedPtr<CEkFileConvertGetter> getter;
    int64_t id = 0;
    CEkString source;
    CEkString destination;
    int64_t from = 0;
    int64_t to = 0;
    EkVariantMap options;
    SEkRational frameRate{25, 1};
    bool reverse = false;
    // Used by the writer instead of a writer of its own; none from convertMediaFile.
    EkUnknownPtr<IEkAVFileWriter> fileWriter;
    // 1 while the audio-cache pass of a reverse conversion runs.
    int32_t cachePassStage = 0;
    int32_t result = 0;
};
