#include "app/browser/KSAssetDrag.h"

#include "app/browser/KSAssetDragImages.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <map>
#include <mutex>

const char kAssetItemMimeFormat[] = "clipvideomimedata";

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Live drag records by token. A token is never reused within the process, so
// a stale payload can name no later record.
std::map<uint64_t, const SKSAssetItemInfo*>& liveRecords()
{
    static std::map<uint64_t, const SKSAssetItemInfo*> records;
    return records;
}

uint64_t& lastToken()
{
    static uint64_t token = 0;
    return token;
}

// The payload is unsigned decimal digits, nothing else.
bool parsePayload(const QByteArray& payload, uint64_t* token)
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
    *token = uint64_t(value);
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

CKSAssetDragRecord::CKSAssetDragRecord(const SKSAssetItemInfo& record)
{
    const std::lock_guard<std::mutex> lock(registryMutex());
    token = ++lastToken();
    liveRecords().emplace(token, &record);
}

CKSAssetDragRecord::~CKSAssetDragRecord()
{
    const std::lock_guard<std::mutex> lock(registryMutex());
    liveRecords().erase(token);
}

QMimeData* CKSAssetDragRecord::createMimeData() const
{
    auto* data = new QMimeData;
    data->setData(kAssetItemMimeFormat, QByteArray::number(qulonglong(token)));
    return data;
}

const SKSAssetItemInfo* findDraggedAssetItem(const QMimeData* data, const QObject* dragSource)
{
    if (!data || !dragSource || !data->hasFormat(kAssetItemMimeFormat))
        return nullptr;
    uint64_t token = 0;
    if (!parsePayload(data->data(kAssetItemMimeFormat), &token))
        return nullptr;
    const std::lock_guard<std::mutex> lock(registryMutex());
    const auto found = liveRecords().find(token);
    return found == liveRecords().end() ? nullptr : found->second;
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

#include "moc_KSAssetDrag.cpp"
