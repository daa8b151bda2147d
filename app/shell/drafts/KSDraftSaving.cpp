// Saving the project as a draft and opening a draft's project file.
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSSaveFileCommit.h"
#include "app/shell/drafts/KSDraftIndex.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSTimeline.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace {

// The engine states in which the timeline must not be touched.
constexpr int kStatePlayback = 3;
constexpr int kStateCompile = 5;

// The first frame, as the home window shows the draft. A failed cover is
// not the save's failure.
void writeCover(CKSEngineManager* manager, CKSTimeline* timeline, const QString& path)
{
    const QImage frame = manager->grabImageFromTimeline(timeline, 0, 1, 1, 0);
    QSaveFile file(path);
    if (frame.isNull() || !file.open(QIODevice::WriteOnly) || !frame.save(&file, "JPG") ||
        !KSCommitSaveFile(file))
        qDebug().noquote() << "failed to save the cover:" << path;
}

// The whole document or nothing: a failed write leaves the old file.
bool writeProjectFile(const QString& path, const QByteArray& document)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug().noquote() << "failed to open file: " + path;
        return false;
    }
    if (file.write(document) != document.size() || !KSCommitSaveFile(file)) {
        qDebug() << "failed to write data";
        return false;
    }
    return true;
}

} // namespace

bool CKSEngineManager::canSaveDraft() const
{
    const int state = getStreamingEngineState();
    return state != kStatePlayback && state != kStateCompile;
}

bool CKSEngineManager::saveDraft(const QString& name, CKSTimeline* timeline, int64_t rulerDuration,
                                 const QStringList& mediaList, const QStringList& audioList,
                                 QString* keptAside)
{
    if (!canSaveDraft())
        return false;
    const QByteArray document = writeProjectXml(timeline, rulerDuration, mediaList, audioList);
    if (document.isEmpty())
        return false;
    if (draftId.isEmpty())
        draftId = KSNewDraftId();
    const QString path = KSDraftProjectPath(draftId);
    if (!QDir().mkpath(KSDraftFolderPath(draftId))) {
        qDebug().noquote() << "failed to open file: " + path;
        return false;
    }
    // A draft that opened damaged may hold what the reader could not take:
    // it is kept before the first save replaces it.
    if (!m_damagedDraftFile.isEmpty() && m_damagedDraftFile == path && QFile::exists(path)) {
        const QString aside = KSKeepFileAside(path);
        if (aside.isEmpty()) {
            qDebug().noquote() << "failed to keep the damaged project aside:" << path;
            return false;
        }
        m_damagedDraftFile.clear();
        if (keptAside)
            *keptAside = aside;
    }
    if (!writeProjectFile(path, document))
        return false;
    if (timeline)
        writeCover(this, timeline, KSDraftCoverPath(draftId));
    updateDraftInfo(name, draftId, timeline ? timeline->getDuration() : 0);
    return true;
}

void CKSEngineManager::updateDraftInfo(const QString& name, const QString& id, int64_t duration)
{
    if (!KSUpdateDraftIndex(name, id.isEmpty() ? KSNewDraftId() : id, duration))
        qDebug().noquote() << "failed to update the drafts index:" << KSDraftIndexPath();
}

QSharedPointer<CKSTimeline> CKSEngineManager::openDraft(const QString& path, QStringList* mediaList,
                                                        QStringList* audioList, QString* error)
{
    QFile file(path);
    if (KSNamesSpecialFile(path) || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "failed to open file: " + path;
        return {};
    }
    const QByteArray document = file.readAll();
    file.close();
    createDefaultTimeline();
    QString xmlError;
    const QSharedPointer<CKSTimeline> timeline =
        readProjectXml(document, currentTimeline, mediaList, audioList, &xmlError);
    m_damagedDraftFile = xmlError.isEmpty() ? QString() : path;
    if (!xmlError.isEmpty())
        qDebug().noquote() << "the project file is damaged:" << path << xmlError;
    if (error)
        *error = xmlError;
    return timeline;
}
