#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

// What an image file's header says: the reader's format name, the size and
// the orientation (quarter turns and a mirror) that shows it upright.
struct SEkImageFileInfo {
    QByteArray format;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rotation = 0;
    bool mirrored = false;
};

// Image files are decoded by the toolkit's image reader, which picks the
// format from the content. Paths beginning ":/" are engine resources read
// through the engine's file layer; every other path is read by the toolkit.
// Failures give false or a null image.

// True when the header gave a positive width and height.
bool EkQueryImageFileInfo(const CEkString& path, SEkImageFileInfo* info);

// Decodes, turning the picture upright when autoTransform is set. A target
// size with both sides non-zero makes the reader scale while decoding: mode
// Qt::IgnoreAspectRatio takes the target as it is, Qt::KeepAspectRatio fits
// inside it, Qt::KeepAspectRatioByExpanding covers it.
QImage EkReadImageFile(const CEkString& path, bool autoTransform, uint32_t targetWidth,
                       uint32_t targetHeight, Qt::AspectRatioMode aspectMode);
QImage EkReadImageFromData(const CEkByteArray& data, bool autoTransform, uint32_t targetWidth,
                           uint32_t targetHeight, Qt::AspectRatioMode aspectMode);

// Decodes the inclusive rectangle left..right, top..bottom of the file as it
// is stored. A rectangle reaching past the image is warned about and decoded
// as far as the format gives it.
QImage EkReadImageFileRegion(const CEkString& path, int32_t left, int32_t top, int32_t right,
                             int32_t bottom);
