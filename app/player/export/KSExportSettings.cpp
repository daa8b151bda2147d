/*
 * Turns list positions into engine values and works out the output height and the expected size.
 * Texts and values are matched by position alone, so a change to a list needs the same change in
 * its table.
 */
#include "app/player/export/KSExportSettings.h"

#include <QCoreApplication>

#include <array>

namespace {

// Must be a valid index in each table; the shortest has three entries.
constexpr int kDefaultIndex = 2;
constexpr std::array<int, 5> kHeights{480, 720, 1080, 1440, 2160};
constexpr std::array<int, 3> kBitrates{20 * 1048576, 25 * 1048576, 30 * 1048576};
constexpr std::array<int, 5> kFrameRates{24, 25, 30, 50, 60};

template <size_t N>
int entry(const std::array<int, N>& list, int index)
{
    // The sign is tested before the cast, so -1, a combo box's "nothing selected", gives the
    // default.
    return index >= 0 && size_t(index) < N ? list[size_t(index)] : list[kDefaultIndex];
}

} // namespace

QStringList KSExportResolutionTexts()
{
    return {"480P", "720P", "1080P", "2K", "4K"};
}

QStringList KSExportBitrateTexts()
{
    return {QCoreApplication::translate("CKSExportDialog", "Low"),
            QCoreApplication::translate("CKSExportDialog", "Medium"),
            QCoreApplication::translate("CKSExportDialog", "High")};
}

QStringList KSExportFrameRateTexts()
{
    return {"24fps", "25fps", "30fps", "50fps", "60fps"};
}

QStringList KSExportFormatTexts()
{
    return {"mp4", "mov"};
}

int KSExportResolutionHeight(int index)
{
    return entry(kHeights, index);
}

int KSExportBitrate(int index)
{
    return entry(kBitrates, index);
}

int KSExportFrameRate(int index)
{
    return entry(kFrameRates, index);
}

int KSExportOutputHeight(int chosenHeight, uint32_t timelineWidth, uint32_t timelineHeight)
{
    // Without a picture size there is no aspect to divide by.
    if (timelineWidth == 0 || timelineHeight == 0)
        return chosenHeight;
    const float aspect = float(double(timelineWidth) / double(timelineHeight));
    return aspect < 1.0f ? int(float(chosenHeight) / aspect) : chosenHeight;
}

int64_t KSEstimatedExportBytes(int64_t videoBitrate, int64_t audioBitrate, int64_t duration)
{
    // Bits to bytes: 26214400 bits per second over 16 s, audio left out, is 52428800 bytes, shown
    // as "50 M".
    return int64_t(double(videoBitrate + audioBitrate) * (double(duration) / 1e6) / 8.0);
}

QString KSExportSizeText(int64_t bytes)
{
    const int64_t megabytes = bytes / 1048576;
    if (megabytes > 0)
        return QString::number(megabytes) + " M";
    return QString::number(double(bytes) / 1024.0, 'g', 6) + " Kb";
}
