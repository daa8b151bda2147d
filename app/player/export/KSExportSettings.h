#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What the export dialog's lists offer and what each entry stands for. An
// index outside a list reads as its third entry (1080 lines, the high bit
// rate, 30 frames per second).
QStringList KSExportResolutionTexts();
QStringList KSExportBitrateTexts();
QStringList KSExportFrameRateTexts();
QStringList KSExportFormatTexts();
int KSExportResolutionHeight(int index);
int KSExportBitrate(int index);
int KSExportFrameRate(int index);

// The height asked of the engine: the chosen one, or for a portrait
// timeline the one that gives the chosen height as the picture's width
// (1080 on a 720 x 1280 timeline gives 1920).
int KSExportOutputHeight(int chosenHeight, uint32_t timelineWidth, uint32_t timelineHeight);

// The size an export of that duration (microseconds) comes to: the encoder
// is held to the video bit rate, the audio encoder to its own.
int64_t KSEstimatedExportBytes(int64_t videoBitrate, int64_t audioBitrate, int64_t duration);
// Whole megabytes as "7 M"; below one megabyte the kilobytes, "122.88 Kb".
QString KSExportSizeText(int64_t bytes);
