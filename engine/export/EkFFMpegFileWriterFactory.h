#pragma once

#include "engine/export/EkAVFileWriter.h"

// A new factory of FFmpeg media file writers: EkErrNullPointer for a null
// `factory`, else EkOk.
EkResult CreateFFmpegFileWriterFactory(IEkAVFileWriterFactory** factory);
