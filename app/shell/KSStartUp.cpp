/*
 * Holds the process-wide set-up steps and a few constant tables. The steps act on global state
 * (malloc, font substitutions, the application's style sheet and palette), so their order in
 * start-up matters: the arena cap belongs before any threads start, while the font, style and
 * palette steps need the application object to exist. The tables and the chosen font family are
 * function-local statics, built on first use and shared from then on.
 */
#include "app/shell/KSStartUp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QStandardPaths>
#include <QTranslator>

#include <malloc.h>

#include <algorithm>
#include <thread>

// hardware_concurrency may return 0 when the count is unknown, and glibc reads 0 as no fixed cap,
// hence the floor of 1: 8 processors give 8 arenas, an unknown count gives 1.
void KSLimitMallocArenas()
{
    // One arena per processor still lets as many threads allocate at once
    // as can run at once.
    mallopt(M_ARENA_MAX, int(std::max(1u, std::thread::hardware_concurrency())));
}

QString ApplicationDirPath()
{
    return QCoreApplication::applicationDirPath();
}

// The base folder depends on the application and organization names, so set those first or the
// path changes between calls. The path is returned even when it could not be created.
QString RecordFileDir()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/RecordFile";
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(folder);
    return folder;
}

// The first installed candidate wins, so the order of the list is the preference. The answer,
// empty when neither font is installed, is kept: a font installed later is not noticed until the
// next start.
QString KSSubstituteInterfaceFont()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase().families();
        for (const char* candidate : {"WenQuanYi Micro Hei", "DejaVu Sans"}) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                QFont::insertSubstitution(kKSInterfaceFontFamily, candidate);
                return QString(candidate);
            }
        }
        return QString();
    }();
    return family;
}

bool KSApplyStyleSheet(QApplication& application, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // For the ten bytes "QLabel{}", zero, "x", end is 8 and eight bytes are kept; without a zero
    // byte end is -1 and the whole file is used.
    const int end = bytes.indexOf('\0');
    application.setStyleSheet(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
    return true;
}

void KSApplyInterfacePalette(QApplication& application)
{
    const QColor text(0xD4, 0xD4, 0xD4), dimmed(0x70, 0x70, 0x70);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1B, 0x1B, 0x1C));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    palette.setColor(QPalette::AlternateBase, QColor(0x27, 0x27, 0x2A));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    palette.setColor(QPalette::Button, QColor(0x3E, 0x3E, 0x3E));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x2D, 0x2D, 0x2D));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x3D, 0x9B, 0xFF));
    // The shades that frames and bevels are drawn with.
    palette.setColor(QPalette::Light, QColor(0x56, 0x56, 0x5A));
    palette.setColor(QPalette::Midlight, QColor(0x4D, 0x4D, 0x4D));
    palette.setColor(QPalette::Mid, QColor(0x3B, 0x3B, 0x3B));
    palette.setColor(QPalette::Dark, QColor(0x16, 0x16, 0x18));
    palette.setColor(QPalette::Shadow, QColor(0x07, 0x07, 0x09));
    // setColor without a group writes the active, inactive and disabled colours alike, so this
    // must follow the calls above or they would undo the dimming.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    application.setPalette(palette);
}

// For "zh_CN" the lookup tries Kestrel_zh_CN.qm and can fall back to Kestrel_zh.qm. The caller
// still has to install the translator and keep it alive.
bool KSLoadTranslation(QTranslator& translator, const QString& folder, const QString& localeName)
{
    return translator.load(folder + "/Kestrel_" + localeName);
}

// The keys have gaps (5, 14 and 15 are absent), so look a key up with value() or contains() and
// expect no pattern for some.
const QMap<int, QString>& KSPackageFilePatterns()
{
    static const QMap<int, QString> patterns = {
        {0, "*.videofx"},
        {1, "*.videotransition"},
        {2, "*.captionstyle"},
        {3, "*.animatedsticker"},
        {4, "*.theme"},
        {6, "*.arscene"},
        {7, "*.compoundcaption"},
        {8, "*.captioncontext"},
        {9, "*.captionrenderer"},
        {10, "*.captionanimation"},
        {11, "*.captioninanimation"},
        {12, "*.captionoutanimation"},
        {13, "*.template"},
        {16, "*.animatedstickeranimation"},
        {17, "animatedstickerinanimation"},
        {18, "animatedstickeroutanimation"},
    };
    return patterns;
}

const QStringList& KSVideoFileExtensions()
{
    static const QStringList extensions = {"mp4", "mov", "avi",  "m4v", "mkv",
                                           "mpg", "f4v", "flv", "rmvb"};
    return extensions;
}

const QStringList& KSAnimatedImageExtensions()
{
    static const QStringList extensions = {"webp"};
    return extensions;
}
