#pragma once

#include <QStandardPaths>
#include <QString>

// Where the editor keeps one of its settings files: the application's
// config folder, so that each user (and each test's HOME) has its own.
inline QString KSAppConfigFilePath(const QString& fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QLatin1Char('/') + fileName;
}
