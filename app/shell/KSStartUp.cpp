#include "app/shell/KSStartUp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QTranslator>

QString ApplicationDirPath()
{
    return QCoreApplication::applicationDirPath();
}

QString RecordFileDir()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/RecordFile";
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(folder);
    return folder;
}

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
    const int end = bytes.indexOf('\0');
    application.setStyleSheet(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
    return true;
}

bool KSLoadTranslation(QTranslator& translator, const QString& folder, const QString& localeName)
{
    return translator.load(folder + "/Kestrel_" + localeName);
}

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
