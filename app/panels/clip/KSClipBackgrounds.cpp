/*
 * Supplies the values behind the clip background choices: colours converted between engine floats
 * and names, and picture files found on disk.
 */
#include "app/panels/clip/KSClipBackgrounds.h"

#include "app/player/controls/KSColorPalette.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>

QStringList KSClipBackgroundPalette()
{
    QStringList palette;
    for (const char* color : kKSColorPalette)
        palette << QLatin1String(color);
    return palette;
}

QString KSClipBackgroundColorName(const SEkColor& color)
{
    // Clamping keeps a component such as 1.2 at FF. Red 1, green 0.5 and blue 0 give "#FF8000";
    // name() answers in lower case, hence toUpper().
    return QColor::fromRgbF(qBound(0.0f, color.red, 1.0f), qBound(0.0f, color.green, 1.0f),
                            qBound(0.0f, color.blue, 1.0f))
        .name()
        .toUpper();
}

SEkColor KSClipBackgroundColor(const QString& name)
{
    const QColor color(name);
    if (!color.isValid())
        return {};
    return {float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f};
}

QString KSClipBackgroundFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/clipbackground");
}

QStringList KSClipBackgroundPictures(const QString& folder)
{
    // QDir matches name filters without regard to case by default, so "photo.PNG" is listed as
    // well.
    QDir dir(folder);
    QStringList paths;
    for (const QFileInfo& file :
         dir.entryInfoList({"*.png", "*.jpg", "*.jpeg"}, QDir::Files | QDir::Readable, QDir::Name))
        paths << file.absoluteFilePath();
    return paths;
}
