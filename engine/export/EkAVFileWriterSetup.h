#pragma once

#include "engine/export/EkAVFileWriter.h"

// Steps every caller of the media file writers takes alike.

// A new FFmpeg factory (one reference for the caller) that calls back the
// callback; null, with a critical line, when it cannot be made.
IEkAVFileWriterFactory* EkCreateFFmpegFileWriterFactoryFor(IEkAVFileWriterCallback* callback);

// Declares the audio stream: the sample format and channel count stay when
// the writer lists them and become its first listed otherwise. False, with
// a critical line naming `path`, when it lists none or refuses the stream.
bool EkAddWriterAudioStream(IEkAVFileWriter* writer, const CEkString& path,
                            SEkAudioResolution* audio);
