#include "app/browser/KSAssetDrag.h"

#include "app/browser/KSAssetDragImages.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <mutex>
#include <set>

const char kAssetItemMimeFormat[] = "clipvideomimedata";

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::multiset<uintptr_t>& liveRecords()
{
    static std::multiset<uintptr_t> records;
    return records;
}

uintptr_t addressOf(const SKSAssetItemInfo& record)
{
    return reinterpret_cast<uintptr_t>(&record);
}

// The payload is unsigned decimal digits, nothing else.
bool parsePayload(const QByteArray& payload, uintptr_t* address)
{
    if (payload.isEmpty())
        return false;
    for (char c : payload) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    const qulonglong value = payload.toULongLong(&ok);
    if (!ok || value == 0)
        return false;
    *address = uintptr_t(value);
    return true;
}

Qt::DropAction runToolkitDrag(QDrag* drag)
{
    return drag->exec(Qt::MoveAction);
}

CKSAssetDrag::Runner& dragRunner()
{
    static CKSAssetDrag::Runner runner = runToolkitDrag;
    return runner;
}

} // namespace

CKSAssetDrag::Runner CKSAssetDrag::setRunner(Runner runner)
{
    Runner previous = dragRunner();
    dragRunner() = runner ? runner : runToolkitDrag;
    return previous;
}

CKSAssetDragRecord::CKSAssetDragRecord(const SKSAssetItemInfo& record) : record(record)
{
    const std::lock_guard<std::mutex> lock(registryMutex());
    liveRecords().insert(addressOf(record));
}

CKSAssetDragRecord::~CKSAssetDragRecord()
{
    const std::lock_guard<std::mutex> lock(registryMutex());
    auto& records = liveRecords();
    records.erase(records.find(addressOf(record)));
}

QMimeData* CKSAssetDragRecord::createMimeData() const
{
    auto* data = new QMimeData;
    data->setData(kAssetItemMimeFormat, QByteArray::number(qlonglong(addressOf(record))));
    return data;
}

const SKSAssetItemInfo* findDraggedAssetItem(const QMimeData* data, const QObject* dragSource)
{
    if (!data || !dragSource || !data->hasFormat(kAssetItemMimeFormat))
        return nullptr;
    uintptr_t address = 0;
    if (!parsePayload(data->data(kAssetItemMimeFormat), &address))
        return nullptr;
    const std::lock_guard<std::mutex> lock(registryMutex());
    if (liveRecords().count(address) == 0)
        return nullptr;
    return reinterpret_cast<const SKSAssetItemInfo*>(address);
}

bool readDraggedAssetItem(const QMimeData* data, const QObject* dragSource, SKSAssetItemInfo* out)
{
    const SKSAssetItemInfo* record = findDraggedAssetItem(data, dragSource);
    if (!record)
        return false;
    *out = *record;
    return true;
}

bool readDraggedAssetItem(const QDropEvent* event, SKSAssetItemInfo* out)
{
    return event && readDraggedAssetItem(event->mimeData(), event->source(), out);
}

CKSAssetDrag::CKSAssetDrag(QWidget* source, ClipTargets clipTargets)
    : QObject(source), source(source), clipTargets(clipTargets)
{
}

void CKSAssetDrag::setPressPosition(const QPoint& position)
{
    pressPosition = position;
}

bool CKSAssetDrag::exceedsStartDragDistance(const QPoint& position) const
{
    return (position - pressPosition).manhattanLength() > QApplication::startDragDistance();
}

Qt::DropAction CKSAssetDrag::exec(const SKSAssetItemInfo& record, QWidget* tile,
                                  KSItemType cancelKind)
{
    const CKSAssetDragRecord live(record);
    dragged = &record;
    draggedTile = tile;
    drag = new QDrag(source);
    connect(drag, &QDrag::targetChanged, this, &CKSAssetDrag::onTargetChanged);
    drag->setMimeData(live.createMimeData());
    drag->setDragCursor(tileDragImage(tile), Qt::MoveAction);
    const Qt::DropAction action = dragRunner()(drag);
    dragged = nullptr;
    if (action == Qt::IgnoreAction)
        emit clipAddCancel(cancelKind);
    return action;
}

void CKSAssetDrag::onTargetChanged(QObject* newTarget)
{
    if (!drag || !dragged)
        return;
    const QString name = newTarget ? newTarget->objectName() : QString();
    const bool overClipTarget =
        name == "trackWidget" ||
        (clipTargets == ClipTargets::TrackRowsAndTrackList && name == "trackListWidget");
    drag->setDragCursor(overClipTarget ? clipDragImage(*dragged) : tileDragImage(draggedTile),
                        Qt::MoveAction);
}
