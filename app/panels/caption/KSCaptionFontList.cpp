#include "app/panels/caption/KSCaptionFontList.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QMap<QString, QString>& fontList()
{
    static QMap<QString, QString> list;
    return list;
}

QString& directoryOverride()
{
    static QString directory;
    return directory;
}

} // namespace

const QMap<QString, QString>& CKSCaptionFontList::entries()
{
    return fontList();
}

QString CKSCaptionFontList::applicationDirectory()
{
    return directoryOverride().isEmpty() ? QCoreApplication::applicationDirPath()
                                         : directoryOverride();
}

void CKSCaptionFontList::setApplicationDirectory(const QString& directory)
{
    directoryOverride() = directory;
}

void CKSCaptionFontList::load()
{
    fontList().insert("System", QString());
    const QString path = applicationDirectory() + "/Font/Fontinfo.json";
    qDebug() << "font path:" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "font json file failed!";
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull() || error.error != QJsonParseError::NoError)
        return;
    qDebug() << "font json parse success!";
    for (const QJsonValue& element : document.array()) {
        const QJsonObject entry = element.toObject();
        const QJsonValue name = entry.value("packageName");
        const QJsonValue fontPath = entry.value("packagePath");
        if (name.isString() && fontPath.isString())
            fontList().insert(name.toString(), fontPath.toString());
    }
}
