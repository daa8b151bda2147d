#pragma once

#include "engine/core/geometry/EkRational.h"

#include <QString>

// Converts an animated GIF into a CAF file of codec (0 JPEG, 1 PNG) frames at
// frameRate: output frame i, shown at i / frameRate seconds, is the first GIF
// frame whose accumulated delay reaches that time, so long GIF frames repeat
// and short ones are skipped. *durationMs (when given) receives the length of
// the written sequence. On failure one line saying why goes to the log or the
// warning output, and no file is left.
bool ConvertGifToCaf(const QString& gifPath, const QString& cafPath, int codec,
                     SEkRational frameRate, int loopMode, int64_t* durationMs);

// The conversion that caftool runs on a pool thread: cafFileDir +
// "/customimage.caf" as PNG frames at 15 frames a second, repeating. Whether
// it succeeded (the conversion has already said why not).
bool GifToCafTask(const QString& gifFilePath, const QString& cafFileDir);
