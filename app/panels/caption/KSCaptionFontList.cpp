/*
 * Keeps one program-wide map of font package names to file paths and turns it into combo box
 * items. load() fills the map from the JSON list, fillFontCombo() registers the listed files and
 * answers a name-to-family map, and nameOfFamily() searches that map backwards. Both load() and
 * fillFontCombo() ask for the application directory when they run, so an override must be set
 * before the first of them, and load() must run before a combo is filled.
 */
#include "app/panels/caption/KSCaptionFontList.h"

#include "app/shell/KSEngineManager.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A function-local static is built at its first use, so the list is ready even for a caller that
// runs during static initialisation.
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

// The first family of the font file, registered with the engine once;
// empty for a file that holds no font.
QString registerFontByFilePath(const QString& path)
{
    // Without an engine context the family is empty; the name still gets its combo item, with
    // empty data.
    CEkStreamingContext* context = CKSEngineManager::getInstance()->streamingContext();
    if (!context)
        return {};
    return context->getPrivate()->registerFontFile(CEkString::fromQString(path)).toQString();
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
    // Inserted before the file is opened, so the early returns below still leave one entry to
    // offer.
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
    // A document whose top level is an object gives an empty array here, so nothing is added.
    for (const QJsonValue& element : document.array()) {
        const QJsonObject entry = element.toObject();
        const QJsonValue name = entry.value("packageName");
        const QJsonValue fontPath = entry.value("packagePath");
        if (name.isString() && fontPath.isString())
            fontList().insert(name.toString(), fontPath.toString());
    }
}

QMap<QString, QString> CKSCaptionFontList::fillFontCombo(QComboBox* combo)
{
    QMap<QString, QString> familyByName;
    // Clearing first keeps a second call from doubling the items. currentIndexChanged can go out
    // here and when the first item arrives, before the caller has the new map.
    combo->clear();
    const QString directory = applicationDirectory();
    for (auto entry = fontList().cbegin(); entry != fontList().cend(); ++entry) {
        // The two parts are joined without a separator, so a listed path needs its own leading
        // slash: "/opt/app" and "/Font/a.ttf" give "/opt/app/Font/a.ttf".
        const QString family = registerFontByFilePath(directory + entry.value());
        familyByName[entry.key()] = family;
        combo->addItem(QIcon(), entry.key(), family);
    }
    return familyByName;
}

QString CKSCaptionFontList::nameOfFamily(const QMap<QString, QString>& familyByName,
                                         const QString& family)
{
    // An empty family matches too: with "Alpha" and "System" both mapped to an empty family, the
    // answer is "Alpha".
    for (auto entry = familyByName.cbegin(); entry != familyByName.cend(); ++entry) {
        if (entry.value() == family)
            return entry.key();
    }
    return {};
}
