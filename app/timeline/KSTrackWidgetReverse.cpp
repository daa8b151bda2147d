// Reversing a clip: a reversed copy made once by the media file convertor
// while a modal progress dialog waits, then switching between the original
// and the reversed file.
#include "app/player/dialogs/KSReverseDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSFileConvertorGetter.h"
#include "app/timeline/KSReverseOptions.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The reversed copy's file in the folder: named by the local time, with a
// number added when a copy of the same second is there already, so that two
// reversals in one second never share a file.
QString reversedCopyPath(const QString& folder)
{
    const QString stem =
        folder + "/" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString path = stem + ".mp4";
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + "_" + QString::number(n) + ".mp4";
    return path;
}

struct SReversal {
    QString original;
    QString reversed;
};

// The reversed copies made in this process, under both of their files. A
// clip rebuilt from a document (by an undo or a redo, or in a reopened
// draft) knows only the file it plays; without these, reversing it again
// would write yet another copy into the draft folder.
QHash<QString, SReversal>& madeReversals()
{
    static QHash<QString, SReversal> reversals;
    return reversals;
}

void rememberReversal(const QString& original, const QString& reversed)
{
    const SReversal reversal{original, reversed};
    madeReversals().insert(original, reversal);
    madeReversals().insert(reversed, reversal);
}

// The reversal the file belongs to, when its copy is still in the folder of
// the draft being edited: a copy in another draft's folder goes with that
// draft.
SReversal knownReversalOf(const QString& path)
{
    const SReversal reversal = madeReversals().value(path);
    const QString folder = KSDraftFolderPath(CKSEngineManager::getInstance()->draftId);
    if (reversal.reversed.isEmpty() || !QFileInfo::exists(reversal.reversed) ||
        QFileInfo(reversal.reversed).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return {};
    return reversal;
}

bool reverseProbeFile(const QString& path, SEkAVFileInfo* info)
{
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    return context && context->getAVFileInfo(CEkString::fromQString(path), info, 0, nullptr);
}

} // namespace

bool CKSTrackWidget::reverseCurrentClip()
{
    m_reverseFailed = false;
    CEkMediaFileConvertor* convertor = CKSEngineManager::getInstance()->mediaFileConvertor();
    if (!convertor)
        return false;
    CKSClipWidget* current = s_curClipWidget;
    const int index = indexOfClipWidget(current);
    if (!current || index < 0 || current->getClipWidgetType() != CKSClipWidget::VideoKind ||
        !m_track)
        return false;
    CKSClip* clip = m_track->getClipByIndex(unsigned(index));
    if (!clip)
        return false;

    QString original = clip->originalPath.toQString();
    QString reversed = clip->reversedPath.toQString();
    const QString playing = clip->currentPath.toQString();
    if (reversed.isEmpty()) {
        const SReversal known = knownReversalOf(playing);
        if (!known.reversed.isEmpty()) {
            original = known.original;
            reversed = known.reversed;
        }
    }
    if (playing == original) {
        if (reversed.isEmpty() || !QFileInfo::exists(reversed))
            return startReverseConversion(convertor, clip, original);
        return switchClipFile(clip, reversed, reversed, true);
    }
    if (!reversed.isEmpty() && playing == reversed)
        return switchClipFile(clip, original, original, false);
    return false;
}

bool CKSTrackWidget::switchClipFile(CKSClip* clip, const QString& mirroredFile,
                                    const QString& newPath, bool asReversed)
{
    SEkAVFileInfo info;
    if (!reverseProbeFile(mirroredFile, &info))
        return false;
    const int64_t trimOut = clip->getTrimOut();
    if (!clip->changeFilePath(newPath, asReversed, false))
        return false;
    // [trim in, trim out] of one file is [D - trim out, D - trim in] of the
    // other.
    clip->moveTrimPoint(info.duration - trimOut - clip->getTrimIn());
    // A freeze clip shows the frame at its position whatever its trims: left
    // as it was, it would show another moment of the other file. The frame
    // that starts at p of one file ends at D - p of the other.
    auto* video = dynamic_cast<CKSVideoClip*>(clip);
    if (video && video->isClipFreezeFrameEnabled())
        video->setFreezeFramePosition(
            std::max<int64_t>(0, info.duration - video->getFreezeFramePosition() - 1));
    rebuildClipWidgets();
    return true;
}

bool CKSTrackWidget::startReverseConversion(CEkMediaFileConvertor* convertor, CKSClip* clip,
                                            const QString& sourcePath)
{
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    SEkAVFileInfo info;
    // Probing answers from its cache for a file that has gone since.
    if (!convertor || !clip || !QFileInfo::exists(sourcePath) ||
        !reverseProbeFile(sourcePath, &info) || info.mediaType != EkAVFileTypeVideo ||
        info.videoStreamCount <= 0)
        return false;

    if (manager->draftId.isEmpty())
        manager->draftId = KSNewDraftId();
    const QString folder = KSDraftFolderPath(manager->draftId);
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "reverse: cannot create the draft folder" << folder;
        return false;
    }
    const QString target = reversedCopyPath(folder);
    // The convertor works in whole steps of 30 microseconds.
    const int64_t end = info.duration / 30 * 30;

    EkCountedPtr<CKSFileConvertorGetter> getter(new CKSFileConvertorGetter(this));
    const int64_t taskId = convertor->convertMediaFile(
        getter.get(), CEkString::fromQString(sourcePath), CEkString::fromQString(target), 0, end,
        true, KSReverseConversionOptions(info));
    if (taskId == 0)
        return false;

    reverseClip = clip;
    reverseTargetPath = target;
    m_reverseTaskId = taskId;
    reverseDialog = new CKSReverseDialog(this);
    // The row may go while the dialog runs (its nested event loop delivers
    // anything); then nothing of it is touched again.
    const QPointer<CKSTrackWidget> self(this);
    const int result = reverseDialog->exec();
    if (!self)
        return false;
    delete reverseDialog.data();
    if (result == QDialog::Accepted)
        return true;
    // A cancel: the completion of this task, if it still comes, is ignored.
    if (!m_reverseFailed)
        convertor->cancelAllTasks();
    m_reverseTaskId = 0;
    return false;
}

void CKSTrackWidget::showReverseProgress(int64_t taskId, int percent)
{
    if (taskId == m_reverseTaskId && reverseDialog)
        reverseDialog->setProgress(percent);
}

void CKSTrackWidget::failReverseConversion(int64_t taskId)
{
    if (taskId != m_reverseTaskId)
        return;
    m_reverseTaskId = 0;
    m_reverseFailed = true;
    if (reverseDialog)
        reverseDialog->reject();
    showToast(tr("Failed to reverse the clip!"));
}

void CKSTrackWidget::updateReverseClip(int64_t taskId)
{
    // A completion of a cancelled or replaced task changes nothing.
    if (taskId != m_reverseTaskId)
        return;
    m_reverseTaskId = 0;
    // Ends the modal wait with success; the waiting side deletes the dialog.
    if (reverseDialog)
        reverseDialog->accept();
    if (CKSClip* clip = reverseClip.data()) {
        rememberReversal(clip->originalPath.toQString(), reverseTargetPath);
        switchClipFile(clip, clip->originalPath.toQString(), reverseTargetPath, true);
    }
    else {
        qWarning().noquote() << "reverse: the clip went before its reversed copy"
                             << reverseTargetPath << "was ready";
    }
    reverseClip = nullptr;
    reverseTargetPath.clear();
}
