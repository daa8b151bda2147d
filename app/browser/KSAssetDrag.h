#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QDrag;
class QDropEvent;
class QMimeData;
class QWidget;

// The application's drag format: the decimal token under which the drag
// source registered the record it owns for the duration of the modal drag.
extern const char kAssetItemMimeFormat[];

// Keeps a record in the process-wide registry of live drag records under a
// fresh token for the lifetime of this object; payloads carry only the token.
class CKSAssetDragRecord {
public:
    explicit CKSAssetDragRecord(const SKSAssetItemInfo& record);
    ~CKSAssetDragRecord();
    CKSAssetDragRecord(const CKSAssetDragRecord&) = delete;
    CKSAssetDragRecord& operator=(const CKSAssetDragRecord&) = delete;

    QMimeData* createMimeData() const;

private:
    uint64_t token = 0;
};

// The live drag record that drag data of this process names, or null for
// foreign, malformed, zero and stale payloads (refused unread). The record
// stays valid only while its drag runs.
const SKSAssetItemInfo* findDraggedAssetItem(const QMimeData* data, const QObject* dragSource);
// Copies the dragged record out of drag data. Only a drag of this process
// (a non-null source) whose payload names a live drag record is used;
// foreign, malformed, zero and stale payloads are refused unread.
bool readDraggedAssetItem(const QMimeData* data, const QObject* dragSource, SKSAssetItemInfo* out);
// The same for a drag-enter, drag-move or drop event.
bool readDraggedAssetItem(const QDropEvent* event, SKSAssetItemInfo* out);

// Runs the drag of a browser item onto the timeline: the tile's picture as
// cursor, the clip picture over track rows, clipAddCancel when nothing took it.
class CKSAssetDrag : public QObject {
    Q_OBJECT
public:
    enum class ClipTargets {
        TrackRows,             // "trackWidget"
        TrackRowsAndTrackList, // "trackWidget" or "trackListWidget"
    };

    CKSAssetDrag(QWidget* source, ClipTargets clipTargets);

    // The left button went down on an item at `position`.
    void setPressPosition(const QPoint& position);
    // Whether the pointer at `position` is far enough away to start a drag.
    bool exceedsStartDragDistance(const QPoint& position) const;

    // Runs the modal drag of `record`; `tile` is the dragged tile (may be
    // null). Emits clipAddCancel(cancelKind) when the drag ends with no action.
    Qt::DropAction exec(const SKSAssetItemInfo& record, QWidget* tile, KSItemType cancelKind);

    // Runs a prepared drag. The default runs QDrag::exec; tests put in a
    // runner of their own, since the toolkit's modal drag loop cannot be
    // driven. Returns the previous runner.
    using Runner = Qt::DropAction (*)(QDrag* drag);
    static Runner setRunner(Runner runner);

signals:
    void clipAddCancel(KSItemType type);

private slots:
    void onTargetChanged(QObject* newTarget);

private:
    QWidget* source;
    ClipTargets clipTargets;
    QPoint pressPosition;
    // Valid only while exec() runs.
    const SKSAssetItemInfo* dragged = nullptr;
    QPointer<QWidget> draggedTile;
    QPointer<QDrag> drag;
};
