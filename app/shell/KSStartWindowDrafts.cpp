// The home window's drafts: reading and writing the drafts index, the tiles
// built from it, and copying, renaming and deleting drafts on disk. Every id
// read from the index is checked to name one folder directly inside the
// drafts folder before any file is touched.
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSListWidgetItemDraft.h"
#include "app/shell/KSSaveFileCommit.h"
#include "app/shell/KSStartWindow.h"
#include "app/shell/drafts/KSDraftsFolder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>

namespace {

const QString kIndexFile = QStringLiteral("/draftInfo.json");
const QString kStartDraftEntries = QStringLiteral("draftInfos");
constexpr int kNameRole = Qt::UserRole;
constexpr int kModifyTimeRole = Qt::UserRole + 1;
constexpr int kDurationRole = Qt::UserRole + 2;
constexpr int kIdRole = Qt::UserRole + 3;

// A copied draft's project names the files the original keeps in its own
// folder (reversed clips) by absolute path: it is made to name its own
// copies, so that deleting the original leaves the copy whole. Paths are
// attribute values, written raw or with their XML escapes.
bool rebaseCopiedProject(const QString& from, const QString& to)
{
    QFile project(to + "/project.xml");
    if (!project.open(QIODevice::ReadOnly))
        return !project.exists();
    QByteArray text = project.readAll();
    project.close();
    const QString source = from + "/", target = to + "/";
    text.replace(source.toUtf8(), target.toUtf8());
    text.replace(source.toHtmlEscaped().toUtf8(), target.toHtmlEscaped().toUtf8());
    QSaveFile rewritten(project.fileName());
    return rewritten.open(QIODevice::WriteOnly) && rewritten.write(text) == text.size() &&
           KSCommitSaveFile(rewritten);
}

bool readEntry(const QJsonValue& value, SKSDraftInfo* draft)
{
    const QJsonObject entry = value.toObject();
    const QJsonValue id = entry.value("id");
    const QJsonValue name = entry.value("name");
    const QJsonValue duration = entry.value("duration");
    const QJsonValue modifyTime = entry.value("modifyTime");
    if (!value.isObject() || !id.isString() || !name.isString() || !duration.isDouble() ||
        !modifyTime.isDouble())
        return false;
    draft->id = id.toString();
    draft->name = name.toString();
    draft->duration = int64_t(duration.toDouble());
    draft->modifyTime = int64_t(modifyTime.toDouble());
    return true;
}

SKSDraftInfo draftOfItem(const QListWidgetItem* item)
{
    SKSDraftInfo draft;
    draft.name = item->data(kNameRole).toString();
    draft.modifyTime = item->data(kModifyTimeRole).toLongLong();
    draft.duration = item->data(kDurationRole).toLongLong();
    draft.id = item->data(kIdRole).toString();
    return draft;
}

} // namespace

bool CKSStartWindow::isDraftId(const QString& draftsFolder, const QString& id)
{
    if (id.isEmpty() || id == "." || id == ".." || id.contains('/') || id.contains('\\'))
        return false;
    const QFileInfo folder(draftsFolder + "/" + id);
    return QDir::cleanPath(folder.absolutePath()) ==
           QDir::cleanPath(QFileInfo(draftsFolder).absoluteFilePath());
}

void CKSStartWindow::readDraftInfo(const QString& draftsFolder)
{
    QFile file(draftsFolder + kIndexFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "draft json file failed!";
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull() || !document.isObject()) {
        m_indexUnreadable = true;
        return;
    }
    qDebug() << "draft json parse success!";
    m_indexUnreadable = false;
    m_drafts.clear();
    m_foreignEntries = {};
    for (const QJsonValue& value : document.object().value(kStartDraftEntries).toArray()) {
        SKSDraftInfo draft;
        if (readEntry(value, &draft))
            m_drafts.insert({draft.modifyTime, draft.id}, draft);
        else
            m_foreignEntries.append(value);
    }
}

void CKSStartWindow::writeDraftInfo(const QString& draftsFolder)
{
    const QString path = draftsFolder + kIndexFile;
    // An index that did not parse may still hold drafts the user wants
    // back: it is kept beside the new one.
    if (m_indexUnreadable && QFile::exists(path) && !KSKeepFileAside(path).isEmpty())
        m_indexUnreadable = false;
    QJsonArray entries;
    for (const SKSDraftInfo& draft : qAsConst(m_drafts))
        entries.append(QJsonObject{{"id", draft.id},
                                   {"name", draft.name},
                                   {"duration", qint64(draft.duration)},
                                   {"modifyTime", qint64(draft.modifyTime)}});
    for (const QJsonValue& foreign : qAsConst(m_foreignEntries))
        entries.append(foreign);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(
        QJsonDocument(QJsonObject{{kStartDraftEntries, entries}}).toJson(QJsonDocument::Indented));
    KSCommitSaveFile(file);
}

void CKSStartWindow::refreshDraftList()
{
    while (m_listWidget->count() > 0)
        removeItem(m_listWidget->count() - 1);
    const QString draftsFolder = DraftsFolderPath();
    readDraftInfo(draftsFolder);
    for (auto entry = m_drafts.constEnd(); entry != m_drafts.constBegin();) {
        --entry;
        if (isDraftId(draftsFolder, entry->id))
            addTile(*entry, draftsFolder + "/" + entry->id);
    }
    updateDraftCount();
    if (m_listWidget->count() > 0) {
        m_btnManage->show();
        m_btnDel->hide();
        m_btnCancel->hide();
        m_lineDelCanl->hide();
    }
}

void CKSStartWindow::addTile(const SKSDraftInfo& draft, const QString& folder)
{
    const QDir dir(folder);
    const QFileInfoList projects =
        dir.entryInfoList({"*.xml"}, QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    if (projects.isEmpty())
        return;
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(160, 210));
    item->setData(kNameRole, draft.name);
    item->setData(kModifyTimeRole, qint64(draft.modifyTime));
    item->setData(kDurationRole, qint64(draft.duration));
    item->setData(kIdRole, draft.id);
    m_listWidget->addItem(item);
    auto* tile = new CKSListWidgetItemDraft(item, m_listWidget);
    tile->setName(draft.name);
    tile->setFileSize(projects.first().size());
    tile->setDuration(draft.duration);
    tile->setCover(dir.absolutePath() + "/cover.jpg");
    m_listWidget->setItemWidget(item, tile);
    connect(tile, &CKSListWidgetItemDraft::itemDeleteClicked, this,
            &CKSStartWindow::on_listWidgetItemDeleted);
    connect(tile, &CKSListWidgetItemDraft::itemCopyClicked, this,
            &CKSStartWindow::on_listWidgetItemCopy);
    connect(tile, QOverload<QListWidgetItem*, int>::of(&CKSListWidgetItemDraft::itemClicked),
            this, &CKSStartWindow::on_listWidgetItemClicked);
    connect(tile, &CKSListWidgetItemDraft::itemNameChanged, this,
            &CKSStartWindow::on_listWidgetItemNameChange);
    connect(this, &CKSStartWindow::backHomeWindow, tile, &CKSListWidgetItemDraft::onBackHome);
}

void CKSStartWindow::removeItem(int row)
{
    QListWidgetItem* item = m_listWidget->item(row);
    if (QWidget* tile = m_listWidget->itemWidget(item)) {
        m_listWidget->removeItemWidget(item);
        tile->deleteLater();
    }
    delete m_listWidget->takeItem(row);
}

void CKSStartWindow::on_listWidgetItemCopy(QListWidgetItem* item, int index)
{
    qDebug() << "copy draft" << index;
    if (!item)
        return;
    copyDraft(DraftsFolderPath(), draftOfItem(item));
    refreshDraftList();
}

void CKSStartWindow::copyDraft(const QString& draftsFolder, const SKSDraftInfo& source)
{
    if (!isDraftId(draftsFolder, source.id))
        return;
    SKSDraftInfo copy;
    copy.id = KSNewDraftId();
    copy.name = source.name + "-savefile";
    copy.duration = source.duration;
    copy.modifyTime = QDateTime::currentMSecsSinceEpoch();
    const QString from = draftsFolder + "/" + source.id;
    const QString to = draftsFolder + "/" + copy.id;
    // A copy that could not be made whole (a full disk) is no copy: the user
    // is told, and neither its folder nor an index entry stays behind.
    if (!copyFolderEntries(from, to) || !rebaseCopiedProject(from, to)) {
        qDebug().noquote() << "draft copy failed:" << copy.id;
        QDir(to).removeRecursively();
        (new CKSReminderWidget(tr("The draft could not be copied!"), this))->showReminder();
        return;
    }
    m_drafts.insert({copy.modifyTime, copy.id}, copy);
    writeDraftInfo(draftsFolder);
}

bool CKSStartWindow::copyFolderEntries(const QString& source, const QString& target)
{
    QDir targetDir(target);
    if (!targetDir.exists() && !QDir().mkdir(target))
        return false;
    // The list leaves FIFOs and devices out but keeps links to them, which
    // would block the copy or fill the disk: such a draft is not copied.
    const QDir sourceDir(source);
    const QStringList names = sourceDir.entryList(
        QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (KSNamesSpecialFile(sourceDir.filePath(name)) ||
            !QFile::copy(sourceDir.filePath(name), targetDir.filePath(name)))
            return false;
    return true;
}

void CKSStartWindow::on_listWidgetItemNameChange(QListWidgetItem* item, QString name)
{
    if (!item)
        return;
    item->setData(kNameRole, name);
    const QString id = item->data(kIdRole).toString();
    for (SKSDraftInfo& draft : m_drafts) {
        if (draft.id == id) {
            draft.name = name;
            break;
        }
    }
    writeDraftInfo(DraftsFolderPath());
}

void CKSStartWindow::on_listWidgetItemDeleted(QListWidgetItem* item, int index)
{
    qDebug() << "delete draft" << index;
    if (!item || !confirmDelete())
        return;
    const SKSDraftInfo draft = draftOfItem(item);
    removeDrafts(DraftsFolderPath(), {draft});
    removeItem(m_listWidget->row(item));
    updateDraftCount();
}

void CKSStartWindow::on_btnDel_clicked()
{
    if (!confirmDelete())
        return;
    QList<SKSDraftInfo> checked;
    for (int row = 0; row < m_listWidget->count();) {
        CKSListWidgetItemDraft* tile = tileAt(row);
        if (tile && tile->isChecked()) {
            checked.append(draftOfItem(m_listWidget->item(row)));
            removeItem(row);
        } else {
            ++row;
        }
    }
    removeDrafts(DraftsFolderPath(), checked);
    updateDraftCount();
}

void CKSStartWindow::removeDrafts(const QString& draftsFolder, const QList<SKSDraftInfo>& drafts)
{
    for (const SKSDraftInfo& draft : drafts) {
        for (auto entry = m_drafts.begin(); entry != m_drafts.end(); ++entry) {
            if (entry->id != draft.id)
                continue;
            m_drafts.erase(entry);
            if (isDraftId(draftsFolder, draft.id)) {
                QDir folder(draftsFolder + "/" + draft.id);
                if (folder.exists())
                    folder.removeRecursively();
            }
            break;
        }
    }
    writeDraftInfo(draftsFolder);
}
