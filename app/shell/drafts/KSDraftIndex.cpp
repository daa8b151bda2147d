#include "app/shell/drafts/KSDraftIndex.h"

#include "app/shell/KSSaveFileCommit.h"
#include "app/shell/drafts/KSDraftsFolder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kIndexDraftEntries = QStringLiteral("draftInfos");
const QString kId = QStringLiteral("id");

QJsonObject entryOf(const QString& id, const QString& name, int64_t duration, int64_t modifyTime)
{
    return {{kId, id},
            {QStringLiteral("name"), name},
            {QStringLiteral("duration"), double(duration)},
            {QStringLiteral("modifyTime"), double(modifyTime)}};
}

// The entries of an index that does not parse, from the draft folders that
// hold a project file: named by their id, newest first, their duration
// unknown until they are saved again.
QJsonArray entriesFromFolders()
{
    QFileInfoList projects;
    const QDir drafts(DraftsFolderPath());
    for (const QString& id : drafts.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo project(drafts.filePath(id + QStringLiteral("/project.xml")));
        if (project.isFile())
            projects.append(project);
    }
    std::sort(projects.begin(), projects.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    QJsonArray entries;
    for (const QFileInfo& project : projects) {
        const QString id = project.dir().dirName();
        entries.append(entryOf(id, id, 0, project.lastModified().toMSecsSinceEpoch()));
    }
    return entries;
}

// The index's entries; false when the file exists but cannot be read.
bool readEntries(const QString& path, QJsonArray* entries)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const QJsonValue list = document.object().value(kIndexDraftEntries);
    if (error.error == QJsonParseError::NoError && document.isObject() &&
        (list.isUndefined() || list.isArray())) {
        *entries = list.toArray();
        return true;
    }
    const QString aside = KSKeepFileAside(path);
    if (aside.isEmpty())
        return false;
    qDebug().noquote() << "the drafts index does not parse, kept as" << aside;
    *entries = entriesFromFolders();
    return true;
}

} // namespace

bool KSUpdateDraftIndex(const QString& name, const QString& id, int64_t duration)
{
    if (!QDir().mkpath(DraftsFolderPath()))
        return false;
    const QString path = KSDraftIndexPath();
    QJsonArray entries;
    if (!readEntries(path, &entries))
        return false;
    const QJsonObject entry = entryOf(id, name, duration, QDateTime::currentMSecsSinceEpoch());
    const auto same = std::find_if(entries.begin(), entries.end(), [&](const QJsonValue& value) {
        return value.toObject().value(kId) == QJsonValue(id);
    });
    if (same != entries.end())
        *same = entry;
    else
        entries.prepend(entry);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(
        QJsonDocument(QJsonObject{{kIndexDraftEntries, entries}}).toJson(QJsonDocument::Indented));
    return KSCommitSaveFile(file);
}
